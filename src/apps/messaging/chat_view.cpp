#include "apps/messaging/chat_view.h"

#include "apps/messaging/chat_bubble.h"
#include "apps/messaging/chat_row_list.h"
#include "apps/messaging/chat_rows.h"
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
using ChatLook::make_label;
using ChatLook::set_font_px;

namespace {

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

qint64 ChatView::now_ms() {
    Clock* clock = Engine::clock();
    return clock ? clock->now_ms() : 0;
}

bool ChatView::in_tree() const {
    if (_left) return false;
    const QWidget* top = window();
    return top && top->isVisible();
}

void ChatView::build() {
    build_header();

    _scroll = new ChatRowList(this);
    _scroll->setObjectName(QStringLiteral("MessageScroll"));
    _scroll->viewport()->setObjectName(QStringLiteral("MessageList"));
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setStyleSheet(QStringLiteral("QAbstractScrollArea#MessageScroll, QWidget#MessageList "
                                          "{ background: transparent; border: none; }"));
    UiIconsUtil::thin_scrollbar(_scroll);
    _scroll->set_builder([this](ChatRow& row, QWidget* parent) { return build_row(row, parent); });
    _scroll->set_estimator([this](const ChatRow& row, int width) { return estimate_row(row, width); });
    _scroll->set_fitter([](ChatRow& row, QWidget* widget, int width) {
        if (row.kind == ChatRow::Kind::BUBBLE) static_cast<ChatBubble*>(widget)->fit_to_width(width);
    });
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
    const json::object meta = dialogue_meta();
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
    if (rec::text(dialogue_meta(), "mode") == QLatin1String("in_person") || _current_character.isEmpty()) {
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
    _colour_cache.clear();
    if (rec::text(dialogue_meta(), "mode") == QLatin1String("in_person")) return;
    for (int i = 0; i < _scroll->count(); ++i) {
        ChatRow& row = _scroll->row_mut(i);
        if (row.kind != ChatRow::Kind::BUBBLE || row.in_person || row.sender != character_id) continue;
        QString text_color, avatar;
        bubble_colours_for(character_id, false, &text_color, &row.bubble_color, &row.bubble_text_color, &avatar);
        if (auto* bubble = qobject_cast<ChatBubble*>(row.widget)) bubble->set_bubble_colors(row.bubble_color, row.bubble_text_color);
    }
}

// ---- rows ----

QList<QWidget*> ChatView::rows() const { return _scroll->widgets(); }

QWidget* ChatView::message_list() const { return _scroll->viewport(); }

int ChatView::row_count() const { return _scroll->count(); }

const ChatRow& ChatView::row_at(int index) const { return _scroll->row(index); }

json::object ChatView::dialogue_meta() const {
    // The chat's own record is read in place; only a running dialogue's is copied.
    DialogueManager* dm = Engine::dialogue_manager();
    if ((dm && dm->has_active()) || _last_data.empty()) return rec::object(get_dialogue_data(), "meta");
    return rec::object(_last_data, "meta");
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
    ChatRow row;
    row.kind = ChatRow::Kind::BUBBLE;
    row.node_id = node_id;
    row.group_index = group_index;
    row.in_person = effective_mode == QLatin1String("in_person");
    row.sender = sender;
    row.text = text;
    row.media = media;
    row.is_player = sender == QLatin1String("player");
    row.timestamp = timestamp;
    // A rebuilt history looks the colours of each sender up once (it has thousands of bubbles
    // of two or three senders); a live bubble reads the settings as they are now.
    if (!_replaying) _colour_cache.clear();
    const QString key = sender + (row.in_person ? QStringLiteral("\n1") : QStringLiteral("\n0"));
    auto cached = _colour_cache.constFind(key);
    if (cached == _colour_cache.constEnd()) {
        QStringList c(4);
        bubble_colours_for(sender, row.in_person, &c[0], &c[1], &c[2], &c[3]);
        cached = _colour_cache.insert(key, c);
    }
    row.text_color = (*cached)[0];
    row.bubble_color = (*cached)[1];
    row.bubble_text_color = (*cached)[2];
    row.avatar = (*cached)[3];
    // History rows are built when they come near the viewport; a live one at once.
    auto* bubble = static_cast<ChatBubble*>(_scroll->append(std::move(row), !_replaying));
    if (bubble) bubble->play_entrance(pacing());
    return bubble;
}

ChatBubble* ChatView::add_local_player_bubble(const QString& text) {
    GameState* state = Engine::game_state();
    QString colour = state ? rec::text_of(state->get_variable(QString::fromLatin1(PLAYER_BUBBLE_KEY))) : QString();
    if (colour.isEmpty()) colour = QStringLiteral("#2673D9");
    ChatRow row;
    row.kind = ChatRow::Kind::BUBBLE;
    row.sender = QStringLiteral("player");
    row.text = text;
    row.is_player = true;
    row.text_color = QStringLiteral("#FFFFFF");
    row.bubble_color = colour;
    row.bubble_text_color = QStringLiteral("#FFFFFF");
    auto* bubble = static_cast<ChatBubble*>(_scroll->append(std::move(row), true));
    if (bubble) bubble->play_entrance(pacing());
    scroll_to_bottom();
    return bubble;
}

QWidget* ChatView::add_narration_block(const QString& node_id, const json::object& node) {
    ChatRow row;
    row.kind = ChatRow::Kind::NARRATION;
    row.node_id = node_id;
    row.node = node;
    auto* block = static_cast<NarrationBlock*>(_scroll->append(std::move(row), !_replaying));
    if (block && block->main_text() && typewriter_allowed()) start_typewriter(block->main_text());
    return block;
}

QWidget* ChatView::add_missed_call_row(const QString& node_id, const json::object& node) {
    ChatRow row;
    row.kind = ChatRow::Kind::MISSED_CALL;
    row.node_id = node_id;
    row.node = node;
    return _scroll->append(std::move(row), !_replaying);
}

QWidget* ChatView::add_vn_result_row(const QString& scene_id) {
    const json::object scene = VNContent::load_vn(scene_id);
    if (scene.empty()) return nullptr;
    ChatRow row;
    row.kind = ChatRow::Kind::VN_RESULT;
    row.node_id = QStringLiteral("vn:") + scene_id;
    row.scene_id = scene_id;
    row.node = scene;
    return _scroll->append(std::move(row), !_replaying);
}

QWidget* ChatView::append_end_label() {
    for (int i = _scroll->count() - 1; i >= 0; --i) {
        if (_scroll->row(i).kind == ChatRow::Kind::END) return _scroll->ensure_built(i);
    }
    ChatRow row;
    row.kind = ChatRow::Kind::END;
    return _scroll->append(std::move(row), true);
}

QWidget* ChatView::build_row(ChatRow& row, QWidget* parent) {
    switch (row.kind) {
    case ChatRow::Kind::BUBBLE: {
        auto* bubble = new ChatBubble(parent);
        bubble->use_gestures(_gestures);
        bubble->setup(row.sender, row.text, row.media, row.is_player, row.text_color, row.timestamp, row.avatar,
                      row.bubble_color, row.bubble_text_color);
        if (!row.node_id.isEmpty()) {
            bubble->setProperty("node_id", row.node_id);
            bubble->setProperty("is_in_person", row.in_person);
        }
        if (row.group_index >= 0) bubble->setProperty("group_index", row.group_index);
        if (row.hint) bubble->set_rewind_tap_hint(true);
        connect(bubble, &ChatBubble::long_pressed, this, &ChatView::on_bubble_long_pressed);
        return bubble;
    }
    case ChatRow::Kind::NARRATION: {
        auto* block = new NarrationBlock(row.node_id, row.node, _gestures, parent);
        connect(block, &NarrationBlock::link_requested, this, &ChatView::open_link);
        return block;
    }
    case ChatRow::Kind::MISSED_CALL: return new MissedCallRow(row.node_id, row.node, parent);
    case ChatRow::Kind::VN_RESULT: return new VnResultRow(row.scene_id, row.node, _gestures, parent);
    case ChatRow::Kind::END: {
        QLabel* label = make_label(parent, QStringLiteral("EndMessage"), 12, PhoneThemeUtil::COLOR_TEXT_MUTED);
        label->setText(I18n::translate(QStringLiteral("messaging.conversation_end")));
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(0, 10, 0, 10);
        UiTextScale::apply_to(label);
        return label;
    }
    case ChatRow::Kind::HINT: {
        QLabel* label = make_label(parent, QStringLiteral("RewindTapHint"), 11, ColorUtil::rgb(0.75, 0.85, 1.0, 0.9));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setText(I18n::translate(QStringLiteral("messaging.rewind_tap_hint")));
        UiTextScale::apply_to(label);
        return label;
    }
    case ChatRow::Kind::TYPING: return _typing;
    }
    return nullptr;
}

int ChatView::estimate_row(const ChatRow& row, int width) const {
    // A guess from the text's length until the row is built and measured.
    const double f = UiTextScale::factor();
    auto lines = [f](const QString& text, int text_width, double char_px) {
        const int per_line = std::max(6, int(text_width / (char_px * f)));
        int n = 0;
        qsizetype run = 0;
        for (const QChar c : text) {
            if (c == u'\n') {
                n += std::max<qsizetype>(1, (run + per_line - 1) / per_line);
                run = 0;
            } else {
                ++run;
            }
        }
        return n + int(std::max<qsizetype>(1, (run + per_line - 1) / per_line));
    };
    switch (row.kind) {
    case ChatRow::Kind::BUBBLE: {
        const int panel = std::min(ChatBubble::MAX_PANEL_WIDTH, std::max(80, width - 20 - 8 - ChatBubble::AVATAR_SIDE - 8));
        int h = 6 + 14 + lines(row.text, panel - 24, 8.0) * int(std::lround(19 * f));
        if (!row.timestamp.isEmpty()) h += int(std::lround(16 * f));
        if (!row.is_player && !row.sender.isEmpty()) h += int(std::lround(16 * f));
        if (!row.media.isEmpty()) h += 150;
        return h;
    }
    case ChatRow::Kind::NARRATION: {
        int h = 8 + 24 + lines(rec::raw_text(row.node, "text"), std::min(420, width - 24) - 32, 7.0) * int(std::lround(17 * f));
        if (!rec::raw_text(row.node, "media_path").isEmpty()) h += 170;
        return h + int(rec::array(row.node, "blocks").size()) * 40;
    }
    case ChatRow::Kind::VN_RESULT: return 120;
    default: return int(std::lround(40 * f));
    }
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
        _scroll->scroll_to_bottom();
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
