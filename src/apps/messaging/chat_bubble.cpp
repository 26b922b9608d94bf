/*
 * Shows one chat message as a row of spacer, avatar, column and spacer, where the column stacks
 * the sender label, the panel with text, media and time, and the rewind hint. The constructor
 * builds the lasting widgets once, and setup() fills them, stores what later calls need and works
 * out the panel's width bounds. fit_to_width() narrows those bounds to the row, and
 * set_bubble_colors() recolours without a new setup(). Taps and holds arrive from a gesture
 * filter, which may serve other rows too, so the handlers check the target first.
 */
#include "apps/messaging/chat_bubble.h"

#include "ui/round_avatar.h"
#include "content/asset_content.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/color_util.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/gesture_filter.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "ui/label_util.h"
#include "ui/media_bridge.h"
#include "ui/media_placeholder_util.h"
#include "ui/motion_prefs.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using S = ControlLook::State;

namespace {

bool valid_colour(const QString& text, QColor* out) { return !text.trimmed().isEmpty() && ColorUtil::try_parse(text.trimmed(), out); }

// Rounds to whole milliseconds and gives at least 1: 0.0625 s is 62.5 ms and becomes 63.
int ms(double seconds) { return std::max(1, int(std::lround(seconds * 1000.0))); }

}  // namespace

QPixmap ChatBubble::video_tile() {
    constexpr int W = 320;
    constexpr int H = 180;
    QPixmap tile(W, H);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorUtil::rgb(0.06, 0.06, 0.08));
    p.drawRoundedRect(QRectF(0, 0, W, H), 10, 10);
    const QPointF centre(W / 2.0, H / 2.0);
    const double r = 30.0;
    p.setBrush(ColorUtil::rgb(1.0, 1.0, 1.0, 0.85));
    p.drawEllipse(centre, r, r);
    // The points lie at x = 151, 151 and 175 on the tile, so the triangle's centre of mass at 159
    // falls close to the circle's centre at 160.
    const QPointF triangle[3] = {centre + QPointF(-9.0, -14.0), centre + QPointF(-9.0, 14.0), centre + QPointF(15.0, 0.0)};
    p.setBrush(ColorUtil::rgb(0.06, 0.06, 0.08));
    p.drawPolygon(triangle, 3);
    return tile;
}

QColor ChatBubble::player_blue() { return ColorUtil::rgb(0.15, 0.45, 0.85); }
QColor ChatBubble::other_slate() { return ColorUtil::rgb(0.2, 0.2, 0.25); }
QColor ChatBubble::hint_colour() { return ColorUtil::rgb(0.75, 0.85, 1.0, 0.9); }

ChatBubble::ChatBubble(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChatBubble"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 3, 10, 3);
    row->setSpacing(8);

    _left_spacer = new QWidget(this);
    _left_spacer->setObjectName(QStringLiteral("LeftSpacer"));
    // Each spacer takes the free width on its side. setup() shows just one of them, the left for
    // the player, and that one pushes the bubble to the other edge.
    _left_spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    _left_spacer->setMinimumWidth(0);
    row->addWidget(_left_spacer);

    _avatar = new RoundAvatar(this, AVATAR_SIDE);
    _avatar->setObjectName(QStringLiteral("AvatarWrap"));
    _avatar->set_mask_radius(AVATAR_RADIUS);
    _avatar->hide();
    row->addWidget(_avatar, 0, Qt::AlignTop);

    _column = new QWidget(this);
    _column->setObjectName(QStringLiteral("Bubble"));
    _column_layout = new QVBoxLayout(_column);
    _column_layout->setContentsMargins(0, 0, 0, 0);
    _column_layout->setSpacing(2);
    row->addWidget(_column, 0);

    _sender_label = LabelUtil::make(_column, QStringLiteral("SenderLabel"), QString(), 11, PhoneThemeUtil::COLOR_TEXT_SECONDARY);
    _sender_label->hide();
    _column_layout->addWidget(_sender_label);

    _panel = new QWidget(_column);
    _panel->setObjectName(QStringLiteral("Panel"));
    _panel->setAttribute(Qt::WA_StyledBackground, true);
    _panel->setMaximumWidth(MAX_PANEL_WIDTH + 40);
    _inner = new QVBoxLayout(_panel);
    _inner->setContentsMargins(12, 8, 12, 6);
    _inner->setSpacing(4);
    _column_layout->addWidget(_panel);

    _message = LabelUtil::make(_panel, QStringLiteral("MessageText"), QString(), 15);
    _message->setWordWrap(true);
    _inner->addWidget(_message);

    _picture = new MediaPicture(_panel);
    _picture->setObjectName(QStringLiteral("MediaTexture"));
    _picture->setMinimumSize(200, 140);
    _picture->setMaximumHeight(240);
    _picture->hide();
    _inner->addWidget(_picture);

    _time = LabelUtil::make(_panel, QStringLiteral("TimeLabel"), QString(), 10, ColorUtil::rgb(1.0, 1.0, 1.0, 0.55));
    _time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _time->hide();
    _inner->addWidget(_time);

    _right_spacer = new QWidget(this);
    _right_spacer->setObjectName(QStringLiteral("RightSpacer"));
    _right_spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    _right_spacer->setMinimumWidth(0);
    row->addWidget(_right_spacer);
}

