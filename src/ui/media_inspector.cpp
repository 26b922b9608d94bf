/*
 * Shows one picture or video over the phone and turns buttons, wheel, mouse and touch into zoom,
 * scroll, a change of item or closing. open_overlay empties the per-engine slot, builds the viewer
 * on its host, lets setup load the content and then registers it. The zoom paths change _zoom and
 * ask for a fit, which runs on a later frame of the engine clock, or at once without a clock, and
 * resizes the picture inside the scroll area. close_viewer emits closed and _dismiss_active does
 * not; both free the widget through deleteLater.
 */
#include "ui/media_inspector.h"

#include "content/asset_content.h"
#include "content/gallery_content.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/platform_context.h"
#include "ui/audio_inspector.h"
#include "ui/label_util.h"
#include "ui/overlay_frame.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_icons_util.h"
#include "ui/ui_text_scale.h"
#include "ui/video_view.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The one open media or audio inspector of an engine. A viewer taken out of the screen
// tree (freed, or detached to be freed) leaves the slot.
class InspectorSlot : public QObject {
public:
    using QObject::QObject;
    // A QPointer, so a viewer deleted elsewhere reads as null here instead of dangling.
    QPointer<QWidget> viewer;

    // Watches the held widget through an event filter and takes the filter off the previous one,
    // so an old viewer can no longer empty the slot. Null empties it.
    void hold(QWidget* w) {
        if (viewer && viewer != w) viewer->removeEventFilter(this);
        viewer = w;
        if (w) w->installEventFilter(this);
    }

protected:
    // Reacts to the viewer losing its parent; a move to another parent leaves it in the slot. The
    // result is false so that the event still reaches the viewer.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ParentChange && watched == viewer.data() && !viewer->parentWidget()) {
            viewer->removeEventFilter(this);
            viewer.clear();
        }
        return false;
    }
};

InspectorSlot* inspector_slot() { return PlatformContext::attachment<InspectorSlot>("MediaInspectorSlot"); }

// Without an engine clock the time is 0 at both ends of a touch, so the tap test in touch_up sees
// a duration of 0 and its time limit is met.
qint64 now_ms() {
    Clock* clock = Engine::clock();
    return clock ? clock->now_ms() : 0;
}

}  // namespace

// ---------------------------------------------------------------- slot and host

void MediaInspector::_dismiss_active() {
    InspectorSlot* slot = inspector_slot();
    if (!slot) return;
    QWidget* viewer = slot->viewer.data();
    // Emptied before the teardown, so active() no longer returns a viewer that is on its way out.
    slot->hold(nullptr);
    if (!viewer) return;
    if (auto* media = qobject_cast<MediaInspector*>(viewer)) {
        media->teardown();
    } else if (auto* audio = qobject_cast<AudioInspector*>(viewer)) {
        audio->_teardown();
    }
    viewer->hide();
    // deleteLater leaves the widget alive until the event loop runs; without its name, a search by
    // object name does not find it in between.
    viewer->setObjectName(QString());
    viewer->deleteLater();
}

void MediaInspector::_register_active(QWidget* viewer) {
    InspectorSlot* slot = inspector_slot();
    if (!slot) return;
    // Skipped for a viewer already in the slot, which would otherwise be freed here and then held
    // again.
    if (slot->viewer.data() != viewer) _dismiss_active();
    slot->hold(viewer);
}

void MediaInspector::_forget_active(QWidget* viewer) {
    InspectorSlot* slot = inspector_slot();
    // The comparison keeps a viewer that closes late from emptying a slot that a newer one has
    // taken.
    if (slot && viewer && slot->viewer.data() == viewer) slot->hold(nullptr);
}

QWidget* MediaInspector::active() {
    InspectorSlot* slot = inspector_slot();
    return slot ? slot->viewer.data() : nullptr;
}

QWidget* MediaInspector::_resolve_overlay_parent(QWidget* from) {
    if (!from) return nullptr;
    for (QWidget* w = from; w; w = w->parentWidget()) {
        if (w->objectName() != QLatin1String("PhoneShell")) continue;
        // A MediaOverlayLayer deeper in the tree does not count; the shell itself is then the
        // host.
        if (auto* layer = w->findChild<QWidget*>(QStringLiteral("MediaOverlayLayer"), Qt::FindDirectChildrenOnly)) {
            return layer;
        }
        return w;
    }
    return from->window();
}

