#include "apps/messaging/chat_view.h"

#include "apps/messaging/chat_bubble.h"
#include "apps/messaging/reveal_label.h"
#include "ui/round_avatar.h"
#include "content/asset_content.h"
#include "content/dialogue_content.h"
#include "content/vn_content.h"
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "engine/vn_manager.h"
#include "platform/clock.h"
#include "platform/color_util.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/gesture_filter.h"
#include "platform/widgets/picture_box.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/wait_animation.h"
#include "ui/bubble_color_modal.h"
#include "ui/external_links.h"
#include "ui/media_bridge.h"
#include "ui/media_placeholder_util.h"
#include "ui/motion_prefs.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_icons_util.h"
#include "ui/ui_text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSequentialAnimationGroup>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

using S = ControlLook::State;

namespace {

void set_font_px(QWidget* w, int px, bool bold = false) {
    QFont f = w->font();
    f.setPixelSize(px);
    f.setBold(bold);
    w->setFont(f);
}

QLabel* make_label(QWidget* parent, const QString& name, int px, const QColor& color) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    set_font_px(label, px);
    StyleSheet::apply(label, ControlLook().text(S::NORMAL, color));
    return label;
}

void style_header_button(QPushButton* button) {
    StyleBox flat = StyleBox::empty();
    flat.set_margins(6, 6, 4, 4);
    StyleBox down = flat;
    down.background = ColorUtil::rgb(1.0, 1.0, 1.0, 0.08);
    down.set_radius_all(8);
    StyleSheet::apply(button, ControlLook()
                                  .box({S::NORMAL, S::FOCUS, S::DISABLED}, flat)
                                  .box({S::HOVER, S::PRESSED}, down)
                                  .text({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, PhoneThemeUtil::COLOR_TEXT)
                                  .text(S::DISABLED, PhoneThemeUtil::COLOR_TEXT_MUTED));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    set_font_px(button, 16, true);
}

QWidget* centred_row(QWidget* panel, const QString& row_name) {
    auto* row = new QWidget();
    row->setObjectName(row_name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->addStretch(1);
    panel->setParent(row);
    layout->addWidget(panel);
    layout->addStretch(1);
    return row;
}

QWidget* dark_panel(const QString& name, int min_width, int radius = 14) {
    auto* panel = new QWidget();
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground, true);
    StyleBox box = StyleBox::of(ColorUtil::rgb(0.12, 0.12, 0.16, 0.92));
    box.set_radius_all(radius);
    box.set_border_all(1, ColorUtil::rgb(1.0, 1.0, 1.0, 0.08));
    box.set_margins_all(0);
    StyleSheet::set_panel(panel, box);
    if (min_width > 0) panel->setMinimumWidth(min_width);
    panel->setMaximumWidth(std::max(min_width, 420));
    return panel;
}

// The accent pill of the buttons inside rows (narration links, scene replays).
void style_row_button(QPushButton* button) {
    StyleBox pill = StyleBox::of(ColorUtil::with_alpha(PhoneThemeUtil::COLOR_ACCENT, 0.16));
    pill.set_radius_all(10);
    pill.set_border_all(1, ColorUtil::with_alpha(PhoneThemeUtil::COLOR_ACCENT, 0.6));
    pill.set_margins(12, 12, 6, 6);
    StyleBox pill_down = pill;
    pill_down.background = ColorUtil::with_alpha(PhoneThemeUtil::COLOR_ACCENT, 0.3);
    StyleSheet::apply(button, ControlLook()
                                  .box({S::NORMAL, S::FOCUS, S::DISABLED}, pill)
                                  .box({S::HOVER, S::PRESSED}, pill_down)
                                  .text({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, ColorUtil::rgb(0.72, 0.7, 1.0)));
    set_font_px(button, 13);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
}

QString capitalised(const QString& id) { return id.isEmpty() ? id : id.left(1).toUpper() + id.mid(1); }

}  // namespace

ChatView::ChatView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChatView"));
    setAttribute(Qt::WA_StyledBackground, true);
    StyleSheet::set_panel(this, StyleBox::of(PhoneThemeUtil::COLOR_BG_DEEP));
    build();
    connect_engine();
    refresh_texts();
    refresh_speed_button();
    refresh_step_back_button();
    _choices->hide();
    refresh_input_area();
}

ChatView::~ChatView() {
    _left = true;
    ++_generation;
}

bool ChatView::in_tree() const {
    if (_left) return false;
    const QWidget* top = window();
    return top && top->isVisible();
}

