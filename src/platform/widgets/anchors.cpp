/*
 * Places controls by anchors and offsets without a layout. Anchors::set stores the spec on the
 * control as attached state, makes sure the parent carries a filter object, and places the control
 * at once. From then on the filter calls Anchors::apply for the parent's direct children that have
 * a spec whenever the parent is resized. Positions are computed from the stored spec each time, so
 * rounding does not build up over many resizes.
 */
#include "platform/widgets/anchors.h"

#include "platform/widgets/attached_state.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

#include <cmath>

AnchorSpec AnchorSpec::full_rect() {
    AnchorSpec s;
    s.right = 1.0;
    s.bottom = 1.0;
    return s;
}

bool AnchorSpec::operator==(const AnchorSpec& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom &&
           offset_left == o.offset_left && offset_top == o.offset_top && offset_right == o.offset_right &&
           offset_bottom == o.offset_bottom;
}

namespace {

// Re-places the anchored children of the widget it watches whenever that widget is resized.
class AnchorKeeper : public QObject {
public:
    explicit AnchorKeeper(QWidget* parent) : QObject(parent) {
        setObjectName(QStringLiteral("AnchorKeeper"));
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == parent()) {
            for (QObject* child : watched->children()) {
                auto* w = qobject_cast<QWidget*>(child);
                if (w && Anchors::get(w)) Anchors::apply(w);
            }
        }
        return false;
    }
};

// A layout item may hold a widget or a nested layout. The recursion ends at the null check when
// the item holds no layout.
bool layout_holds(const QLayout* layout, const QWidget* w) {
    if (!layout) return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item) continue;
        if (item->widget() == w) return true;
        if (layout_holds(item->layout(), w)) return true;
    }
    return false;
}

}  // namespace

void Anchors::set(QWidget* w, const AnchorSpec& anchor) {
    if (!w) return;
    AttachedState<AnchorSpec>::on(w) = anchor;
    if (QWidget* parent = w->parentWidget()) {
        // Only direct children count, since a keeper deeper down watches another widget. One
        // keeper serves all anchored children of the parent.
        if (!parent->findChild<QObject*>(QStringLiteral("AnchorKeeper"), Qt::FindDirectChildrenOnly)) {
            new AnchorKeeper(parent);
        }
    }
    apply(w);
}

std::optional<AnchorSpec> Anchors::get(const QWidget* w) {
    if (const AnchorSpec* anchor = AttachedState<AnchorSpec>::find(w)) return *anchor;
    return std::nullopt;
}

AnchorSpec Anchors::of(const QWidget* w) {
    if (auto anchor = get(w)) return *anchor;
    AnchorSpec s;
    if (!w) return s;
    const QRect g = w->geometry();
    s.offset_left = g.x();
    s.offset_top = g.y();
    // QRect::right() would be one pixel short of x + width.
    s.offset_right = g.x() + g.width();
    s.offset_bottom = g.y() + g.height();
    return s;
}

void Anchors::apply(QWidget* w) {
    const auto anchor = get(w);
    if (!w || !anchor) return;
    QWidget* parent = w->parentWidget();
    const double pw = parent ? parent->width() : 0.0;
    const double ph = parent ? parent->height() : 0.0;
    // In a parent 300 wide, anchors 0.5 and 0.5 with offsets -20 and 20 give x1 = 130 and x2 =
    // 170, so a width of 40. Without a parent, only the offsets count.
    const int x1 = int(std::lround(anchor->left * pw)) + anchor->offset_left;
    const int y1 = int(std::lround(anchor->top * ph)) + anchor->offset_top;
    const int x2 = int(std::lround(anchor->right * pw)) + anchor->offset_right;
    const int y2 = int(std::lround(anchor->bottom * ph)) + anchor->offset_bottom;
    // Edges that cross in a small parent give size 0, not a negative one.
    w->setGeometry(x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1));
}

bool Anchors::is_in_layout(const QWidget* w) {
    const QWidget* parent = w ? w->parentWidget() : nullptr;
    return parent && layout_holds(parent->layout(), w);
}