// ---------------------------------------------------------------- opening

QWidget* MediaInspector::open(QWidget* parent, const QString& media_ref, const QString& caption,
                              const QString& source_app) {
    return open_overlay(parent, media_ref, caption, source_app);
}

QWidget* MediaInspector::open_overlay(QWidget* from, const QString& media_ref, const QString& caption,
                                      const QString& source_app, const json::array& items, int current_index) {
    const QString ref = media_ref.trimmed();
    if (!from || ref.isEmpty()) return nullptr;
    if (AssetContent::is_audio(ref)) return AudioInspector::open_overlay(from, ref, caption, source_app);
    // The old viewer goes first. from may lie inside it and is still used below, which works
    // because deleteLater does not free it on the spot.
    _dismiss_active();
    QWidget* host = _resolve_overlay_parent(from);
    auto* viewer = new MediaInspector(host);
    OverlayFrame::fill_host(viewer, host);
    viewer->setup(ref, caption, source_app, items, current_index);
    _register_active(viewer);
    return viewer;
}

// ---------------------------------------------------------------- the viewer

MediaInspector::MediaInspector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MediaInspector"));
    // Has Qt deliver touches to event() as touch events; a touch begin accepted there is not
    // turned into mouse events.
    setAttribute(Qt::WA_AcceptTouchEvents);
    OverlayFrame frame = OverlayFrame::build(this);
    _header = frame.header;
    _close_btn = frame.close_button;

    _wallpaper_btn = new QPushButton(_header);
    _wallpaper_btn->setObjectName(QStringLiteral("WallpaperButton"));
    OverlayFrame::record_icon(_wallpaper_btn, QStringLiteral("wallpaper"), 16);
    _wallpaper_btn->setFocusPolicy(Qt::NoFocus);
    _zoom_out = new QPushButton(QStringLiteral("\u2212"), _header);
    _zoom_out->setObjectName(QStringLiteral("ZoomOut"));
    _zoom_in = new QPushButton(QStringLiteral("+"), _header);
    _zoom_in->setObjectName(QStringLiteral("ZoomIn"));
    for (QPushButton* b : {_zoom_out, _zoom_in}) {
        b->setFixedSize(40, 36);
        b->setFocusPolicy(Qt::NoFocus);
    }
    frame.header_layout->addWidget(_wallpaper_btn);
    frame.header_layout->addWidget(_zoom_out);
    frame.header_layout->addWidget(_zoom_in);

    _scroll = new QScrollArea(frame.vbox);
    _scroll->setObjectName(QStringLiteral("ImageScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    // The picture widget keeps the size apply_content_size gives it; a resizable one would be
    // sized by the scroll area, which would undo the zoom.
    _scroll->setWidgetResizable(false);
    _scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _scroll->setStyleSheet(QStringLiteral("#ImageScroll { background: transparent; }"));
    _scroll->viewport()->setObjectName(QStringLiteral("ImageViewport"));
    _scroll->viewport()->setStyleSheet(QStringLiteral("#ImageViewport { background: transparent; }"));
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent, because setWidget below takes ownership.
    _texture = new PictureBox;
    _texture->setObjectName(QStringLiteral("ImageTexture"));
    _scroll->setWidget(_texture);
    _texture->setAutoFillBackground(false);  // setWidget turns it on; the backdrop shows through
    _texture->hide();
    frame.vbox_layout->addWidget(_scroll, 1);

    _counter = new QLabel(frame.vbox);
    _counter->setObjectName(QStringLiteral("CounterLabel"));
    _counter->setTextFormat(Qt::PlainText);
    _counter->setAlignment(Qt::AlignCenter);
    QColor counter_colour = PhoneThemeUtil::COLOR_TEXT;
    counter_colour.setAlphaF(0.6);
    _counter->setStyleSheet(QStringLiteral("color: %1;").arg(OverlayFrame::css(counter_colour)));
    LabelUtil::set_font(_counter, 13);
    _counter->hide();
    frame.vbox_layout->addWidget(_counter);

    _caption = OverlayFrame::make_caption(QStringLiteral("CaptionLabel"), frame.vbox);
    frame.vbox_layout->addWidget(_caption);

    // Start: labels, buttons, refits and input.
    _close_btn->setText(OverlayFrame::text(QStringLiteral("ui.close"), QStringLiteral("Cerrar")));
    connect(_close_btn, &QPushButton::clicked, this, &MediaInspector::close_viewer);
    // Both zoom buttons use the middle of the viewport as focal point, while the wheel uses the
    // pointer.
    connect(_zoom_out, &QPushButton::clicked, this,
            [this] { zoom_about(ZOOM_OUT_FACTOR, QRectF(_scroll->viewport()->rect()).center()); });
    connect(_zoom_in, &QPushButton::clicked, this,
            [this] { zoom_about(ZOOM_IN_FACTOR, QRectF(_scroll->viewport()->rect()).center()); });
    connect(_wallpaper_btn, &QPushButton::clicked, this, &MediaInspector::on_wallpaper_pressed);
    _wallpaper_btn->hide();
    if (I18n* i18n = Engine::i18n()) {
        // With this as context the connection ends with the viewer, so the lambda does not run on
        // a freed one.
        connect(i18n, &I18n::language_changed, this, [this] {
            _close_btn->setText(OverlayFrame::text(QStringLiteral("ui.close"), QStringLiteral("Cerrar")));
            refresh_wallpaper_button();
        });
    }
    // Filters installed later run earlier, so wheel events over the viewport reach this class
    // before the scroll area can scroll with them.
    _scroll->viewport()->installEventFilter(this);
    UiTextScale::apply_to(this);
}

// Runs while the child widgets still exist, since QWidget deletes them after this body.
MediaInspector::~MediaInspector() { teardown(); }

// The fields are stored before the first-call check, so a later call changes what the getters
// report while the screen stays as it was.
void MediaInspector::setup(const QString& media_ref, const QString& caption, const QString& source_app,
                           const json::array& items, int current_index) {
    _media_ref = media_ref.trimmed();
    _pending_caption = caption;
    _source_app = source_app.trimmed();
    _asset_id = AssetContent::asset_id_from_ref(_media_ref).trimmed();
    _items = items;
    _current_index = current_index;
    if (_setup_done) return;
    _setup_done = true;
    apply_content();
}

// May run more than once: closing or dismissing calls it first and the destructor again, and
// free_video does nothing once _video is empty.
void MediaInspector::teardown() { free_video(); }

void MediaInspector::close_viewer() {
    // The widget lives on until the event loop deletes it, so a second click or a closed handler
    // could come back here; the flag keeps closed to one emission.
    if (_closing) return;
    _closing = true;
    // Done before closed is emitted, so a handler that opens another viewer finds the slot free
    // and does not dismiss this one.
    _forget_active(this);
    teardown();
    emit closed();
    hide();
    setObjectName(QString());
    deleteLater();
}

// ---------------------------------------------------------------- content

void MediaInspector::apply_content() {
    if (_media_ref.isEmpty()) return;
    _content_applied = true;
    // Set before the media is loaded, because show_missing may replace the caption with its
    // message.
    _caption->setText(_pending_caption);
    _caption->setVisible(!_pending_caption.trimmed().isEmpty());
    // A video left from the previous item is stopped before the next one is shown.
    free_video();
    if (AssetContent::is_video(_media_ref)) {
        show_video();
    } else {
        show_picture();
    }
    if (!_asset_id.isEmpty() && (AssetContent::is_image(_media_ref) || AssetContent::is_audio(_media_ref) ||
                                 AssetContent::is_video(_media_ref))) {
        // Comes before refresh_wallpaper_button, which asks whether the asset is collected. A
        // reference that gives no asset id is not recorded.
        GalleryContent::mark_collected(_asset_id, _source_app);
    }
    refresh_wallpaper_button();
    refresh_counter();
}

void MediaInspector::show_picture() {
    // Scroll bars stay out of sight; the offsets still move by drag, wheel and zoom.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QImage image = AssetContent::load_texture(_media_ref);
    if (!image.isNull()) {
        _texture->set_pixmap(QPixmap::fromImage(image));
        _texture->show();
        set_zoom_buttons_visible(true);
        fit_picture();
        return;
    }
    _texture->set_pixmap({});
    _texture->hide();
    // Ends a fit that still waits for an earlier picture; otherwise the frame callback would go on
    // retrying with an empty one.
    _fit_pending = false;
    set_zoom_buttons_visible(false);
    show_missing(QStringLiteral("gallery.media_missing"), QStringLiteral("Image not available"));
}

void MediaInspector::show_video() {
    _texture->set_pixmap({});
    _texture->hide();
    _fit_pending = false;
    set_zoom_buttons_visible(false);
    const QString path = AssetContent::resolve(_media_ref);
    // The path must resolve, be an existing file and look like a video; if one of these fails, the
    // message takes the place of the player.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !VideoView::looks_like_video(path)) {
        show_missing(QStringLiteral("media.video_missing"), QStringLiteral("Video not available"));
        return;
    }
    _scroll->horizontalScrollBar()->setValue(0);
    _scroll->verticalScrollBar()->setValue(0);
    // A child of the viewport, beside the picture widget and raised above it; the resize branch of
    // eventFilter keeps it at the viewport's size.
    _video = new VideoView(_scroll->viewport());
    _video->setGeometry(_scroll->viewport()->rect());
    _video->show();
    _video->raise();
    VideoView* video = _video.data();
    // Connected before play, so a failure reported during that call is not missed. The captured
    // pointer is compared with _video, so a late signal from a replaced player cannot stop the
    // current one.
    connect(video, &VideoView::failed, this, [this, video] {
        if (_video.data() != video) return;
        free_video();
        show_missing(QStringLiteral("media.video_missing"), QStringLiteral("Video not available"));
    });
    _video->play(path);
}