void ChatView::build() {
    build_header();

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("MessageScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea#MessageScroll, QWidget#qt_scrollarea_viewport, QWidget#MessageList "
                                          "{ background: transparent; border: none; }"));
    UiIconsUtil::thin_scrollbar(_scroll);
    _list = new QWidget();
    _list->setObjectName(QStringLiteral("MessageList"));
    _list->setAutoFillBackground(false);
    _list_layout = new QVBoxLayout(_list);
    _list_layout->setContentsMargins(0, 10, 0, 16);
    _list_layout->setSpacing(6);
    _list_layout->setAlignment(Qt::AlignTop);
    _scroll->setWidget(_list);
    AnchorSpec scroll_spec = AnchorSpec::full_rect();
    scroll_spec.offset_top = HEADER_HEIGHT;
    scroll_spec.offset_bottom = int(SCROLL_BOTTOM_NO_CHOICES);
    Anchors::set(_scroll, scroll_spec);

    // One gesture filter serves the conversation: taps, drags and the rows' long presses.
    _gestures = GestureFilter::of(this);
    GestureFilter::Options area;
    area.tap_distance = int(TAP_DRAG_THRESHOLD);
    area.long_press_ms = 0;
    _gestures->watch(_scroll->viewport(), area);
    connect(_gestures, &GestureFilter::tapped, this, &ChatView::on_gesture_tapped);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const QScrollBar* bar = _scroll->verticalScrollBar();
        _follow = bar->maximum() <= 0 || value >= bar->maximum() - bar->pageStep() - SCROLL_FOLLOW_DEADZONE;
    });

    _choices = new QWidget(this);
    _choices->setObjectName(QStringLiteral("ChoicesArea"));
    auto* choices_layout = new QVBoxLayout(_choices);
    choices_layout->setContentsMargins(16, 0, 16, 0);
    choices_layout->setSpacing(0);
    AnchorSpec choices_spec;
    choices_spec.left = 0.0;
    choices_spec.right = 1.0;
    choices_spec.top = 1.0;
    choices_spec.bottom = 1.0;
    choices_spec.offset_top = int(CHOICES_AREA_TOP_DEFAULT);
    choices_spec.offset_bottom = int(CHOICES_AREA_BOTTOM);
    Anchors::set(_choices, choices_spec);

    _input_area = new QWidget(this);
    _input_area->setObjectName(QStringLiteral("InputArea"));
    auto* input_row = new QHBoxLayout(_input_area);
    input_row->setContentsMargins(14, 6, 14, 6);
    input_row->setSpacing(8);
    _input = new QLineEdit(_input_area);
    _input->setObjectName(QStringLiteral("InputField"));
    UiIconsUtil::style_pill_input(_input);
    set_font_px(_input, 14);
    input_row->addWidget(_input, 1);
    _send = new QPushButton(_input_area);
    _send->setObjectName(QStringLiteral("SendBtn"));
    style_header_button(_send);
    UiIconsUtil::apply_button_icon(_send, QStringLiteral("send"), 18);
    PressFx::attach(_send);
    input_row->addWidget(_send);
    AnchorSpec input_spec;
    input_spec.right = 1.0;
    input_spec.top = 1.0;
    input_spec.bottom = 1.0;
    input_spec.offset_top = int(CHOICES_AREA_BOTTOM) + 2;
    input_spec.offset_bottom = -46;
    Anchors::set(_input_area, input_spec);
    connect(_send, &QPushButton::clicked, this, &ChatView::send_text);
    connect(_input, &QLineEdit::returnPressed, this, &ChatView::send_text);

    build_typing_indicator();
}