ChatBubble::~ChatBubble() = default;

// Null or the current filter changes nothing, which also keeps the signals from being connected
// twice. An earlier filter keeps its connections, so hand one over before setup() makes the
// bubble's own.
void ChatBubble::use_gestures(GestureFilter* filter) {
    if (!filter || filter == _gestures) return;
    _gestures = filter;
    connect(filter, &GestureFilter::tapped, this, &ChatBubble::on_tapped);
    connect(filter, &GestureFilter::long_pressed, this, [this](QWidget* target, const QPoint&) { on_long_pressed(target); });
    GestureFilter::Options hold;
    hold.tap_distance = int(TAP_DRAG_THRESHOLD);
    hold.long_press_ms = LONG_PRESS_MS;
    filter->watch(this, hold);
    // show_media() normally registers the picture; this covers a filter that arrives when a
    // picture is already there.
    if (_picture->isVisible() || !_picture->pixmap().isNull()) {
        GestureFilter::Options tap = hold;
        tap.long_press_ms = 0;
        filter->watch(_picture, tap);
    }
}

GestureFilter* ChatBubble::gestures() {
    // _gestures is a QPointer, so a filter that has been destroyed reads as null and a new one is
    // fetched here.
    if (!_gestures) use_gestures(GestureFilter::of(this));
    return _gestures;
}

void ChatBubble::set_marks(const QString& node_id, int group_index, bool in_person) {
    // The in-person mark is taken only together with a node id. An empty id or a negative index
    // leaves the earlier marks as they were.
    if (!node_id.isEmpty()) {
        _node_id = node_id;
        _in_person = in_person;
        setProperty("node_id", node_id);
        setProperty("is_in_person", in_person);
    }
    if (group_index >= 0) {
        _group_index = group_index;
        setProperty("group_index", group_index);
    }
}

void ChatBubble::setup(const QString& sender, const QString& text, const QString& media, bool is_player,
                       const QString& text_color, const QString& timestamp, const QString& avatar_ref,
                       const QString& bubble_color, const QString& bubble_text_color) {
    // The fields come first because apply_panel(), apply_text_color() and show_media() read them.
    // A second call on the same bubble is possible, since each part below is set or hidden anew.
    _sender = sender;
    _text = text;
    _media = media;
    _is_player = is_player;
    _text_color_arg = text_color;
    gestures();

    // Side.
    _left_spacer->setVisible(is_player);
    _right_spacer->setVisible(!is_player);

    // Avatar.
    QPixmap avatar;
    if (!is_player && !avatar_ref.trimmed().isEmpty()) {
        const QImage image = AssetContent::load_texture(avatar_ref.trimmed());
        if (!image.isNull()) avatar = QPixmap::fromImage(image);
    }
    _avatar->set_pixmap(avatar);
    _avatar->setVisible(!avatar.isNull());

    apply_panel(bubble_color);

    // Sender label.
    const bool show_sender = !is_player && !sender.isEmpty() && sender != QLatin1String("player");
    if (show_sender) _sender_label->setText(sender.left(1).toUpper() + sender.mid(1));
    _sender_label->setVisible(show_sender);

    _message->setText(text);
    _message->setVisible(!text.isEmpty() || media.isEmpty());
    apply_text_color(bubble_text_color);

    // Width by characters (code points), enlarged with large text.
    const double f = UiTextScale::factor();
    const int n = int(text.toUcs4().size());
    // Each character counts as 11 pixels, within 120 to 360. At factor 1, 5 characters give 55 and
    // become 120, 20 give 220, and 50 give 550 and become 360.
    const int min_w = int(std::lround(std::min<double>(MAX_PANEL_WIDTH, std::max<double>(MIN_PANEL_WIDTH, n * PX_PER_CHARACTER * f))));
    _min_panel_width = min_w;
    // The upper bound grows with large text but does not shrink with small text: a factor of 1.5
    // gives 540, one of 0.8 stays at 360.
    _max_panel_width = std::max(min_w, int(std::lround(MAX_PANEL_WIDTH * std::max(1.0, f))));
    _panel->setMinimumWidth(min_w);
    _panel->setMaximumWidth(_max_panel_width);

    _time->setText(timestamp);
    _time->setVisible(!timestamp.isEmpty());

    show_media();
    UiTextScale::apply_to(this);
    _set_up = true;
}

