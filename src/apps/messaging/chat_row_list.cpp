/*
 * Keeps a scrollable column of rows as plain records and gives widgets only to those near the
 * visible part. Changes to the rows mark the running offsets dirty and lead to relayout, at once
 * or through a posted LayoutRequest; that one pass estimates, builds, measures, frees and places.
 * The scroll position hangs on an anchor, a row id plus a pixel offset, which is captured after a
 * pass or an outside scroll and turned back into a scroll value by the next pass. While _in_layout
 * is set, scroll and layout events caused by a pass cannot start another inside it.
 */
#include "apps/messaging/chat_row_list.h"

#include "platform/widgets/deferred_free.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

ChatRowList::ChatRowList(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
}

ChatRowList::~ChatRowList() = default;

int ChatRowList::index_of_id(quint64 id) const {
    for (int i = count() - 1; i >= 0; --i) {
        if (_rows[size_t(i)].id == id) return i;
    }
    return -1;
}

int ChatRowList::index_of_widget(const QWidget* widget) const {
    if (!widget) return -1;
    for (int i = count() - 1; i >= 0; --i) {
        if (_rows[size_t(i)].widget == widget) return i;
    }
    return -1;
}

QWidget* ChatRowList::append(ChatRow row, bool build_now) {
    int at = count();
    // The typing indicator stays the last row while it shows.
    if (at > 0 && _rows.back().kind == ChatRow::Kind::TYPING && row.kind != ChatRow::Kind::TYPING) --at;
    return insert(at, std::move(row), build_now);
}

// An id or height already in the record is overwritten. With build_now the widget exists before
// the layout pass, which then keeps it only if the row lies in the band.
QWidget* ChatRowList::insert(int at, ChatRow row, bool build_now) {
    at = std::clamp(at, 0, count());
    row.id = _next_id++;
    row.height = -1;
    _rows.insert(_rows.begin() + at, std::move(row));
    _offsets_dirty = true;
    if (!build_now) {
        schedule_relayout();
        return nullptr;
    }
    QWidget* w = ensure_built(at);
    relayout();
    return w;
}

// Clearing the row's pointer makes it count as unbuilt, but its height stays, so the row still
// takes up its space in the offsets.
void ChatRowList::free_widget(ChatRow& row) {
    if (!row.widget) return;
    QWidget* w = row.widget;
    row.widget = nullptr;
    w->removeEventFilter(this);
    if (row.owned_elsewhere) {
        w->hide();
        return;
    }
    DeferredFree::free_later(w);
}

void ChatRowList::remove(int index) {
    if (index < 0 || index >= count()) return;
    free_widget(_rows[size_t(index)]);
    _rows.erase(_rows.begin() + index);
    _offsets_dirty = true;
    relayout();
}

// Survivors are moved aside, the tail is cut off and they are put back in their old order. With
// five rows, index 1 and a keep that accepts only row 4, rows 0, 1 and 4 remain. An index of -1
// covers the whole list.
void ChatRowList::remove_after(int index, const std::function<bool(const ChatRow&)>& keep) {
    std::vector<ChatRow> kept;
    for (int i = index + 1; i < count(); ++i) {
        ChatRow& r = _rows[size_t(i)];
        if (keep && keep(r)) {
            kept.push_back(std::move(r));
        } else {
            free_widget(r);
        }
    }
    _rows.resize(size_t(std::max(0, index + 1)));
    for (ChatRow& r : kept) _rows.push_back(std::move(r));
    _offsets_dirty = true;
    relayout();
}

void ChatRowList::clear() {
    for (ChatRow& r : _rows) free_widget(r);
    _rows.clear();
    _offsets_dirty = true;
    verticalScrollBar()->setValue(0);
    relayout();
}

QWidget* ChatRowList::ensure_built(int index) {
    if (index < 0 || index >= count()) return nullptr;
    ChatRow& r = _rows[size_t(index)];
    if (r.widget) return r.widget;
    QWidget* w = _builder ? _builder(r, viewport()) : nullptr;
    if (!w) return nullptr;
    if (w->parentWidget() != viewport()) w->setParent(viewport());
    r.widget = w;
    // measure never returns a negative number, so the new height always differs from -1 and
    // relayout sees a change.
    r.height = -1;
    w->installEventFilter(this);
    return w;
}