void MediaInspector::show_missing(const QString& key, const QString& fallback) {
    _caption->setText(OverlayFrame::text(key, fallback));
    _caption->show();
}

// Takes the pointer out first, so video_player() and scroll_by see no video from then on. The
// player is muted and hidden because deleteLater lets it live a little longer, which also allows
// this to run from its own failed signal.
void MediaInspector::free_video() {
    VideoView* video = _video.data();
    _video.clear();
    if (!video) return;
    video->mute();
    video->hide();
    video->setObjectName(QString());
    video->deleteLater();
}

void MediaInspector::set_zoom_buttons_visible(bool visible) {
    _zoom_out->setVisible(visible);
    _zoom_in->setVisible(visible);
}

// Offers the wallpaper for an asset that is collected or was opened from the gallery. Runs again
// after a content change, a wallpaper press and a language change, since the offer or the label
// may then differ.
void MediaInspector::refresh_wallpaper_button() {
    const bool offered = !_asset_id.isEmpty() &&
                         (GalleryContent::is_collected(_asset_id) || _source_app == QLatin1String("gallery"));
    if (!offered) {
        _wallpaper_btn->hide();
        return;
    }
    const bool current = GalleryContent::get_wallpaper_asset() == _asset_id;
    const QString label = current ? OverlayFrame::text(QStringLiteral("gallery.wallpaper_set"),
                                                       QStringLiteral("Fondo actualizado"))
                                  : OverlayFrame::text(QStringLiteral("gallery.set_wallpaper"),
                                                       QStringLiteral("Usar como fondo"));
    // The icon-and-label button also plays the interface click on every press.
    UiIconsUtil::apply_icon_label_button(_wallpaper_btn, QStringLiteral("wallpaper"), label, 16);
    // Estimates the width from the character count: the 15 characters of "Usar como fondo" give
    // 112.5, rounded up to 113, while 13 or fewer stay at the minimum of 100.
    const int width = std::max(WALLPAPER_MIN_WIDTH, int(std::ceil(WALLPAPER_PX_PER_CHAR * label.size())));
    _wallpaper_btn->setMinimumSize(width, WALLPAPER_HEIGHT);
    _wallpaper_btn->show();
}