// Starts from the bounds setup() stored and not from the panel's current ones, so a row that
// widens again gets its width back. A row of 320 with an avatar leaves 320 - 10 - 10 - 8 - 36 - 8
// = 248; a result below 60 is raised to 60.
void ChatBubble::fit_to_width(int row_width) {
    const QMargins m = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    int room = row_width - m.left() - m.right() - spacing;
    // isHidden() tells whether the avatar itself was hidden, so this works before the row is on
    // screen, where isVisible() would be false.
    if (!_avatar->isHidden()) room -= AVATAR_SIDE + spacing;
    room = std::max(60, room);
    _panel->setMinimumWidth(std::min(_min_panel_width, room));
    _panel->setMaximumWidth(std::min(_max_panel_width, room));
    _column->setMaximumWidth(room);
}

void ChatBubble::apply_panel(const QString& bubble_color) {
    QColor c;
    if (!valid_colour(bubble_color, &c)) c = _is_player ? player_blue() : other_slate();
    _panel_color = c;
    StyleBox box = StyleBox::of(c);
    box.set_radius_all(RADIUS);
    if (_is_player) box.radius_bottom_right = PLAYER_TAIL_RADIUS;
    box.set_margins_all(0);
    StyleSheet::set_panel(_panel, box);
}

void ChatBubble::apply_text_color(const QString& bubble_text_color) {
    QColor c;
    // Tries the bubble's text colour, then the one given to setup(), then the theme's; the second
    // is parsed only if the first fails.
    if (!valid_colour(bubble_text_color, &c) && !valid_colour(_text_color_arg, &c)) c = PhoneThemeUtil::COLOR_TEXT;
    _message_color = c;
    LabelUtil::set_colour(_message, c);
}

void ChatBubble::set_bubble_colors(const QString& bubble_color, const QString& bubble_text_color) {
    // Before setup() the side and the fallback text colour are not known yet.
    if (!_set_up) return;
    apply_panel(bubble_color);
    apply_text_color(bubble_text_color);
}

// Clears what an earlier setup() left, then shows at most one item: sound, picture, video tile or
// placeholder. An image that fails to load does not return early, so it can still reach the
// placeholder at the end.
void ChatBubble::show_media() {
    if (_audio_row) {
        DeferredFree::free_later(_audio_row);
        _audio_row = nullptr;
    }
    _picture->hide();
    _picture->set_pixmap(QPixmap());
    _picture->setProperty(VIDEO_PROPERTY, false);
    if (auto* old = _panel->findChild<QWidget*>(QString::fromLatin1(MediaPlaceholderUtil::PANEL_NAME),
                                                Qt::FindDirectChildrenOnly)) {
        old->hide();
    }
    if (_media.isEmpty()) return;

    if (AssetContent::is_audio(_media)) {
        QWidget* row = MediaBridge::create_audio_row(_panel, _media);
        row->setObjectName(QStringLiteral("InlineAudioPlayer"));
        // The row is taken out of any place it already has in the layout and put at the picture's
        // index, so that it sits between the text and the time.
        _inner->removeWidget(row);
        _inner->insertWidget(_inner->indexOf(_picture), row);
        _audio_row = row;
        return;
    }
    if (AssetContent::is_image(_media)) {
        const QImage image = AssetContent::load_texture(_media);
        if (!image.isNull()) {
            _picture->set_pixmap(QPixmap::fromImage(image));
            _picture->show();
            GestureFilter::Options tap;
            tap.tap_distance = int(TAP_DRAG_THRESHOLD);
            tap.long_press_ms = 0;
            gestures()->watch(_picture, tap);
            return;
        }
    }
    if (AssetContent::is_video(_media) && AssetContent::exists(_media)) {
        // A video shows as a dark tile with a play mark; a tap opens it in the viewer, which
        // plays it.
        _picture->set_pixmap(video_tile());
        _picture->setProperty(VIDEO_PROPERTY, true);
        _picture->show();
        GestureFilter::Options tap;
        tap.tap_distance = int(TAP_DRAG_THRESHOLD);
        tap.long_press_ms = 0;
        gestures()->watch(_picture, tap);
        return;
    }
    // A picture that does not load, a missing video, or a kind the bubble cannot show.
    MediaPlaceholderUtil::add_to(_panel, true)->show();
}

