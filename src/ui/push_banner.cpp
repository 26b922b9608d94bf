/*
 * Builds and runs one notification banner, from its slide in to freeing itself. setup makes the
 * controls and must come before the texts are changed, since set_texts writes to labels made
 * there. One Tween serves both entrance and exit, and _exiting tells which of them has ended. Each
 * start of the auto-dismiss takes a new generation number, so older timers still under way do
 * nothing. All ways out lead through play_exit to finish, which acts once.
 */
#include "ui/push_banner.h"

#include "content/asset_content.h"
#include "core/content_loader.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/color_util.h"
#include "platform/sfx_player.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "ui/cover_picture.h"
#include "ui/home_apps_util.h"
#include "ui/label_util.h"
#include "ui/motion_prefs.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_asset_cache.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPixmap pixmap_of(const QImage& image) { return image.isNull() ? QPixmap() : QPixmap::fromImage(image); }

}  // namespace

PushBanner::PushBanner(QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("PushBanner"));
    setText(QString());
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    ControlLook look;
    // Every state gets the same empty box, leaving the panel made in setup as the background in
    // all of them.
    look.box({ControlLook::NORMAL, ControlLook::HOVER, ControlLook::PRESSED, ControlLook::FOCUS, ControlLook::DISABLED},
             StyleBox::empty());
    StyleSheet::apply(this, look);
    _tween = new Tween(this);
    // The end of the entrance arrives here too and must not free the banner, hence the check.
    connect(_tween, &Tween::finished, this, [this] {
        if (_exiting) finish();
    });
}

// The tween is a child, deleted only after this body has run, so it can still be used here.
PushBanner::~PushBanner() { stop_animation(); }

QString PushBanner::app_name_key(const QString& app_id) {
    static const QStringList known = {QStringLiteral("messaging"), QStringLiteral("zizodu"),    QStringLiteral("forums"),
                                      QStringLiteral("gallery"),   QStringLiteral("email"),     QStringLiteral("relations"),
                                      QStringLiteral("spy"),       QStringLiteral("timeline"),  QStringLiteral("settings")};
    // A known id such as "email" becomes "app.email"; an unknown one is returned unchanged.
    return known.contains(app_id) ? QStringLiteral("app.") + app_id : app_id;
}

QPixmap PushBanner::picture_for(const json::object& record) {
    const QString app_id = rec::text(record, "app_id");
    if (app_id.isEmpty()) return {};
    const QString character_id = rec::text(record, "character_id");
    ContentLoader* loader = Engine::content_loader();
    // A chat without a character id, or with no loader, goes straight to the app's icon.
    if (app_id == QLatin1String("messaging") && !character_id.isEmpty() && loader) {
        const QString avatar = rec::text(loader->load_character(character_id), "avatar");
        // A character with an avatar shows it or nothing; only one without falls back to the icon.
        if (!avatar.isEmpty()) return pixmap_of(AssetContent::load_texture(avatar));
    }
    const QString icon = HomeAppsUtil::app_icon_path(app_id);
    if (icon.isEmpty()) return {};
    if (UiAssetCache* cache = UiAssetCache::instance()) return cache->image(icon);
    return QPixmap(icon);
}