void MediaInspector::on_wallpaper_pressed() {
    if (_asset_id.isEmpty()) return;
    GalleryContent::set_wallpaper(_asset_id);
    refresh_wallpaper_button();
}

// The index counts from 0 and the label from 1: index 2 in a list of 5 reads "3 / 5". The default
// index of -1 means no position and hides the label.
void MediaInspector::refresh_counter() {
    if (_items.empty() || _current_index < 0) {
        _counter->hide();
        return;
    }
    _counter->setText(QStringLiteral("%1 / %2").arg(_current_index + 1).arg(qsizetype(_items.size())));
    _counter->show();
}

void MediaInspector::move_to(int index) {
    if (_items.empty() || _current_index < 0) return;
    if (index < 0 || index >= int(_items.size())) return;
    const json::value& entry = _items[size_t(index)];
    // An entry that is not an object is treated as an empty one.
    const json::object item = entry.is_object() ? entry.get_object() : json::object();
    _current_index = index;
    _media_ref = GalleryContent::item_media_ref(item).trimmed();
    _asset_id = AssetContent::asset_id_from_ref(_media_ref).trimmed();
    const json::value* caption = rec::find(item, "caption");
    _pending_caption = caption && caption->is_string() ? rec::qs(caption->get_string()) : QString();
    _content_applied = false;
    // try_fit multiplies by this zoom, so it is reset before apply_content and the next picture
    // starts fitted.
    _zoom = 1.0;
    apply_content();
    GalleryContent::mark_viewed(rec::text(item, "id"));
}