void ChatBubble::on_tapped(QWidget* target) {
    if (target != _picture || !_picture->isVisible() || _picture->pixmap().isNull()) return;
    MediaBridge::open_viewer(this, _media, QString(), QStringLiteral("messaging"));
}

void ChatBubble::on_long_pressed(QWidget* target) {
    if (target != this) return;
    const QString id = node_id();
    if (id.isEmpty()) return;
    emit long_pressed(id, group_index());
}

void ChatBubble::play_entrance(double pacing) {
    TransformEffect* fx = TransformEffect::of(this);
    fx->set_pivot(QPointF(0.0, 0.0));
    // An entrance still running is ended first, or two tweens would drive the same effect.
    if (_entrance) {
        _entrance->kill();
        _entrance->deleteLater();
        _entrance = nullptr;
    }
    // Without motion the end state is set directly, because a stopped entrance may have left the
    // bubble scaled or half transparent.
    if (!MotionPrefs::should_animate(QStringLiteral("fade"))) {
        fx->set_scale(QPointF(1.0, 1.0));
        fx->set_opacity(1.0);
        return;
    }
    // A pacing below 1 shortens the entrance: at 0.5 the player's bubble scales for 125 ms and
    // fades for 100 ms, another sender's does both for 150 ms. Values under 0.25 or over 1 are
    // held at those limits.
    const double k = std::clamp(pacing, 0.25, 1.0);
    auto* tween = new Tween(this);
    auto opacity = [fx](double v) { fx->set_opacity(v); };
    fx->set_opacity(0.0);
    if (_is_player) {
        fx->set_scale(QPointF(0.8, 0.8));
        tween->add(fx, ms(0.25 * k), 0.8, 1.0, Tween::Ease::BackOut, [fx](double v) { fx->set_scale(QPointF(v, v)); });
        tween->add(fx, ms(0.2 * k), 0.0, 1.0, Tween::Ease::SineOut, opacity);
    } else {
        fx->set_scale(QPointF(1.0, 1.5));
        tween->add(fx, ms(0.3 * k), 0.0, 1.0, Tween::Ease::CircOut, opacity);
        tween->add(fx, ms(0.3 * k), 1.5, 1.0, Tween::Ease::CircOut, [fx](double v) { fx->set_scale(QPointF(1.0, v)); });
    }
    _entrance = tween;
    tween->start();
}

void ChatBubble::set_rewind_tap_hint(bool active) {
    if (active) {
        if (!_hint) {
            _hint = LabelUtil::make(_column, QStringLiteral("RewindTapHint"), QString(), 11, hint_colour());
            _hint->setAlignment(Qt::AlignCenter);
            _hint->setWordWrap(true);
            _column_layout->addWidget(_hint);
            // setup() scales the labels that exist when it runs, so a hint made later is scaled
            // here.
            UiTextScale::apply_to(_hint);
        }
        I18n* i18n = Engine::i18n();
        // Read again each time the hint is turned on, so a changed language shows; without I18n
        // the key itself appears.
        _hint->setText(i18n ? i18n->t(QStringLiteral("messaging.rewind_tap_hint")) : QStringLiteral("messaging.rewind_tap_hint"));
        _hint->show();
    } else if (_hint) {
        _hint->hide();
    }
}