// To be called once per banner: it creates the panel and layouts anew and does not look for
// earlier ones.
void PushBanner::setup(const json::object& record, int top_offset) {
    _record = record;
    _top_offset = top_offset;
    setMinimumHeight(MIN_HEIGHT);
    AnchorSpec anchor;
    anchor.left = 0.0;
    anchor.right = 1.0;
    anchor.top = 0.0;
    anchor.bottom = 0.0;
    anchor.offset_left = SIDE_MARGIN;
    anchor.offset_right = -SIDE_MARGIN;
    // Top and bottom are both anchored to the parent's top edge, so the offsets alone give the
    // height: a top_offset of 30 spans 30 to 102.
    anchor.offset_top = top_offset;
    anchor.offset_bottom = top_offset + HEIGHT;
    Anchors::set(this, anchor);

    _panel = new QWidget(this);
    _panel->setObjectName(QStringLiteral("Panel"));
    _panel->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    StyleBox box = StyleBox::of(ColorUtil::rgb(0.12, 0.12, 0.16, 0.96));
    box.set_radius_all(14);
    box.set_margins(14, 14, 10, 10);
    StyleSheet::set_panel(_panel, box);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(_panel);

    auto* row = new QHBoxLayout(_panel);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);

    const QPixmap picture = picture_for(record);
    // Without a picture no holder is made, so the text column takes the whole row and picture()
    // stays null.
    if (!picture.isNull()) {
        auto* holder = new QWidget(_panel);
        holder->setObjectName(QStringLiteral("IconBox"));
        holder->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        holder->setFixedSize(ICON_SIZE, ICON_SIZE);
        StyleBox icon_box = StyleBox::of(QColor(0, 0, 0, 0));
        icon_box.set_radius_all(4);
        StyleSheet::set_panel(holder, icon_box);
        _picture = new CoverPicture(holder);
        _picture->setObjectName(QStringLiteral("Icon"));
        _picture->set_inset(2);
        _picture->set_pixmap(picture);
        _picture->setGeometry(0, 0, ICON_SIZE, ICON_SIZE);
        row->addWidget(holder, 0, Qt::AlignVCenter);
    }

    auto* column_widget = new QWidget(_panel);
    column_widget->setObjectName(QStringLiteral("Column"));
    column_widget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The Ignored width keeps a long title or body from widening the banner; the column takes what
    // the row leaves it.
    column_widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(column_widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Each entry holds the address of a label field, which the loop fills. The fields must be set
    // before the app name and set_texts use them.
    const struct {
        QLabel** label;
        const char* name;
        int px;
        double opacity;
    } texts[] = {
        {&_app_label, "AppName", 10, 0.45}, {&_title_label, "Title", 14, 1.0}, {&_body_label, "Body", 12, 0.65}};
    for (const auto& text : texts) {
        QColor colour = PhoneThemeUtil::COLOR_TEXT;
        colour.setAlphaF(float(text.opacity));
        QLabel* label =
            LabelUtil::make_scaled(column_widget, QString::fromLatin1(text.name), QString(), text.px, colour);
        label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(label);
        *text.label = label;
    }
    column->addStretch(1);
    row->addWidget(column_widget, 1);

    const QString app_id = rec::text(record, "app_id");
    QString app_name;
    if (!app_id.isEmpty()) {
        I18n* i18n = Engine::i18n();
        // Without an I18n the raw app id stands in for the name.
        app_name = i18n ? i18n->t(app_name_key(app_id), app_id) : app_id;
    }
    _app_label->setText(app_name.toUpper());
    set_texts(record);
}

void PushBanner::set_texts(const json::object& record) {
    const json::value* title = rec::find(record, "title");
    _title_label->setText(title ? rec::text_of(*title) : QString());
    const json::value* body = rec::find(record, "body");
    const QString text = body && body->is_string() ? rec::qs(body->get_string()) : (body ? rec::text_of(*body) : QString());
    // Only explicit line breaks count here: "a\nb\nc" keeps "a" and "b". An over-long line is
    // shortened later by elide_body.
    QStringList lines = text.split(QChar(u'\n'));
    while (lines.size() > BODY_MAX_LINES) lines.removeLast();
    _body_text = lines.join(QChar(u'\n'));
    elide_body();
}