void MediaInspector::swipe(const QPointF& start, const QPointF& end) {
    const QPointF d = end - start;
    if (std::abs(d.x()) < SWIPE_MIN_HORIZONTAL || std::abs(d.y()) > SWIPE_MAX_VERTICAL) return;
    // A finger moving right goes back, one moving left goes on. From (300, 200) to (220, 210) the
    // travel is (-80, 10): at least 50 sideways and at most 30 up or down, so the next index is
    // asked for. move_to ignores an index past either end.
    move_to(d.x() > 0 ? _current_index - 1 : _current_index + 1);
}

// ---------------------------------------------------------------- fitting and zoom

void MediaInspector::fit_picture() {
    if (_texture->pixmap().isNull()) return;
    // Stays set until try_fit succeeds or other content clears it, because the viewport may have
    // no usable size yet.
    _fit_pending = true;
    schedule_fit_try();
}

void MediaInspector::schedule_fit_try() {
    // Several requests before the next frame, as in a pinch, share one callback.
    if (_fit_scheduled) return;
    Clock* clock = Engine::clock();
    if (!clock) {
        // With no clock there is one try now; if it fails, the viewport's next resize tries again.
        try_fit();
        return;
    }
    _fit_scheduled = true;
    clock->next_frame(this, [this] {
        _fit_scheduled = false;
        // A fit done meanwhile by a resize, or dropped by a change of content, needs no more work.
        // A failed try books the following frame.
        if (_fit_pending && !try_fit()) schedule_fit_try();
    });
}

// Scales the picture to fit whole into the viewport and then by _zoom. A 1000 x 500 picture in a
// 400 x 800 area gets s = min(0.4, 1.6) = 0.4, so 400 x 200 at zoom 1 and 800 x 400 at zoom 2.
// False means that the area is under 8 pixels on a side or the picture is empty; the fit then
// stays pending.
bool MediaInspector::try_fit() {
    const QSize area = _scroll->viewport()->size();
    const QSize picture = _texture->pixmap().size();
    if (area.width() < MIN_FIT_AREA || area.height() < MIN_FIT_AREA || picture.width() < 1 || picture.height() < 1) {
        return false;
    }
    const double s = std::min(double(area.width()) / picture.width(), double(area.height()) / picture.height());
    _fitted_size = QSize(int(std::lround(picture.width() * s * _zoom)), int(std::lround(picture.height() * s * _zoom)));
    // Qt holds a resize to the minimum size, so the new minimum has to be set first, or a zoom out
    // could not shrink the widget.
    _texture->setMinimumSize(_fitted_size);
    apply_content_size();
    _fit_pending = false;
    if (_zoom <= UNZOOMED_MAX) {
        if (Clock* clock = Engine::clock()) {
            clock->next_frame(this, [this] { center_view(); });
        } else {
            center_view();
        }
    }
    return true;
}

void MediaInspector::apply_content_size() {
    const QSize area = _scroll->viewport()->size();
    // Not smaller than the viewport in either direction: in a 400 x 800 viewport a fitted size of
    // 400 x 200 gives a widget of 400 x 800, and 800 x 400 gives 800 x 800.
    _texture->resize(std::max(area.width(), _fitted_size.width()), std::max(area.height(), _fitted_size.height()));
}