void ChatView::build_header() {
    _header = PhoneThemeUtil::make_header_bar(this, QStringLiteral("Header"), HEADER_HEIGHT);
    auto* row = new QHBoxLayout(_header);
    row->setContentsMargins(6, 6, 10, 6);
    row->setSpacing(6);

    _back = new QPushButton(_header);
    _back->setObjectName(QStringLiteral("BackBtn"));
    style_header_button(_back);
    UiIconsUtil::apply_button_icon(_back, QStringLiteral("chevron_left"), 20);
    PressFx::attach(_back, PressFx::ICON_PRESS_SCALE);
    row->addWidget(_back);
    connect(_back, &QPushButton::clicked, this, [this] { emit back_pressed(); });

    _avatar_area = new QWidget(_header);
    _avatar_area->setObjectName(QStringLiteral("AvatarArea"));
    _avatar_area->setFixedSize(44, 44);
    _avatar_area->setCursor(Qt::PointingHandCursor);
    _avatar = new RoundAvatar(_avatar_area, 44);
    _avatar->setObjectName(QStringLiteral("AvatarImage"));
    _avatar->set_mask_radius(0.5);
    _fallback_avatar = new QLabel(_avatar_area);
    _fallback_avatar->setObjectName(QStringLiteral("FallbackAvatar"));
    _fallback_avatar->setTextFormat(Qt::PlainText);
    _fallback_avatar->setAlignment(Qt::AlignCenter);
    _fallback_avatar->setFixedSize(44, 44);
    set_font_px(_fallback_avatar, 18, true);
    StyleBox disc = StyleBox::of(PhoneThemeUtil::COLOR_ACCENT_SOFT);
    disc.set_radius_all(22);
    disc.set_border_all(1, PhoneThemeUtil::COLOR_ACCENT);
    disc.set_margins_all(0);
    StyleSheet::replace(_fallback_avatar, ControlLook().box(S::NORMAL, disc).text(S::NORMAL, PhoneThemeUtil::COLOR_TEXT));
    _avatar->hide();
    _avatar_area->installEventFilter(this);
    _avatar->installEventFilter(this);
    _fallback_avatar->installEventFilter(this);
    row->addWidget(_avatar_area);

    _title = make_label(_header, QStringLiteral("Title"), 17, PhoneThemeUtil::COLOR_TEXT);
    set_font_px(_title, 17, true);
    _title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(_title, 1);

    _speed = new QPushButton(_header);
    _speed->setObjectName(QStringLiteral("SpeedBtn"));
    style_header_button(_speed);
    PressFx::attach(_speed);
    row->addWidget(_speed);
    connect(_speed, &QPushButton::clicked, this, [this] {
        GameState* state = Engine::game_state();
        if (!state) return;
        const QString now = rec::text_of(state->get_variable(QStringLiteral("settings:chat_speed"), "normal"));
        const QString next = now == QLatin1String("normal") ? QStringLiteral("fast")
                             : now == QLatin1String("fast") ? QStringLiteral("extra")
                                                             : QStringLiteral("normal");
        state->set_variable(QStringLiteral("settings:chat_speed"), json::value(rec::str(next)));
        refresh_speed_button();
    });

    _step_back = new QPushButton(_header);
    _step_back->setObjectName(QStringLiteral("StepBackBtn"));
    style_header_button(_step_back);
    _step_back->setText(QStringLiteral("↶"));
    PressFx::attach(_step_back);
    row->addWidget(_step_back);
    connect(_step_back, &QPushButton::clicked, this, &ChatView::step_back);

    _pause = new QPushButton(_header);
    _pause->setObjectName(QStringLiteral("PauseBtn"));
    style_header_button(_pause);
    UiIconsUtil::apply_button_icon(_pause, QStringLiteral("audio_pause"), 16);
    PressFx::attach(_pause);
    row->addWidget(_pause);
    connect(_pause, &QPushButton::clicked, this, &ChatView::toggle_pause);
}

