/*
 * Wraps a post's picture view in a container that also holds a "no photo" placeholder, and shows
 * one or the other once a load has settled. The direct path resolves the picture and calls
 * show_result at once; the background path requests it, hides the slot's children and lets poll
 * return frame by frame until show_result can run. Both paths go through ensure_media_slot first
 * and advance the view's load generation, which is how an older poll learns that it must stop. The
 * slot and its parts are found again by object name, so those names are part of the logic. The
 * grid functions at the end use the same placeholder colours and text but need no slot.
 */
#include "ui/zizodu_media_slot.h"

#include "content/asset_content.h"
#include "engine/engine.h"
#include "core/i18n.h"
#include "platform/clock.h"
#include "ui/label_util.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>

#include <memory>

namespace {

QString no_photo_text() { return I18n::translate(QStringLiteral("zizodu.no_photo")); }

// HexRgb drops the alpha channel, so a translucent colour becomes opaque in the style sheet.
QString css(const QColor& c) { return c.name(QColor::HexRgb); }

// Sizes go through the font, not the style sheet, so that large text can scale them.
void set_pixel_size(QWidget* w, int size) { LabelUtil::set_font(w, size); }

// A child that fills its parent and lets the pointer through.
QWidget* filling(QWidget* child) {
    child->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    child->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return child;
}

// Stacks children on top of each other, each filling the slot; the border panel keeps 4 px
// free on every side.
class SlotLayout : public QLayout {
public:
    explicit SlotLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    // QLayout leaves the items to its subclass, so they are deleted here. Only the layout items
    // go; the widgets belong to the slot.
    ~SlotLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { _items.append(item); }
    int count() const override { return int(_items.size()); }
    // value() gives null for an index out of range. Qt walks a layout by counting up until itemAt
    // returns null, so this must not assert.
    QLayoutItem* itemAt(int i) const override { return _items.value(i); }
    // Null once the list is empty is what ends the loop in the destructor.
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < _items.size() ? _items.takeAt(i) : nullptr; }
    QSize sizeHint() const override { return minimumSize(); }
    // A zero minimum keeps a large picture or a long label from forcing the slot wider or taller;
    // the height comes from the minimum set on the slot itself.
    QSize minimumSize() const override { return QSize(0, 0); }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        for (QLayoutItem* item : _items) {
            // The border panel is recognised by its object name alone. In a slot of 300 x 200 it
            // gets 292 x 192 at (4, 4), and the other children get the full 300 x 200.
            const bool border = item->widget() && item->widget()->objectName() == QLatin1String(ZizoduMediaSlot::BORDER_NAME);
            item->setGeometry(border ? r.adjusted(4, 4, -4, -4) : r);
        }
    }

private:
    QList<QLayoutItem*> _items;
};

// Needs the slot's layout to be in place, because the parts are added to it at the end. Later
// siblings paint over earlier ones, so the creation order puts the border over the background and
// the label over both.
void add_placeholder(QWidget* slot) {
    auto* bg = filling(new QWidget(slot));
    bg->setObjectName(QLatin1String(ZizoduMediaSlot::BG_NAME));
    bg->setAttribute(Qt::WA_StyledBackground, true);
    bg->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(QLatin1String(ZizoduMediaSlot::BG_NAME),
                                                                     css(ZizoduPostMedia::placeholder_background())));
    auto* border = filling(new QWidget(slot));
    border->setObjectName(QLatin1String(ZizoduMediaSlot::BORDER_NAME));
    border->setAttribute(Qt::WA_StyledBackground, true);
    border->setStyleSheet(QStringLiteral("#%1 { background: transparent; border: 2px solid %2; }")
                              .arg(QLatin1String(ZizoduMediaSlot::BORDER_NAME), css(ZizoduPostMedia::placeholder_border())));
    auto* label = static_cast<QLabel*>(filling(new QLabel(no_photo_text(), slot)));
    label->setObjectName(QLatin1String(ZizoduMediaSlot::LABEL_NAME));
    // Plain text keeps Qt from guessing a format, so a translation that contains markup characters
    // is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("#%1 { color: %2; background: transparent; }")
                             .arg(QLatin1String(ZizoduMediaSlot::LABEL_NAME), css(ZizoduPostMedia::placeholder_text())));
    set_pixel_size(label, 14);
    for (QWidget* w : {bg, border, static_cast<QWidget*>(label)}) slot->layout()->addWidget(w);
}