void PushBanner::elide_body() {
    // A resize can come before setup, when there are no labels. The title label is made before the
    // body label, so this check covers both.
    if (!_body_label) return;
    const QFontMetrics metrics(_body_label->font());
    const int width = std::max(_body_label->width(), 1);
    QStringList shown;
    // Cutting starts from the stored text, not from what the label shows, so a wider banner brings
    // cut words back. Each line is elided on its own to keep the line break.
    for (const QString& line : _body_text.split(QChar(u'\n'))) shown << metrics.elidedText(line, Qt::ElideRight, width);
    _body_label->setText(shown.join(QChar(u'\n')));
    _title_label->setText(_title_label->text());
}

void PushBanner::resizeEvent(QResizeEvent* event) {
    // The delayed call has the banner as its context, so Qt drops it if the banner is deleted
    // first.
    QPushButton::resizeEvent(event);
    // The labels have their width once the layout has run.
    QTimer::singleShot(0, this, [this] { elide_body(); });
}

void PushBanner::stop_animation() { _tween->clear(); }

void PushBanner::play_entrance() {
    TransformEffect* fx = TransformEffect::of(this);
    // The starting look is set before the tween is, so the banner is not seen at its final place
    // first.
    fx->set_opacity(0.0);
    fx->set_offset(QPointF(0.0, -ENTRANCE_RISE));
    stop_animation();
    _tween->add(fx, ENTRANCE_MS, 0.0, 1.0, Tween::Ease::Linear, [fx](double v) { fx->set_opacity(v); });
    _tween->add(fx, ENTRANCE_MS, -ENTRANCE_RISE, 0.0, Tween::Ease::Linear,
                [fx](double y) { fx->set_offset(QPointF(0.0, y)); });
    MotionPrefs::run(_tween, QStringLiteral("slide"));
    SfxPlayer::play_notif_pop();
    start_timer();
}

void PushBanner::start_timer() {
    // A banner shown at 0 s and refreshed at 3 s has two timers. The one due at 4.5 s carries the
    // old number and is ignored; the one due at 7.5 s starts the exit.
    const quint64 generation = ++_timer_generation;
    auto fire = [this, generation] {
        if (generation == _timer_generation) play_exit();
    };
    if (Clock* clock = Engine::clock()) {
        clock->after(AUTO_DISMISS_MS, this, fire);
    } else {
        QTimer::singleShot(AUTO_DISMISS_MS, this, fire);
    }
}

bool PushBanner::update_content(const json::object& record) {
    // A leaving banner refuses the record, which tells the host that it was not shown.
    if (_exiting) return false;
    _record = record;
    set_texts(record);
    start_timer();
    return true;
}

void PushBanner::play_exit() {
    if (_exiting) return;
    // Set before the exit tween starts, because the finished handler relies on it to call finish.
    _exiting = true;
    ++_timer_generation;  // the auto-dismiss has nothing left to do
    stop_animation();
    // Without motion banner_finished is emitted before play_exit returns, so callers must be ready
    // for that.
    if (!MotionPrefs::should_animate(QStringLiteral("slide"))) {
        finish();
        return;
    }
    TransformEffect* fx = TransformEffect::of(this);
    // The exit starts from where the banner stands. Interrupted halfway in, at -8, it rises to -16
    // rather than jumping to 0 first.
    const QPointF offset = fx->offset();
    // The fade, then the rise.
    _tween->add(fx, EXIT_FADE_MS, fx->opacity(), 0.0, Tween::Ease::Linear, [fx](double v) { fx->set_opacity(v); });
    // The last argument delays the rise until the fade is over, so the exit takes 150 + 150 = 300
    // ms.
    _tween->add(
        fx, EXIT_RISE_MS, offset.y(), offset.y() - EXIT_RISE, Tween::Ease::Linear,
        [fx, x = offset.x()](double y) { fx->set_offset(QPointF(x, y)); }, EXIT_FADE_MS);
    _tween->start();
}

void PushBanner::finish() {
    if (_finished) return;
    _finished = true;
    // Emitted before the banner is handed over for freeing, so receivers can still read its
    // record.
    emit banner_finished();
    DeferredFree::free_later(this);
}