void ChatView::build_typing_indicator() {
    _typing = new QWidget();
    _typing->setObjectName(QStringLiteral("TypingIndicator"));
    auto* row = new QHBoxLayout(_typing);
    row->setContentsMargins(10 + ChatBubble::AVATAR_SIDE + 8, 3, 10, 3);
    auto* panel = new QWidget(_typing);
    panel->setObjectName(QStringLiteral("TypingPanel"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    StyleBox box = StyleBox::of(ChatBubble::other_slate());
    box.set_radius_all(16);
    box.set_margins_all(0);
    StyleSheet::set_panel(panel, box);
    auto* dots = new QHBoxLayout(panel);
    dots->setContentsMargins(14, 12, 14, 12);
    dots->setSpacing(5);
    for (int i = 0; i < 3; ++i) {
        QWidget* dot = UiIconsUtil::make_typing_dot(6.0, 1.0);
        dot->setParent(panel);
        dots->addWidget(dot);
        TransformEffect* fx = TransformEffect::of(dot);
        fx->set_opacity(0.5);
        auto* loop = new QSequentialAnimationGroup(_typing);
        loop->setObjectName(QStringLiteral("TypingDotLoop"));
        if (i > 0) loop->addAnimation(new WaitAnimation(150 * i, loop));
        auto* up = new QPropertyAnimation(fx, "opacity", loop);
        up->setStartValue(0.3);
        up->setEndValue(1.0);
        up->setDuration(400);
        loop->addAnimation(up);
        auto* down = new QPropertyAnimation(fx, "opacity", loop);
        down->setStartValue(1.0);
        down->setEndValue(0.3);
        down->setDuration(400);
        loop->addAnimation(down);
        loop->setLoopCount(-1);
    }
    row->addWidget(panel);
    row->addStretch(1);
    _typing->hide();
    _typing->setParent(this);
    _typing->hide();
}

void ChatView::connect_engine() {
    if (DialogueManager* dm = Engine::dialogue_manager()) {
        connect(dm, &DialogueManager::message_shown, this, &ChatView::on_message_shown);
        connect(dm, &DialogueManager::narration_shown, this, &ChatView::on_narration_shown);
        connect(dm, &DialogueManager::missed_call_shown, this, &ChatView::on_missed_call_shown);
        connect(dm, &DialogueManager::vn_requested, this, &ChatView::on_vn_requested);
        connect(dm, &DialogueManager::choice_presented, this, &ChatView::on_choice_presented);
        connect(dm, &DialogueManager::dialogue_started, this, &ChatView::on_dialogue_started);
        connect(dm, &DialogueManager::dialogue_ended, this, &ChatView::on_dialogue_ended);
        connect(dm, &DialogueManager::checkpoint_reached, this, [this] { refresh_step_back_button(); });
    }
    if (I18n* i18n = Engine::i18n()) {
        connect(i18n, &I18n::language_changed, this, [this] {
            refresh_texts();
            refresh_speed_button();
            refresh_step_back_button();
        });
    }
    if (Clock* clock = Engine::clock()) connect(clock, &Clock::frame, this, &ChatView::on_frame);
}

void ChatView::refresh_texts() {
    _input->setPlaceholderText(I18n::translate(QStringLiteral("messaging.input_placeholder"), QStringLiteral("Escribe un mensaje...")));
}

void ChatView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    for (QWidget* w : {static_cast<QWidget*>(_header), static_cast<QWidget*>(_scroll), _choices, _input_area}) {
        Anchors::apply(w);
    }
}

void ChatView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layout_reply_area();
}

bool ChatView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == _avatar_area || watched == _avatar || watched == _fallback_avatar) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
            return false;
        }
        open_color_picker();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- header ----

void ChatView::rebuild_header() {
    const json::object data = get_dialogue_data();
    const json::object& meta = rec::object(data, "meta");
    ContentLoader* loader = Engine::content_loader();
    const json::object character =
        (loader && !_current_character.isEmpty()) ? loader->load_character(_current_character) : json::object();
    QString title = rec::text(meta, "title");
    if (title.isEmpty()) title = rec::text(character, "display_name");
    if (title.isEmpty()) title = capitalised(_current_character);
    _title->setText(title);

    QString avatar_ref = rec::text(meta, "chat_avatar");
    if (avatar_ref.isEmpty()) avatar_ref = rec::text(character, "avatar");
    const QImage image = avatar_ref.isEmpty() ? QImage() : AssetContent::load_texture(avatar_ref);
    _avatar->set_pixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    _avatar->setVisible(!image.isNull());
    _fallback_avatar->setText(title.isEmpty() ? QStringLiteral("?") : title.left(1).toUpper());
    _fallback_avatar->setVisible(image.isNull());
}