// Looks only at direct children and skips parts that do not exist. An empty result therefore means
// that the slot has no placeholder yet, which ensure_media_slot relies on.
QList<QWidget*> placeholder_parts(QWidget* slot) {
    QList<QWidget*> out;
    for (const char* name : {ZizoduMediaSlot::BG_NAME, ZizoduMediaSlot::BORDER_NAME, ZizoduMediaSlot::LABEL_NAME}) {
        if (QWidget* w = slot->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly)) out << w;
    }
    return out;
}

// The width of the scroll viewport that shows the view, else of the window.
int viewport_width(const QWidget* view) {
    // The search starts at the parent and the nearest scroll area wins. Its viewport is measured
    // rather than the area itself, so a visible scroll bar is not counted in the width.
    for (const QWidget* w = view->parentWidget(); w; w = w->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w)) return area->viewport()->width();
    }
    return view->window()->width();
}

// Settles a load: a picture shows the view and hides the placeholder, and a null picture does the
// reverse. A view that is no longer in a slot is left alone.
void show_result(ZizoduPostImage* view, const QImage& picture, double min_height, bool fit_full) {
    QWidget* slot = ZizoduMediaSlot::slot_of(view);
    if (!slot) return;
    const QList<QWidget*> placeholder = placeholder_parts(slot);
    if (!picture.isNull()) {
        // The viewport's width is used instead of the slot's own, so the result does not depend on
        // the slot having been laid out already. Without fit_full the picture's size plays no part
        // and the height is min_height.
        const double height = fit_full ? ZizoduPostMedia::fitted_height(picture.size(), viewport_width(view), min_height)
                                       : min_height;
        slot->setMinimumHeight(int(std::lround(height)));
        view->set_fit(fit_full);
        view->set_pixmap(QPixmap::fromImage(picture));
        view->show();
        for (QWidget* w : placeholder) w->hide();
    } else {
        // Dropping the old pixmap keeps a reused view from holding on to its last picture. The
        // slot's height needs no change here, since ensure_media_slot set it back to min_height
        // when the load began.
        view->set_pixmap(QPixmap());
        view->hide();
        for (QWidget* w : placeholder) {
            w->show();
            // The text is looked up again on each failure, so a placeholder built earlier follows
            // the current translation.
            if (auto* label = qobject_cast<QLabel*>(w)) label->setText(no_photo_text());
        }
    }
}

// One background load: polls once per frame until the picture is there, the load failed or
// the frame limit is reached. Stops silently when the view is gone, has left its window or
// a newer load was started on it.
void poll(QPointer<ZizoduPostImage> view, quint64 generation, const QString& media_path, double min_height, bool fit_full,
          int frame) {
    // The null test must come first, because the view may have been destroyed since the last
    // frame. A different generation means that another load has taken over and will settle the
    // view itself.
    if (!view || view->load_generation() != generation) return;
    const QImage picture = AssetContent::poll_texture(media_path);
    // Waits only while all three hold: no picture, still pending, frames left. With a limit of
    // 120, the calls for frames 0 to 119 may wait again and the call for frame 120 settles with
    // whatever there is.
    if (picture.isNull() && AssetContent::texture_pending(media_path) && frame < ZizoduPostMedia::BACKGROUND_LOAD_FRAMES) {
        // A view that is its own window has been taken out of its parent, so there is no slot left
        // to update.
        if (!view->window() || view->window() == view || !ZizoduMediaSlot::slot_of(view)) return;
        Clock* clock = Engine::clock();
        if (!clock) return;
        // The callback outlives this call, so it holds its own copies of the path and the numbers,
        // and a QPointer that turns null if the view is destroyed in between.
        clock->next_frame(view, [view, generation, media_path, min_height, fit_full, frame] {
            poll(view, generation, media_path, min_height, fit_full, frame + 1);
        });
        return;
    }
    // Reached with a picture, or with a null one after a failed or timed-out load, which
    // show_result turns into the placeholder.
    show_result(view, picture, min_height, fit_full);
}

}  // namespace

// ---------------------------------------------------------------- image view

ZizoduPostImage::ZizoduPostImage(QWidget* parent) : CoverPicture(parent) {}

// The mode is read only while painting, so a repaint is all that a change needs.
void ZizoduPostImage::set_fit(bool fit) {
    _fit = fit;
    update();
}