void MediaInspector::center_view() {
    if (!_scroll->widget()) return;
    // QScrollBar clamps the value to its range; when the content is no larger than the viewport,
    // the offset stays 0.
    _scroll->horizontalScrollBar()->setValue(_scroll->widget()->width() / 2);
    _scroll->verticalScrollBar()->setValue(_scroll->widget()->height() / 2);
}

void MediaInspector::zoom_about(double factor, const QPointF& focal) {
    const double old_zoom = _zoom;
    const double new_zoom = std::clamp(old_zoom * factor, PINCH_ZOOM_MIN, PINCH_ZOOM_MAX);
    // At a limit the clamp gives the old zoom back, and neither a fit nor a correction is started.
    if (new_zoom == old_zoom) return;
    _zoom = new_zoom;
    if (_texture->pixmap().isNull()) return;
    const double r = old_zoom == 0.0 ? 1.0 : new_zoom / old_zoom;
    fit_picture();
    // Keeps the content point under focal in place by scaling its position and taking focal off
    // again. With offset 100, focal 200 and r 1.5, the point at 300 moves to 450 and the offset
    // becomes 250. At or below UNZOOMED_MAX center_view sets the offsets instead.
    auto correct = [this, r, focal, new_zoom] {
        if (new_zoom <= UNZOOMED_MAX) {
            center_view();
            return;
        }
        QScrollBar* h = _scroll->horizontalScrollBar();
        QScrollBar* v = _scroll->verticalScrollBar();
        h->setValue(int(std::trunc(h->value() * r + focal.x() * r - focal.x())));
        v->setValue(int(std::trunc(v->value() * r + focal.y() * r - focal.y())));
    };
    // The fit tried on the next frame comes first; the correction follows it.
    if (Clock* clock = Engine::clock()) {
        clock->next_frame(this, correct);
    } else {
        correct();
    }
}

void MediaInspector::scroll_by(int dx, int dy) {
    if (_video) return;  // a video does not scroll
    _scroll->horizontalScrollBar()->setValue(_scroll->horizontalScrollBar()->value() + dx);
    _scroll->verticalScrollBar()->setValue(_scroll->verticalScrollBar()->value() + dy);
}

QPointF MediaInspector::to_scroll(const QPointF& global) const {
    return QPointF(_scroll->viewport()->mapFromGlobal(global.toPoint()));
}

// ---------------------------------------------------------------- input

bool MediaInspector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _scroll->viewport()) {
        switch (event->type()) {
        case QEvent::Wheel:
            wheelEvent(static_cast<QWheelEvent*>(event));
            return true;
        case QEvent::Resize:
            apply_content_size();
            if (_video) _video->setGeometry(_scroll->viewport()->rect());
            if (_fit_pending && !try_fit()) schedule_fit_try();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MediaInspector::wheelEvent(QWheelEvent* event) {
    event->accept();
    const int dy = event->angleDelta().y();
    // Purely sideways wheel movement is ignored. Of the vertical delta just the sign counts: one
    // event is one step of 1.1 or 0.9, whatever its size.
    if (dy == 0) return;
    // The event can come through the filter on the viewport or straight to this widget, so the
    // position is taken from global coordinates.
    zoom_about(dy > 0 ? WHEEL_UP_FACTOR : WHEEL_DOWN_FACTOR, to_scroll(event->globalPosition()));
}

void MediaInspector::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    _mouse_drag = true;
    _mouse_last = event->globalPosition();
}

void MediaInspector::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!_mouse_drag) return;
    const QPointF delta = event->globalPosition() - _mouse_last;
    _mouse_last = event->globalPosition();
    // Negated because the picture follows the pointer: moving 10 to the right lowers the
    // horizontal offset by 10.
    scroll_by(-int(std::lround(delta.x())), -int(std::lround(delta.y())));
}

void MediaInspector::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) _mouse_drag = false;
}