QList<QWidget*> ChatRowList::widgets() const {
    QList<QWidget*> out;
    for (const ChatRow& r : _rows) {
        if (r.widget) out << r.widget;
    }
    return out;
}

int ChatRowList::built_count() const {
    int n = 0;
    for (const ChatRow& r : _rows) n += r.widget ? 1 : 0;
    return n;
}

void ChatRowList::row_changed(int index) {
    if (index < 0 || index >= count()) return;
    // The next pass turns -1 into an estimate and sets the estimated flag, which gets a row inside
    // the band measured again.
    _rows[size_t(index)].height = -1;
    _offsets_dirty = true;
    schedule_relayout();
}

int ChatRowList::measure(ChatRow& row, int width) {
    QWidget* w = row.widget;
    if (!w) return estimate(row, width);
    if (_fitter) _fitter(row, w, width);
    // Polishing applies the style first, so its fonts and padding count in the hints read below.
    w->ensurePolished();
    int h = w->hasHeightForWidth() ? w->heightForWidth(width) : -1;
    if (h < 0) h = w->sizeHint().height();
    h = std::max(h, w->minimumSizeHint().height());
    row.estimated = false;
    return std::max(0, h);
}

int ChatRowList::estimate(const ChatRow& row, int width) const {
    if (_estimator) return _estimator(row, width);
    return 48;
}

// Heights 40 and 60 give tops 10 and 56 and a content end of 132: 56 + 60 + 16, with no spacing
// after the last row. The size check also catches a changed number of rows.
void ChatRowList::update_offsets() const {
    if (!_offsets_dirty && _tops.size() == _rows.size() + 1) return;
    _tops.resize(_rows.size() + 1);
    int y = TOP_MARGIN;
    for (size_t i = 0; i < _rows.size(); ++i) {
        _tops[i] = y;
        y += std::max(0, _rows[i].height) + SPACING;
    }
    if (!_rows.empty()) y -= SPACING;
    _tops[_rows.size()] = y + BOTTOM_MARGIN;
    _offsets_dirty = false;
}

int ChatRowList::row_top(int index) const {
    update_offsets();
    return _tops[size_t(std::clamp(index, 0, count()))];
}

int ChatRowList::content_height() const {
    update_offsets();
    return _tops.back();
}