void ChatView::refresh_speed_button() {
    GameState* state = Engine::game_state();
    const QString speed = state ? rec::text_of(state->get_variable(QStringLiteral("settings:chat_speed"), "normal"))
                                : QStringLiteral("normal");
    QColor tint = PhoneThemeUtil::COLOR_TEXT;
    if (speed == QLatin1String("fast")) {
        _speed->setText(QStringLiteral("»»"));
    } else if (speed == QLatin1String("extra")) {
        _speed->setText(QStringLiteral("»»"));
        tint = ColorUtil::rgb(1.0, 0.84, 0.31);
    } else {
        _speed->setText(QStringLiteral("→"));
    }
    StyleSheet::apply(_speed, ControlLook().text({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, tint));
    _speed->setProperty("speed", speed);
}

void ChatView::open_color_picker() {
    const json::object data = get_dialogue_data();
    if (rec::text(rec::object(data, "meta"), "mode") == QLatin1String("in_person") || _current_character.isEmpty()) {
        return;
    }
    ContentLoader* loader = Engine::content_loader();
    const json::object character = loader ? loader->load_character(_current_character) : json::object();
    QString name = rec::text(character, "display_name");
    if (name.isEmpty()) name = capitalised(_current_character);
    GameState* state = Engine::game_state();
    const QString current = state ? rec::text_of(state->get_variable(QString::fromLatin1(CHAR_BUBBLE_PREFIX) + _current_character, ""))
                                  : QString();
    auto* modal = new BubbleColorModal(this);
    const QString character_id = _current_character;
    connect(modal, &BubbleColorModal::color_chosen, this, [this, character_id](const QString&) { recolor_character(character_id); });
    modal->open_modal(character_id, name, current);
}

// ---- colours ----

double ChatView::pacing() const {
    DialogueManager* dm = Engine::dialogue_manager();
    return std::clamp(dm ? dm->chat_speed_scale() : 1.0, 0.25, 1.0);
}

void ChatView::bubble_colours_for(const QString& sender, bool in_person, QString* text_color, QString* bubble_color,
                                  QString* bubble_text_color, QString* avatar) const {
    GameState* state = Engine::game_state();
    auto var_text = [state](const QString& key, const QString& fallback) {
        const QString v = state ? rec::text_of(state->get_variable(key)) : QString();
        return v.isEmpty() ? fallback : v;
    };
    if (sender == QLatin1String("player")) {
        *bubble_color = var_text(QString::fromLatin1(PLAYER_BUBBLE_KEY), QStringLiteral("#2673D9"));
        *text_color = QStringLiteral("#FFFFFF");
        return;
    }
    if (sender.isEmpty()) return;
    ContentLoader* loader = Engine::content_loader();
    const json::object character = loader ? loader->load_character(sender) : json::object();
    *avatar = rec::text(character, "avatar");
    if (in_person) {
        *text_color = rec::text(character, "text_color");
        *bubble_text_color = *text_color;
        *bubble_color = QStringLiteral("#0A0A0A");
        return;
    }
    const bool colours_on = state ? rec::truthy(state->get_variable(QStringLiteral("settings:bubble_colors"), true)) : true;
    if (!colours_on) return;
    const QString override_text = var_text(QString::fromLatin1(CHAR_BUBBLE_PREFIX) + sender, QString());
    QColor parsed;
    if (!override_text.isEmpty() && ColorUtil::try_parse(override_text, &parsed, false)) {
        *bubble_color = override_text;
        *bubble_text_color = QStringLiteral("#FFFFFF");
        return;
    }
    *bubble_color = rec::text(character, "bubble_color");
    *bubble_text_color = rec::text(character, "bubble_text_color");
}

void ChatView::recolor_character(const QString& character_id) {
    const json::object data = get_dialogue_data();
    if (rec::text(rec::object(data, "meta"), "mode") == QLatin1String("in_person")) return;
    for (QWidget* row : rows()) {
        auto* bubble = qobject_cast<ChatBubble*>(row);
        if (!bubble || bubble->property("is_in_person").toBool() || bubble->sender() != character_id) continue;
        QString text_color, bubble_color, bubble_text_color, avatar;
        bubble_colours_for(character_id, false, &text_color, &bubble_color, &bubble_text_color, &avatar);
        bubble->set_bubble_colors(bubble_color, bubble_text_color);
    }
}

// ---- rows ----

QList<QWidget*> ChatView::rows() const {
    QList<QWidget*> out;
    for (int i = 0; i < _list_layout->count(); ++i) {
        if (QWidget* w = _list_layout->itemAt(i)->widget()) out << w;
    }
    return out;
}

void ChatView::append_row(QWidget* row) {
    // The typing indicator stays the last row while it shows.
    const int typing_at = _list_layout->indexOf(_typing);
    if (typing_at >= 0) {
        _list_layout->insertWidget(typing_at, row);
    } else {
        _list_layout->addWidget(row);
    }
    row->show();
}

void ChatView::insert_row_after(QWidget* anchor, QWidget* row) {
    const int at = _list_layout->indexOf(anchor);
    if (at < 0) {
        append_row(row);
        return;
    }
    _list_layout->insertWidget(at + 1, row);
    row->show();
}

json::object ChatView::get_dialogue_data() const {
    DialogueManager* dm = Engine::dialogue_manager();
    if (dm && dm->has_active()) {
        json::object running = dm->get_active_dialogue_data();
        if (!running.empty()) return running;
    }
    if (!_last_data.empty()) return _last_data;
    ContentLoader* loader = Engine::content_loader();
    GameState* state = Engine::game_state();
    if (!loader || _current_dialogue_id.isEmpty()) return {};
    return loader->load_dialogue(_current_dialogue_id, state ? state->current_protagonist_id : QString());
}

ChatBubble* ChatView::add_message_bubble(const QString& node_id, const QString& sender, const QString& text,
                                         const QString& media, int group_index, const QString& timestamp,
                                         const QString& mode) {
    QString effective_mode = mode;
    if (effective_mode.isEmpty()) effective_mode = rec::text(rec::object(_last_data, "meta"), "mode");
    const bool in_person = effective_mode == QLatin1String("in_person");
    const bool is_player = sender == QLatin1String("player");
    QString text_color, bubble_color, bubble_text_color, avatar;
    bubble_colours_for(sender, in_person, &text_color, &bubble_color, &bubble_text_color, &avatar);

    auto* bubble = new ChatBubble(_list);
    bubble->use_gestures(_gestures);
    bubble->setup(sender, text, media, is_player, text_color, timestamp, avatar, bubble_color, bubble_text_color);
    bubble->setProperty("node_id", node_id);
    bubble->setProperty("is_in_person", in_person);
    if (group_index >= 0) bubble->setProperty("group_index", group_index);
    connect(bubble, &ChatBubble::long_pressed, this, &ChatView::on_bubble_long_pressed);
    append_row(bubble);
    if (!_replaying) bubble->play_entrance(pacing());
    return bubble;
}

ChatBubble* ChatView::add_local_player_bubble(const QString& text) {
    GameState* state = Engine::game_state();
    QString colour = state ? rec::text_of(state->get_variable(QString::fromLatin1(PLAYER_BUBBLE_KEY))) : QString();
    if (colour.isEmpty()) colour = QStringLiteral("#2673D9");
    auto* bubble = new ChatBubble(_list);
    bubble->use_gestures(_gestures);
    bubble->setup(QStringLiteral("player"), text, QString(), true, QStringLiteral("#FFFFFF"), QString(), QString(),
                  colour, QStringLiteral("#FFFFFF"));
    append_row(bubble);
    bubble->play_entrance(pacing());
    scroll_to_bottom();
    return bubble;
}

QWidget* ChatView::add_narration_block(const QString& node_id, const json::object& node) {
    QWidget* panel = dark_panel(QStringLiteral("NarrationPanel"), 280);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(16, 12, 16, 12);
    box->setSpacing(8);

    const QString text = rec::raw_text(node, "text").trimmed().isEmpty() ? QString() : rec::raw_text(node, "text");
    RevealLabel* main_text = nullptr;
    if (!text.isEmpty()) {
        main_text = new RevealLabel(panel);
        main_text->setObjectName(QStringLiteral("NarrationText"));
        main_text->setAlignment(Qt::AlignCenter);
        set_font_px(main_text, 13);
        StyleSheet::apply(main_text, ControlLook().text(S::NORMAL, ColorUtil::rgb(0.86, 0.86, 0.92)));
        main_text->set_full_text(text);
        box->addWidget(main_text);
    }

    GestureFilter::Options tap;
    tap.tap_distance = int(TAP_DRAG_THRESHOLD);
    tap.long_press_ms = 0;
    auto make_tappable = [this, tap](QWidget* picture, const QString& ref, const QString& caption) {
        picture->setProperty(ChatBubble::PICTURE_PROPERTY, true);
        picture->setProperty("media_ref", ref);
        picture->setProperty("media_caption", caption);
        _gestures->watch(picture, tap);
    };

    const int before = box->count();
    MediaPlaceholderUtil::append_narration_media(panel, node);
    const QString media_path = rec::raw_text(node, "media_path");
    if (box->count() > before && !media_path.isEmpty() && AssetContent::exists(media_path) && AssetContent::is_image(media_path)) {
        QWidget* added = box->itemAt(box->count() - 1)->widget();
        if (added && added->property(MediaPlaceholderUtil::PICTURE_PROPERTY).toBool()) make_tappable(added, media_path, QString());
    }

    for (const json::value& v : rec::array(node, "blocks")) {
        if (!v.is_object()) continue;
        const json::object& block = v.get_object();
        const QString type = rec::text(block, "type", QStringLiteral("text"));
        const QString path = rec::raw_text(block, "media_path").trimmed();
        if (type == QLatin1String("audio") || (type == QLatin1String("image") && !path.isEmpty() && AssetContent::is_audio(path))) {
            if (!path.isEmpty()) MediaBridge::create_audio_row(panel, path);
            continue;
        }
        if (type == QLatin1String("image")) {
            const QString caption = rec::text(block, "caption");
            const QImage image = (!path.isEmpty() && AssetContent::exists(path)) ? AssetContent::load_texture(path) : QImage();
            if (!image.isNull()) {
                auto* picture = new PictureBox(panel);
                picture->setObjectName(QStringLiteral("BlockImage"));
                picture->setMinimumSize(260, 140);
                picture->setMaximumHeight(220);
                picture->set_pixmap(QPixmap::fromImage(image));
                box->addWidget(picture);
                make_tappable(picture, path, caption);
            }
            if (!caption.isEmpty()) {
                QLabel* label = make_label(panel, QStringLiteral("BlockCaption"), 11, PhoneThemeUtil::COLOR_TEXT_SECONDARY);
                label->setText(caption);
                label->setAlignment(Qt::AlignCenter);
                label->setWordWrap(true);
                box->addWidget(label);
            }
            continue;
        }
        const QString block_text = rec::raw_text(block, "text");
        if (block_text.trimmed().isEmpty()) continue;
        QLabel* label = make_label(panel, QStringLiteral("BlockText"), 12, ColorUtil::rgb(0.86, 0.86, 0.92));
        label->setText(block_text);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        box->addWidget(label);
    }

    const QString link = rec::text(node, "link_url");
    if (!link.isEmpty()) {
        auto* button = new QPushButton(panel);
        button->setObjectName(QStringLiteral("LinkButton"));
        const QString label = rec::text(node, "link_label");
        button->setText(label.isEmpty() ? link : label);
        style_row_button(button);
        QString address = link;
        if (!address.contains(QStringLiteral("://"))) address = QStringLiteral("https://") + address;
        button->setProperty("link_address", address);
        connect(button, &QPushButton::clicked, this, [this, address] { open_link(address); });
        box->addWidget(button, 0, Qt::AlignHCenter);
    }

    QWidget* row = centred_row(panel, QStringLiteral("NarrationBlock"));
    row->setProperty("node_id", node_id);
    row->setProperty("row_kind", QStringLiteral("narration"));
    append_row(row);
    UiTextScale::apply_to(row);
    if (main_text && typewriter_allowed()) start_typewriter(main_text);
    return row;
}

QWidget* ChatView::add_missed_call_row(const QString& node_id, const json::object& node) {
    auto* pill = new QWidget();
    pill->setObjectName(QStringLiteral("MissedCallPill"));
    pill->setAttribute(Qt::WA_StyledBackground, true);
    StyleBox box = StyleBox::of(ColorUtil::rgb(0.45, 0.1, 0.12, 0.35));
    box.set_radius_all(16);
    box.set_border_all(1, ColorUtil::rgb(0.95, 0.35, 0.35, 0.45));
    box.set_margins_all(0);
    StyleSheet::set_panel(pill, box);
    auto* column = new QVBoxLayout(pill);
    column->setContentsMargins(16, 7, 16, 7);
    column->setSpacing(2);
    auto* line = new QHBoxLayout();
    line->setSpacing(6);
    QWidget* icon = UiIconsUtil::make_icon_rect(QStringLiteral("phone_missed"), 16, true);
    icon->setParent(pill);
    line->addStretch(1);
    line->addWidget(icon, 0, Qt::AlignVCenter);
    const bool outgoing = rec::text(node, "direction") == QLatin1String("out");
    QString label = outgoing ? I18n::translate(QStringLiteral("missed_call.label_out"), QStringLiteral("Llamada perdida"))
                             : I18n::translate(QStringLiteral("missed_call.label"), QStringLiteral("Llamada perdida"));
    const int count = std::max<int>(1, int(rec::integer(node, "count", 1)));
    if (count > 1) label += QString::asprintf(" (%d)", count);
    QLabel* text = make_label(pill, QStringLiteral("MissedCallLabel"), 13, ColorUtil::rgb(1.0, 0.62, 0.6));
    text->setText(label);
    line->addWidget(text, 0, Qt::AlignVCenter);
    line->addStretch(1);
    column->addLayout(line);

    QStringList parts;
    const QString sender = rec::text(node, "sender");
    if (!sender.isEmpty() && sender != QLatin1String("player")) {
        ContentLoader* loader = Engine::content_loader();
        const QString name = loader ? rec::text(loader->load_character(sender), "display_name") : QString();
        parts << (name.isEmpty() ? sender : name);
    }
    const QString stamp = rec::text(node, "timestamp");
    if (!stamp.isEmpty()) parts << stamp;
    if (!parts.isEmpty()) {
        QLabel* sub = make_label(pill, QStringLiteral("MissedCallDetail"), 11, PhoneThemeUtil::COLOR_TEXT_SECONDARY);
        sub->setText(parts.join(QStringLiteral(" · ")));
        sub->setAlignment(Qt::AlignCenter);
        column->addWidget(sub);
    }
    QWidget* row = centred_row(pill, QStringLiteral("MissedCallRow"));
    row->setProperty("node_id", node_id);
    row->setProperty("row_kind", QStringLiteral("missed_call"));
    append_row(row);
    UiTextScale::apply_to(row);
    return row;
}

QWidget* ChatView::add_vn_result_row(const QString& scene_id) {
    const json::object scene = VNContent::load_vn(scene_id);
    if (scene.empty()) return nullptr;
    QWidget* panel = dark_panel(QStringLiteral("VNResultPanel"), 280);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(16, 12, 16, 12);
    box->setSpacing(8);
    const QString title = VNContent::title(scene);
    QLabel* heading = make_label(panel, QStringLiteral("VNTitle"), 14, PhoneThemeUtil::COLOR_TEXT);
    set_font_px(heading, 14, true);
    heading->setText(QStringLiteral("🎬 ") + title);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    box->addWidget(heading);
    const QString poster = VNContent::poster_ref(scene);
    const QImage image = poster.isEmpty() ? QImage() : AssetContent::load_texture(poster);
    if (!image.isNull()) {
        auto* picture = new PictureBox(panel);
        picture->setObjectName(QStringLiteral("VNPoster"));
        picture->setMinimumSize(240, 135);
        picture->setMaximumHeight(200);
        picture->set_pixmap(QPixmap::fromImage(image));
        picture->setProperty(ChatBubble::PICTURE_PROPERTY, true);
        picture->setProperty("media_ref", poster);
        picture->setProperty("media_caption", title);
        GestureFilter::Options tap;
        tap.tap_distance = int(TAP_DRAG_THRESHOLD);
        tap.long_press_ms = 0;
        _gestures->watch(picture, tap);
        box->addWidget(picture);
    }
    auto* replay = new QPushButton(panel);
    replay->setObjectName(QStringLiteral("VNReplayBtn"));
    replay->setText(I18n::translate(QStringLiteral("vn.replay"), QStringLiteral("▶ Ver de nuevo")));
    style_row_button(replay);
    connect(replay, &QPushButton::clicked, this, [scene_id] {
        json::object context;
        context["source"] = "chat_replay";
        if (VNManager* vn = Engine::vn_manager()) vn->play(scene_id, context);
    });
    box->addWidget(replay, 0, Qt::AlignHCenter);
    QWidget* row = centred_row(panel, QStringLiteral("VNResultRow"));
    row->setProperty("node_id", QStringLiteral("vn:") + scene_id);
    row->setProperty("row_kind", QStringLiteral("vn"));
    append_row(row);
    UiTextScale::apply_to(row);
    return row;
}

QWidget* ChatView::append_end_label() {
    if (auto* existing = _list->findChild<QWidget*>(QStringLiteral("EndMessage"), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    QLabel* label = make_label(_list, QStringLiteral("EndMessage"), 12, PhoneThemeUtil::COLOR_TEXT_MUTED);
    label->setText(I18n::translate(QStringLiteral("messaging.conversation_end")));
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 10, 0, 10);
    append_row(label);
    UiTextScale::apply_to(label);
    return label;
}

void ChatView::open_link(const QString& address) {
    if (!ExternalLinks::is_openable(address)) {
        qWarning("CHAT: link not opened, only http and https: %s", qUtf8Printable(address));
        return;
    }
    ExternalLinks::open(address);
}

// ---- scrolling ----

void ChatView::scroll_to_bottom() {
    if (!in_tree()) return;
    Clock* clock = Engine::clock();
    auto go = [this] {
        if (!in_tree()) return;
        _list->adjustSize();
        QScrollBar* bar = _scroll->verticalScrollBar();
        bar->setValue(bar->maximum());
    };
    if (!clock) {
        go();
        return;
    }
    clock->next_frame(this, go);
}

void ChatView::scroll_to_bottom_if_following() {
    if (_follow) scroll_to_bottom();
}

void ChatView::on_gesture_tapped(QWidget* target) {
    if (target && target->property(ChatBubble::PICTURE_PROPERTY).toBool()) {
        // A bubble's picture opens its viewer itself; those of the other rows open here.
        if (target->objectName() == QLatin1String("MediaTexture")) return;
        MediaBridge::open_viewer(this, target->property("media_ref").toString(),
                                 target->property("media_caption").toString(), QStringLiteral("messaging"));
        return;
    }
    handle_tap();
}