bool MediaInspector::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        handle_touch(static_cast<QTouchEvent*>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        // QWidget's default treats a double click as another press, which would start a drag here.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void MediaInspector::handle_touch(QTouchEvent* event) {
    if (event->type() == QEvent::TouchCancel) {
        // A cancelled gesture is dropped whole, with no tap, swipe or close.
        _touches.clear();
        _touch_order.clear();
        _pinching = false;
        event->accept();
        return;
    }
    if (event->type() == QEvent::TouchBegin && !event->points().isEmpty()) {
        // Touches on the header's buttons reach them as clicks.
        const QPoint at = event->points().first().position().toPoint();
        // The touch is in this widget's coordinates and the header's geometry in those of its
        // parent, hence the mapping.
        if (_header->isVisible() && _header->geometry().contains(_header->parentWidget()->mapFrom(this, at))) {
            event->ignore();
            return;
        }
    }
    event->accept();
    for (const QEventPoint& point : event->points()) {
        switch (point.state()) {
        case QEventPoint::Pressed:
            touch_down(point.id(), point.position());
            break;
        case QEventPoint::Updated: {
            // A zoomed picture follows the finger by its travel since the last event.
            const QPointF step = point.position() - _touches.value(point.id(), point.position());
            touch_drag(point.id(), point.position(), step);
            break;
        }
        case QEventPoint::Released:
            touch_up(point.id(), point.position());
            break;
        default:
            break;
        }
    }
}

void MediaInspector::touch_down(int id, const QPointF& pos) {
    // QHash keeps no order, so _touch_order remembers which fingers came first and make up the
    // pinch.
    if (!_touches.contains(id)) _touch_order.append(id);
    _touches.insert(id, pos);
    if (_touches.size() == 1) {
        _tap_start = pos;
        _tap_start_ms = now_ms();
        _tap_moved = false;
    } else if (_touches.size() == 2) {
        // The second finger fixes the distance and zoom from which touch_drag measures the pinch.
        _pinching = true;
        _pinch_start_distance = QLineF(_touches.value(_touch_order[0]), _touches.value(_touch_order[1])).length();
        _pinch_start_zoom = _zoom;
    }
}

void MediaInspector::touch_drag(int id, const QPointF& pos, const QPointF& step) {
    if (!_touches.contains(id)) return;
    _touches.insert(id, pos);
    if (_touches.size() >= 2 && _pinching) {
        // Fingers that started 10 pixels apart or less give no steady ratio, so such a pinch
        // leaves the zoom alone.
        if (_pinch_start_distance <= MIN_PINCH_DISTANCE) return;
        const double distance = QLineF(_touches.value(_touch_order[0]), _touches.value(_touch_order[1])).length();
        // Measured from the start of the pinch, so rounding does not add up from event to event.
        // Starting at zoom 1 with 100 between the fingers, 250 gives 2.5, while 500 gives 5 and is
        // held at 4.
        _zoom = std::clamp(_pinch_start_zoom * distance / _pinch_start_distance, PINCH_ZOOM_MIN, PINCH_ZOOM_MAX);
        fit_picture();
        return;
    }
    if (_touches.size() != 1 || _pinching) return;
    // Stays set once the finger has gone more than 10 pixels away, so coming back to the start
    // does not make a tap of it.
    if (QLineF(pos, _tap_start).length() > TAP_MAX_DISTANCE) _tap_moved = true;
    if (_zoom > UNZOOMED_MAX) {
        scroll_by(int(std::trunc(-step.x())), int(std::trunc(-step.y())));
    }
}

void MediaInspector::touch_up(int id, const QPointF& pos) {
    if (!_touches.contains(id)) return;
    _touches.remove(id);
    _touch_order.removeAll(id);
    // The gesture is judged when the last finger lifts. After a pinch _pinching stays true until
    // then, so the finger that remains neither scrolls nor closes the viewer.
    if (!_touches.isEmpty()) return;
    if (_pinching) {
        _pinching = false;
        return;
    }
    // Tested again because the lift may be further away than the last update.
    if (QLineF(pos, _tap_start).length() > TAP_MAX_DISTANCE) _tap_moved = true;
    if (_tap_moved) {
        swipe(_tap_start, pos);
    } else if (_zoom <= UNZOOMED_MAX && now_ms() - _tap_start_ms <= TAP_MAX_DURATION_MS) {
        // A still tap of 300 ms or less closes the viewer, as long as the picture is not zoomed
        // in.
        close_viewer();
    }
}