int ChatRowList::first_row_below(int y) const {
    // The first row whose bottom lies below y.
    update_offsets();
    int lo = 0;
    int hi = count();
    // Binary search, valid because row bottoms never decrease. With the row bottoms at 50 and 116,
    // y = 50 gives row 1, and y = 116 gives count(), meaning no row.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (_tops[size_t(mid)] + std::max(0, _rows[size_t(mid)].height) <= y) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

void ChatRowList::schedule_relayout() {
    // Several changes before the event arrives share one pass.
    if (_layout_scheduled) return;
    _layout_scheduled = true;
    QCoreApplication::postEvent(viewport(), new QEvent(QEvent::LayoutRequest));
}

bool ChatRowList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        _layout_scheduled = false;
        relayout();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool ChatRowList::eventFilter(QObject* watched, QEvent* event) {
    // A row whose layout changed (a hint shown, media swapped) is measured again.
    if (event->type() == QEvent::LayoutRequest && !_in_layout) {
        const int index = index_of_widget(qobject_cast<QWidget*>(watched));
        if (index >= 0 && _measured_width > 0) {
            ChatRow& r = _rows[size_t(index)];
            // Measured here because relayout skips a built row that already has a measured height.
            const int h = measure(r, _measured_width);
            if (h != r.height) {
                r.height = h;
                _offsets_dirty = true;
                schedule_relayout();
            }
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void ChatRowList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ChatRowList::scrollContentsBy(int, int) {
    // A pass moves the bar itself and must not be taken for a user's scroll. For a real scroll the
    // anchor has to be taken before relayout, which would otherwise return to the old one.
    if (_in_layout) return;
    // Scrolled from outside: the row now at the top becomes the anchor.
    capture_anchor();
    relayout();
}

void ChatRowList::scroll_to_bottom() {
    QScrollBar* bar = verticalScrollBar();
    // The rows at the bottom are measured as they are built, which can move the bottom: a few
    // passes settle it.
    for (int pass = 0; pass < 4; ++pass) {
        relayout();
        if (bar->value() == bar->maximum()) {
            const int before = bar->maximum();
            bar->setValue(bar->maximum());
            relayout();
            if (bar->maximum() == before) break;
            continue;
        }
        bar->setValue(bar->maximum());
    }
}

void ChatRowList::scroll_to_row(int index) {
    relayout();
    // The bar clamps the value, so a row near the end may stop below the viewport's top.
    verticalScrollBar()->setValue(row_top(index));
    relayout();
}

void ChatRowList::relayout() {
    if (_in_layout) return;
    _in_layout = true;
    _layout_scheduled = false;
    QScrollBar* bar = verticalScrollBar();
    const int width = viewport()->width() > 0 ? viewport()->width() : 360;
    const int page = viewport()->height() > 0 ? viewport()->height() : 800;
    if (width != _measured_width) {
        _measured_width = width;
        for (ChatRow& r : _rows) r.height = -1;
        _offsets_dirty = true;
    }
    // Every row needs some height before offsets exist; estimates cost no widget.
    for (ChatRow& r : _rows) {
        if (r.height < 0) {
            r.height = estimate(r, width);
            r.estimated = true;
            _offsets_dirty = true;
        }
    }
    update_offsets();

    // The anchor (the first row shown, and how far its top lies above the viewport's top)
    // keeps its place on screen while the heights around it change.
    int value = bar->value();
    // If the anchor's top moves from 480 to 510 with an offset of 20, the value goes from 500 to
    // 530. When the anchor row is gone, the current value is kept and only clamped.
    auto restore = [&] {
        const int i = _anchor_id ? index_of_id(_anchor_id) : -1;
        const int v = i >= 0 ? row_top(i) + _anchor_offset : value;
        return std::clamp(v, 0, std::max(0, content_height() - page));
    };

    const int band = int(std::lround(page * OVERSCAN));
    int first = 0;
    int last = -1;
    // Measuring replaces estimates, which can shift both the anchor and the band's edges, so the
    // band is worked out again until no height changes, at most four times.
    for (int pass = 0; pass < 4; ++pass) {
        value = restore();
        first = first_row_below(value - band);
        bool changed = false;
        last = first - 1;
        for (int i = first; i < count(); ++i) {
            if (_tops[size_t(i)] > value + page + band) break;
            ChatRow& r = _rows[size_t(i)];
            const bool fresh = !r.widget;
            ensure_built(i);
            if (fresh || r.estimated || r.height < 0) {
                const int h = measure(r, width);
                if (h != r.height) {
                    r.height = h;
                    changed = true;
                    _offsets_dirty = true;
                    // The loop's next test reads _tops, so the rows below must move before it
                    // runs.
                    update_offsets();
                }
            }
            last = i;
        }
        if (!changed) break;
    }
    value = restore();

    // Freed only now, since the band may have moved between passes.
    for (int i = 0; i < count(); ++i) {
        if (i >= first && i <= last) continue;
        free_widget(_rows[size_t(i)]);
    }
    bar->setPageStep(page);
    // The range comes before the value, because the bar clamps the value to its range.
    bar->setRange(0, std::max(0, content_height() - page));
    bar->setValue(value);
    value = bar->value();
    for (int i = first; i <= last && i < count(); ++i) {
        ChatRow& r = _rows[size_t(i)];
        if (!r.widget) continue;
        r.widget->setGeometry(0, _tops[size_t(i)] - value, width, r.height);
        // New children of a visible viewport start hidden, as does an owner's widget that left the
        // band earlier.
        if (r.widget->isHidden()) r.widget->show();
    }
    capture_anchor();
    _in_layout = false;
    // Emitted with the guard lifted, so a slot can lay out or scroll again.
    emit laid_out();
}

void ChatRowList::capture_anchor() {
    const int value = verticalScrollBar()->value();
    const int anchor = first_row_below(value);
    // Ids start at 1, which leaves 0 free to mean no anchor. The offset is negative when the value
    // lies in the gap above the row: at the very top it is 0 - 10.
    _anchor_id = anchor < count() ? _rows[size_t(anchor)].id : 0;
    _anchor_offset = anchor < count() ? value - row_top(anchor) : 0;
}