void ZizoduPostImage::paintEvent(QPaintEvent* event) {
    if (!_fit) {
        CoverPicture::paintEvent(event);
        return;
    }
    // An empty pixmap has no aspect ratio to scale by, so nothing is drawn.
    if (pixmap().isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The largest size with the picture's proportions that fits the view. A picture of 800 x 400
    // in a view of 300 x 300 becomes 300 x 150 and is drawn from y = 75, leaving equal bands above
    // and below.
    const QSizeF size = QSizeF(pixmap().size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
    p.drawPixmap(target, pixmap(), QRectF(pixmap().rect()));
}

// ---------------------------------------------------------------- slot

QWidget* ZizoduMediaSlot::slot_of(const QWidget* image_view) {
    // Only the direct parent counts. A null view gives null, so callers may pass one on.
    QWidget* parent = image_view ? image_view->parentWidget() : nullptr;
    return parent && parent->objectName() == QLatin1String(SLOT_NAME) ? parent : nullptr;
}

// The first call builds the slot, puts it where the view was, moves the view inside and adds the
// placeholder. Both are then visible until a load picks one. Later calls find the slot through
// slot_of and reset its height, which also undoes a height fitted to an earlier picture.
QWidget* ZizoduMediaSlot::ensure_media_slot(ZizoduPostImage* image_view, double min_height) {
    if (!image_view) return nullptr;
    if (QWidget* slot = slot_of(image_view)) {
        slot->setMinimumHeight(int(std::lround(min_height)));
        return slot;
    }
    QWidget* parent = image_view->parentWidget();
    auto* slot = new QWidget(parent);
    slot->setObjectName(QLatin1String(SLOT_NAME));
    // In Qt this covers the children as well, so presses anywhere on the slot reach the widget
    // behind it.
    slot->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    slot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    slot->setMinimumSize(0, int(std::lround(min_height)));
    // Take the view's place in its parent's layout.
    if (parent && parent->layout()) {
        QLayout* layout = parent->layout();
        if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
            // The index is read while the view is still in the layout. With the view at 2, the
            // slot goes in at 2, the view moves to 3 and is then removed, so its neighbours keep
            // their order. A view that the layout does not hold gives -1, and the slot goes to the
            // end.
            const int index = box->indexOf(image_view);
            box->insertWidget(index < 0 ? box->count() : index, slot);
        } else {
            layout->replaceWidget(image_view, slot);
        }
        layout->removeWidget(image_view);
    } else if (parent) {
        // No layout: the slot takes the view's box and its place in the stacking order.
        slot->setGeometry(image_view->geometry());
        // The view is about to move into the slot, so placing the slot directly beneath it keeps
        // the same position among the siblings.
        slot->stackUnder(image_view);
    }
    // Must come before the view and the placeholder are added, as both go through slot->layout().
    new SlotLayout(slot);
    image_view->setParent(slot);
    slot->layout()->addWidget(image_view);
    // setParent hides a widget, so the view has to be shown again.
    image_view->show();
    if (placeholder_parts(slot).isEmpty()) add_placeholder(slot);
    slot->show();
    return slot;
}

void ZizoduMediaSlot::apply_to_texture_rect(ZizoduPostImage* image_view, const QString& media_path, double min_height,
                                            bool fit_full) {
    if (!ensure_media_slot(image_view, min_height)) return;
    image_view->begin_load();  // a running background load of this view ends here
    show_result(image_view, ZizoduPostMedia::resolve_texture(media_path), min_height, fit_full);
}

void ZizoduMediaSlot::apply_to_texture_rect_async(ZizoduPostImage* image_view, const QString& media_path,
                                                  double min_height, bool fit_full) {
    // A null view ends the call here, before anything is requested.
    QWidget* slot = ensure_media_slot(image_view, min_height);
    if (!slot) return;
    AssetContent::request_texture(media_path);
    // Neither the previous picture nor the placeholder shows during the wait; the empty slot still
    // holds its minimum height.
    for (QWidget* child : slot->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->hide();
    // begin_load retires any poll still running on this view. The first poll runs right away as
    // frame 0, so a picture that is already available appears without waiting a frame.
    poll(image_view, image_view->begin_load(), media_path, min_height, fit_full, 0);
}

// ---------------------------------------------------------------- grid

namespace {

void style_grid_button(QPushButton* button) {
    // The style sheets of both grid button functions select by this name, so without it their
    // rules would not match.
    button->setObjectName(QLatin1String(ZizoduMediaSlot::GRID_BUTTON_NAME));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

}  // namespace

// The button is returned without a parent, so the caller has to place it in a widget or delete it.
// The picture is resolved here, before the function returns.
QPushButton* ZizoduMediaSlot::build_grid_post_button(const QString& media_path) {
    auto* button = new QPushButton;
    style_grid_button(button);
    button->setStyleSheet(QStringLiteral("#%1 { border: none; padding: 0; background: transparent; }")
                              .arg(QLatin1String(GRID_BUTTON_NAME)));
    auto* layout = new QStackedLayout(button);
    // The default mode shows only the current widget, which would leave the background without its
    // label.
    layout->setStackingMode(QStackedLayout::StackAll);
    layout->setContentsMargins(0, 0, 0, 0);
    const QImage picture = ZizoduPostMedia::resolve_texture(media_path);
    if (!picture.isNull()) {
        auto* image = new CoverPicture(button);
        image->setObjectName(QStringLiteral("GridPostImage"));
        image->set_pixmap(QPixmap::fromImage(picture));
        // Ignored keeps the picture's own size out of the layout, so it takes whatever size the
        // cell has.
        image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        layout->addWidget(image);
    } else {
        auto* bg = filling(new QWidget(button));
        bg->setObjectName(QStringLiteral("GridNoPhotoBg"));
        bg->setAttribute(Qt::WA_StyledBackground, true);
        bg->setStyleSheet(QStringLiteral("#GridNoPhotoBg { background: %1; }").arg(css(ZizoduPostMedia::placeholder_background())));
        auto* label = static_cast<QLabel*>(filling(new QLabel(no_photo_text(), button)));
        label->setObjectName(QStringLiteral("GridNoPhotoLabel"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("#GridNoPhotoLabel { color: %1; background: transparent; }")
                                 .arg(css(ZizoduPostMedia::placeholder_text())));
        set_pixel_size(label, 16);
        layout->addWidget(bg);
        layout->addWidget(label);
        // A stacked layout puts each further widget beneath the current one, here the background,
        // so the label must be lifted to be seen.
        label->raise();
    }
    return button;
}

void ZizoduMediaSlot::update_grid_cell_size(QWidget* grid) {
    auto* layout = grid ? qobject_cast<QGridLayout*>(grid->layout()) : nullptr;
    if (!layout) return;
    const QMargins margins = layout->contentsMargins();
    // The usable width is the grid's width without its side margins: 320 with margins of 10 leaves
    // 300. A negative spacing means that the layout has no single value, and it counts as 0.
    const int side = ZizoduPostMedia::grid_cell_side(grid->width() - margins.left() - margins.right(), layout->columnCount(),
                                                     std::max(0, layout->horizontalSpacing()));
    // A grid that is still too narrow for a cell keeps its present button sizes.
    if (side <= 0) return;
    for (QPushButton* button : grid->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        button->setMinimumSize(side, side);
}

// Dresses an existing button again. Icon, text, tooltip and style are cleared first, so a button
// that showed the "!" placeholder carries none of it over to a picture, and the reverse.
void ZizoduMediaSlot::apply_grid_post_button(QPushButton* button, const QString& media_path) {
    if (!button) return;
    button->setIcon(QIcon());
    button->setText(QString());
    button->setToolTip(QString());
    button->setStyleSheet(QString());
    style_grid_button(button);
    const QImage picture = ZizoduPostMedia::resolve_texture(media_path);
    if (ZizoduPostMedia::has_valid_media(media_path) && !picture.isNull()) {
        button->setIcon(QIcon(QPixmap::fromImage(picture)));
        // The icon takes the size the button has now and does not follow later resizes, so the
        // button should have its final size before this call.
        button->setIconSize(button->size());
        return;
    }
    button->setText(QStringLiteral("!"));
    button->setToolTip(no_photo_text());
    button->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 2px solid %3; color: %4; }")
                              .arg(QLatin1String(GRID_BUTTON_NAME), css(ZizoduPostMedia::placeholder_background()),
                                   css(ZizoduPostMedia::placeholder_border()), css(ZizoduPostMedia::placeholder_text())));
    set_pixel_size(button, 18);
}
