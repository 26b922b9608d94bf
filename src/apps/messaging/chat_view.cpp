/*
 * Shows one conversation and ties its parts together: header, row list, reply panel, input bar,
 * presenter and rewind are made in build(), joined by signals, and reached from outside through
 * forwarding methods. Opening a chat goes through prepare(), which binds the view to a dialogue
 * and empties it, and then either starts the dialogue or replays its played nodes as rows and
 * resumes it live. From there the dialogue manager's signals drive the screen, and taps and picked
 * replies go back to the manager. _current_dialogue_id decides which events concern this view,
 * _last_data keeps the record on show, and _replaying separates history rows from live ones.
 * Whether a reply box is open decides if the replies or the input bar take the bottom of the
 * screen.
 */
#include "apps/messaging/chat_view.h"

#include "apps/messaging/chat_bubble.h"
#include "apps/messaging/chat_dialogue.h"
#include "apps/messaging/chat_header.h"
#include "apps/messaging/chat_history.h"
#include "apps/messaging/chat_input_bar.h"
#include "apps/messaging/chat_presenter.h"
#include "apps/messaging/chat_reply_panel.h"
#include "apps/messaging/chat_rewind.h"
#include "apps/messaging/chat_row_factory.h"
#include "apps/messaging/chat_row_list.h"
#include "apps/messaging/chat_rows.h"
#include "apps/messaging/typing_indicator.h"
#include "content/asset_content.h"
#include "content/dialogue_content.h"
#include "content/vn_content.h"
#include "core/chat_time_stamps.h"
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "platform/clock.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/gesture_filter.h"
#include "platform/widgets/style_sheet.h"
#include "ui/bubble_color_modal.h"
#include "ui/external_links.h"
#include "ui/media_bridge.h"
#include "ui/media_picture.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_icons_util.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

// Changes the first character alone, so "mira_b" becomes "Mira_b"; an empty id stays empty. It is
// the last resort for a contact who has no title or display name.
QString capitalised(const QString& id) { return id.isEmpty() ? id : id.left(1).toUpper() + id.mid(1); }

// The walk starts at the parent, so a bubble does not count as lying in itself.
bool in_bubble(const QWidget* widget) {
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const ChatBubble*>(w)) return true;
    }
    return false;
}

}  // namespace

// build() has to come first: the calls after it, and the slots connect_engine() hooks up, use the
// parts it makes.
ChatView::ChatView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChatView"));
    setAttribute(Qt::WA_StyledBackground, true);
    StyleSheet::set_panel(this, StyleBox::of(PhoneThemeUtil::COLOR_BG_DEEP));
    build();
    connect_engine();
    _input_bar->retranslate();
    refresh_speed_button();
    refresh_step_back_button();
    _replies->hide();
    refresh_input_area();
}

ChatView::~ChatView() {
    // Set before the presenter lets go, so that in_tree() already answers false for anything that
    // still calls back into the view.
    _left = true;
    _presenter->abandon();
}

// Asks whether the window is visible, not the view itself: a view hidden inside a shown window
// still counts. The handlers that need the view itself on screen test isVisible() instead.
bool ChatView::in_tree() const {
    if (_left) return false;
    const QWidget* top = window();
    return top && top->isVisible();
}

// The order of creation matters, because later parts are handed earlier ones: the row factory
// needs the gesture filter and the typing indicator, the presenter needs the list, and the rewind
// needs the list, the presenter, the header and the filter.
void ChatView::build() {
    _header = new ChatHeader(this, HEADER_HEIGHT);
    connect(_header, &ChatHeader::back_pressed, this, &ChatView::back_pressed);
    connect(_header, &ChatHeader::step_back_pressed, this, &ChatView::step_back);
    connect(_header, &ChatHeader::pause_pressed, this, &ChatView::toggle_pause);
    connect(_header, &ChatHeader::avatar_pressed, this, &ChatView::open_color_picker);

    _scroll = new ChatRowList(this);
    _scroll->setObjectName(QStringLiteral("MessageScroll"));
    _scroll->viewport()->setObjectName(QStringLiteral("MessageList"));
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setStyleSheet(QStringLiteral("QAbstractScrollArea#MessageScroll, QWidget#MessageList "
                                          "{ background: transparent; border: none; }"));
    UiIconsUtil::thin_scrollbar(_scroll);
    AnchorSpec scroll_spec = AnchorSpec::full_rect();
    scroll_spec.offset_top = HEADER_HEIGHT;
    // This lower edge is a starting value; layout_reply_area() moves it whenever the reply area
    // changes.
    scroll_spec.offset_bottom = int(SCROLL_BOTTOM_NO_CHOICES);
    Anchors::set(_scroll, scroll_spec);

    // One gesture filter serves the conversation: taps, drags and the rows' long presses.
    _gestures = GestureFilter::of(this);
    GestureFilter::Options area;
    area.tap_distance = int(TAP_DRAG_THRESHOLD);
    area.long_press_ms = 0;
    _gestures->watch(_scroll->viewport(), area);
    connect(_gestures, &GestureFilter::tapped, this, &ChatView::on_gesture_tapped);
    // _follow is worked out again whenever the scroll value changes, and
    // scroll_to_bottom_if_following() reads it later. A list too short to scroll, with a maximum
    // of 0, counts as followed.
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const QScrollBar* bar = _scroll->verticalScrollBar();
        _follow = bar->maximum() <= 0 || value >= bar->maximum() - bar->pageStep() - SCROLL_FOLLOW_DEADZONE;
    });

    _replies = new ChatReplyPanel(this);
    AnchorSpec choices_spec;
    choices_spec.left = 0.0;
    choices_spec.right = 1.0;
    // With top and bottom both at 1.0, the two offsets are measured from the view's bottom edge,
    // so the panel keeps its place there when the view grows taller.
    choices_spec.top = 1.0;
    choices_spec.bottom = 1.0;
    choices_spec.offset_top = int(CHOICES_AREA_TOP_DEFAULT);
    choices_spec.offset_bottom = int(CHOICES_AREA_BOTTOM);
    Anchors::set(_replies, choices_spec);
    connect(_replies, &ChatReplyPanel::reply_pressed, this, &ChatView::pick_reply);

    _input_bar = new ChatInputBar(this);
    AnchorSpec input_spec;
    input_spec.right = 1.0;
    input_spec.top = 1.0;
    input_spec.bottom = 1.0;
    input_spec.offset_top = int(CHOICES_AREA_BOTTOM) + 2;
    input_spec.offset_bottom = -46;
    Anchors::set(_input_bar, input_spec);
    // Typed text becomes a bubble on the screen and nothing more here: it is not passed to the
    // dialogue manager and chooses no reply.
    connect(_input_bar, &ChatInputBar::text_sent, this, &ChatView::add_local_player_bubble);

    _typing = new TypingIndicator(this);
    _factory = new ChatRowFactory(_gestures, _typing, this);
    connect(_factory, &ChatRowFactory::link_requested, this, &ChatView::open_link);
    // The list holds rows as plain data and turns to the factory through these hooks: the first
    // makes a row's widget, the second estimates a row from its data and a width, without needing
    // its widget.
    _scroll->set_builder([this](ChatRow& row, QWidget* parent) { return _factory->build(row, parent); });
    _scroll->set_estimator([this](const ChatRow& row, int width) { return _factory->estimate(row, width); });
    _scroll->set_fitter(&ChatRowFactory::fit);

    _presenter = new ChatPresenter(*this, _scroll, _typing);
    connect(_presenter, &ChatPresenter::pause_changed, _header, &ChatHeader::show_paused);
    _rewind = new ChatRewind(*this, _scroll, _presenter, _header, _gestures);
    connect(_factory, &ChatRowFactory::bubble_long_pressed, _rewind, &ChatRewind::confirm_rewind);
}

// Called from the constructor, so the dialogue manager and the translations must exist by then; a
// service that is null at that moment is left unconnected.
void ChatView::connect_engine() {
    if (DialogueManager* dm = Engine::dialogue_manager()) {
        connect(dm, &DialogueManager::choice_presented, this, &ChatView::on_choice_presented);
        connect(dm, &DialogueManager::dialogue_started, this, &ChatView::on_dialogue_started);
        connect(dm, &DialogueManager::dialogue_ended, this, &ChatView::on_dialogue_ended);
    }
    if (I18n* i18n = Engine::i18n()) {
        // The texts set by these three calls are refreshed on the spot; the rows already in the
        // list are left as they are.
        connect(i18n, &I18n::language_changed, this, [this] {
            _input_bar->retranslate();
            refresh_speed_button();
            refresh_step_back_button();
        });
    }
}

void ChatView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    for (QWidget* w : {_header->bar(), static_cast<QWidget*>(_scroll), static_cast<QWidget*>(_replies),
                       static_cast<QWidget*>(_input_bar)}) {
        Anchors::apply(w);
    }
}

void ChatView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The height of the reply area depends on the width, so a resize has to work out its top, and
    // with it the list's lower edge, again.
    layout_reply_area();
}

// ---- the parts' controls and state ----

bool ChatView::is_restarting() const { return _rewind->is_restarting(); }
QString ChatView::preview_node() const { return _rewind->preview_node(); }
int ChatView::preview_group_index() const { return _rewind->preview_group_index(); }
double ChatView::rewind_safety_elapsed() const { return _rewind->safety_elapsed(); }
void ChatView::restart_at_node(const QString& node_id, int group_index) { _rewind->restart_at_node(node_id, group_index); }
void ChatView::resume_at_node(const QString& node_id, int group_index) { _rewind->resume_at_node(node_id, group_index); }
void ChatView::step_back() { _rewind->step_back(); }
void ChatView::commit_or_continue() { _rewind->commit_or_continue(); }
void ChatView::refresh_step_back_button() { _rewind->refresh_step_back(); }

void ChatView::toggle_pause() { _presenter->toggle_pause(); }
bool ChatView::is_paused() const { return _presenter->is_paused(); }
bool ChatView::is_presenting() const { return _presenter->is_presenting(); }
int ChatView::queued_count() const { return _presenter->queued_count(); }
bool ChatView::typing_visible() const { return _presenter->typing_visible(); }
bool ChatView::typewriter_running() const { return _presenter->typewriter_running(); }
void ChatView::stop_typewriter() { _presenter->stop_typewriter(); }

QWidget* ChatView::reply_box() const { return _replies->reply_box(); }
QString ChatView::reply_type() const { return _replies->reply_type(); }
QWidget* ChatView::unlock_hint_popup() const { return _replies->unlock_hint_popup(); }
void ChatView::send_text() { _input_bar->send(); }

QWidget* ChatView::typing_indicator() const { return _typing; }
QWidget* ChatView::choices_area() const { return _replies; }
QWidget* ChatView::input_area() const { return _input_bar; }
QLineEdit* ChatView::input_field() const { return _input_bar->field(); }
QPushButton* ChatView::send_button() const { return _input_bar->send_button(); }
QPushButton* ChatView::back_button() const { return _header->back_button(); }
QPushButton* ChatView::speed_button() const { return _header->speed_button(); }
QPushButton* ChatView::step_back_button() const { return _header->step_back_button(); }
QPushButton* ChatView::pause_button() const { return _header->pause_button(); }
QLabel* ChatView::title_label() const { return _header->title_label(); }
RoundAvatar* ChatView::avatar_image() const { return _header->avatar_image(); }
QLabel* ChatView::fallback_avatar() const { return _header->fallback_avatar(); }
QWidget* ChatView::avatar_area() const { return _header->avatar_area(); }
void ChatView::refresh_speed_button() { _header->refresh_speed(); }

// ---- header ----

void ChatView::rebuild_header() {
    const json::object meta = dialogue_meta();
    ContentLoader* loader = Engine::content_loader();
    // The character record supplies whatever the dialogue's meta leaves out. Without a loader or a
    // contact it is an empty object, and the lookups below fall through to their next source.
    const json::object character =
        (loader && !_current_character.isEmpty()) ? loader->load_character(_current_character) : json::object();
    // Three sources in order: the title in the meta, the character's display name, the capitalised
    // id. A contact "mira" with neither of the first two is shown as "Mira".
    QString title = rec::text(meta, "title");
    if (title.isEmpty()) title = rec::text(character, "display_name");
    if (title.isEmpty()) title = capitalised(_current_character);
    QString avatar_ref = rec::text(meta, "chat_avatar");
    if (avatar_ref.isEmpty()) avatar_ref = rec::text(character, "avatar");
    // With no avatar named in either place, the header is given a null image instead of a load
    // with an empty reference.
    _header->show_contact(title, avatar_ref.isEmpty() ? QImage() : AssetContent::load_texture(avatar_ref));
}

void ChatView::open_color_picker() {
    // The colour belongs to one character's chat bubbles, so there is nothing to pick without a
    // contact or in an in-person dialogue, whose rows recolor_character() leaves alone as well.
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
    // Copied for the handler, since _current_character may name someone else by the time a colour
    // is chosen.
    const QString character_id = _current_character;
    connect(modal, &BubbleColorModal::color_chosen, this, [this, character_id](const QString&) { recolor_character(character_id); });
    modal->open_modal(character_id, name, current);
}

void ChatView::recolor_character(const QString& character_id) {
    // Emptied before the early return below, so rows added later look their colours up afresh even
    // when no row on show is changed.
    _colours.clear();
    if (rec::text(dialogue_meta(), "mode") == QLatin1String("in_person")) return;
    const BubbleColours::Set colours = BubbleColours::of(character_id, false);
    // Walks over rows as data, built or not. A row without a widget only has its stored colours
    // changed and is built with them later; a built bubble also has to be told directly.
    for (int i = 0; i < _scroll->count(); ++i) {
        ChatRow& row = _scroll->row_mut(i);
        if (row.kind != ChatRow::Kind::BUBBLE || row.in_person || row.sender != character_id) continue;
        row.bubble_color = colours.bubble_color;
        row.bubble_text_color = colours.bubble_text_color;
        if (auto* bubble = qobject_cast<ChatBubble*>(row.widget)) bubble->set_bubble_colors(row.bubble_color, row.bubble_text_color);
    }
}

// ---- opening ----

json::object ChatView::reload_dialogue() {
    // A failed load returns the empty object to the caller but leaves _last_data alone, so the
    // view keeps the last record that could be read.
    json::object data = ChatDialogue::load_for_current(_current_dialogue_id);
    if (!data.empty()) _last_data = data;
    return data;
}

// The common first half of opening a chat: binds the view to the dialogue and its contact, then
// empties the screen. It neither starts the dialogue nor draws history; the caller does that next.
void ChatView::prepare(const QString& dialogue_id, const QString& character_id) {
    MessagingFocus::register_viewing(dialogue_id);
    _current_dialogue_id = dialogue_id;
    _current_character = character_id;
    // Emptied before rebuild_header(), because dialogue_meta() would otherwise take the title and
    // avatar from the record of the chat shown before.
    _last_data = {};
    if (_current_character.isEmpty() && !dialogue_id.trimmed().isEmpty()) {
        // A chat opened without a contact is the dialogue's own contact's.
        const json::object data = ChatDialogue::load_for_current(dialogue_id);
        if (!data.empty()) _current_character = DialogueContent::dialogue_contact_id(dialogue_id, data);
    }
    _suppress_end_label = false;
    // Has to follow the lookup of the contact above, since the title and avatar fall back to
    // _current_character.
    rebuild_header();
    clear_chat();
    refresh_step_back_button();
    refresh_input_area();
}

// A forced restart skips the history altogether: the screen has just been emptied, and the
// manager's events fill it from the beginning. Otherwise the saved progress decides what is drawn.
void ChatView::start_chat(const QString& dialogue_id, const QString& character_id, bool force_restart) {
    prepare(dialogue_id, character_id);
    if (force_restart) {
        if (DialogueManager* dm = Engine::dialogue_manager()) dm->start_dialogue(dialogue_id, true);
        return;
    }
    open_with_progress(dialogue_id);
}

void ChatView::prepare_for_jump(const QString& dialogue_id, const QString& character_id) {
    // Leaves an empty screen bound to the dialogue; the caller who makes the jump has to set the
    // dialogue going.
    prepare(dialogue_id, character_id);
}

// Takes one of three ways by the saved progress. With no completed node the dialogue is started,
// with a finished one the whole played path is drawn with its end label, and with one under way
// the path so far is drawn and the dialogue goes on live. A record that cannot be loaded leaves
// the screen empty.
void ChatView::open_with_progress(const QString& dialogue_id) {
    const json::object data = ChatDialogue::load_for_current(dialogue_id);
    if (data.empty()) return;
    _last_data = data;
    rebuild_header();
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    if (!state) return;
    const bool runs_it = dm && dm->has_active() && dm->get_active_id() == dialogue_id;
    // Done ahead of the branches below, so that a dialogue already running in the manager has this
    // cleared whichever way is taken.
    if (runs_it) dm->clear_bg_paused();

    const QStringList completed = state->get_completed_node_ids(dialogue_id);
    if (completed.isEmpty()) {
        if (!dm) return;
        // The runner has just started this chat itself (it followed an unlock): its events
        // fill the screen; starting it again would restart it under its own feet.
        if (runs_it) return;
        // A start node left for this dialogue is used for one start only: it is wiped before the
        // start, so a later opening does not jump there again. A name that is not a node of the
        // record is passed over and the dialogue starts in the usual way.
        const QString portal_key = QStringLiteral("portal_start_node:") + dialogue_id;
        const QString portal = rec::text_of(state->get_variable(portal_key, ""));
        if (!portal.isEmpty() && ChatDialogue::node(data, portal)) {
            state->set_variable(portal_key, "");
            dm->start_dialogue_at(dialogue_id, portal);
        } else {
            dm->start_dialogue(dialogue_id, false);
        }
        return;
    }

    const ChatHistory::Resume point = ChatHistory::resume_point(*state, data, dialogue_id, completed);
    const QString resume = point.node;
    const int group_index = point.group_index;

    if (point.ended || resume.isEmpty()) {
        // Nothing is left to run here, so the manager is not called: the rows and the label are
        // the whole result.
        rebuild_history(ChatHistory::full_played_path(data, completed, dialogue_id), data);
        append_end_label();
        scroll_to_bottom();
        return;
    }

    // The path holds the nodes played on the way to the resume node. That node itself is added
    // below when it is of a kind that has rows and is not already the last entry, so its messages
    // are neither missing nor drawn twice.
    QStringList path = ChatHistory::played_path(data, completed, dialogue_id, resume, false);
    const json::object* resume_node = ChatDialogue::node(data, resume);
    const QString type = resume_node ? DialogueContent::node_type(*resume_node) : QString();
    const bool shown_kind = type == QLatin1String("message") || type == QLatin1String("narration") ||
                            type == QLatin1String("missed_call") || type == QLatin1String("group");
    if (shown_kind && (path.isEmpty() || path.last() != resume)) path << resume;
    // Only a group can be half told. With a group_index of 1 its messages 0 and 1 are drawn and
    // the later ones are left to the live run; for other types -1 sets no limit.
    rebuild_history(path, data, resume, type == QLatin1String("group") ? group_index : -1);
    scroll_to_bottom();
    // Comes after the history, so that whatever the live dialogue appends lands below the old rows
    // and _replaying is false again.
    if (dm) dm->resume_live_at(data, dialogue_id, resume, group_index);
}

void ChatView::rebuild_history(const QStringList& path, const json::object& data, const QString& stop_node,
                               int group_through) {
    // While this is set, appended rows are not built at once, colours may come from the cache, and
    // a presented choice is ignored. It has to be cleared before live events arrive.
    _replaying = true;
    QString last_stamp;
    for (const QString& id : path) {
        const json::object* node = ChatDialogue::node(data, id);
        if (!node) continue;
        // The limit holds for the stop node alone; groups earlier on the path were played to the
        // end and are drawn whole.
        const int limit = (id == stop_node && group_through >= 0) ? group_through : -1;
        render_history_node(id, *node, last_stamp, limit);
        if (DialogueContent::node_type(*node) == QLatin1String("group")) {
            const QString stamp = ChatTimeStamps::group_last_time_stamp(*node);
            // The latest stamp that is not empty is carried along, because a group needs it to
            // work out its own messages' stamps. A node without a stamp leaves it as it was.
            if (!stamp.isEmpty()) last_stamp = stamp;
        } else {
            const QString stamp = ChatTimeStamps::time_stamp_of(*node);
            if (!stamp.isEmpty()) last_stamp = stamp;
        }
    }
    _replaying = false;
    // The rebuilt rows near the viewport are built now, at the latest messages.
    _scroll->scroll_to_bottom();
}

void ChatView::render_history_node(const QString& node_id, const json::object& node, const QString& last_stamp,
                                   int group_limit) {
    // Draws the rows of one played node. A type not listed here, such as a pure choice, adds
    // nothing, so it may stand in the path without harm.
    const QString type = DialogueContent::node_type(node);
    const QString mode = rec::text(node, "mode");
    if (type == QLatin1String("message")) {
        // The -1 marks a bubble that is a node of its own; a group's bubbles carry their position,
        // so that node and index together name one message.
        add_message_bubble(node_id, rec::text(node, "sender", QStringLiteral("unknown")), rec::raw_text(node, "text"),
                           rec::raw_text(node, "media_path").trimmed(), -1, ChatTimeStamps::time_stamp_of(node), mode);
    } else if (type == QLatin1String("group")) {
        const json::array& messages = rec::array(node, "messages");
        for (int i = 0; i < int(messages.size()); ++i) {
            if (group_limit >= 0 && i > group_limit) break;
            // A malformed entry is skipped but still counts: with entry 1 unusable, the next
            // bubble keeps index 2 and matches both its place in the record and the group limit.
            if (!messages[size_t(i)].is_object()) continue;
            const json::object& m = messages[size_t(i)].get_object();
            add_message_bubble(node_id, rec::text(m, "sender", QStringLiteral("unknown")), rec::raw_text(m, "text"),
                               rec::raw_text(m, "media_path").trimmed(), i,
                               ChatTimeStamps::group_time_stamp(node, i, last_stamp), mode);
        }
    } else if (type == QLatin1String("narration")) {
        add_narration_block(node_id, node);
    } else if (type == QLatin1String("missed_call")) {
        add_missed_call_row(node_id, node);
    } else if (type == QLatin1String("vn")) {
        const QString scene = rec::text(node, "vn");
        // A scene node without a scene name has no result to show.
        if (!scene.isEmpty()) add_vn_result_row(scene);
    }
}

// Moves the open view to another dialogue, as when the story runs on into a new one. The record is
// loaded before anything is changed, so a dialogue that cannot be read leaves the present chat on
// the screen. The contact is the new dialogue's own.
void ChatView::follow_dialogue(const QString& dialogue_id) {
    if (dialogue_id.isEmpty() || dialogue_id == _current_dialogue_id) return;
    const json::object data = ChatDialogue::load_for_current(dialogue_id);
    if (data.empty()) return;
    MessagingFocus::register_viewing(dialogue_id);
    _current_dialogue_id = dialogue_id;
    _current_character = DialogueContent::dialogue_contact_id(dialogue_id, data);
    // Set before rebuild_header(), which takes its title and avatar from this record when no
    // dialogue is active.
    _last_data = data;
    _suppress_end_label = false;
    rebuild_header();
    clear_chat();
    refresh_input_area();
}

void ChatView::on_dialogue_started(const QString& dialogue_id) {
    // A view that is not visible stays with its own chat and does not follow the story elsewhere.
    if (!isVisible()) return;
    if (dialogue_id != _current_dialogue_id) follow_dialogue(dialogue_id);
}

void ChatView::on_dialogue_ended(const QString& dialogue_id) {
    if (!in_tree() || dialogue_id != _current_dialogue_id) return;
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    // The box is closed before the presenter ends the dialogue, so no reply can be picked for a
    // dialogue that is over.
    _replies->close(_replies->reply_box());
    json::object running = dm ? dm->get_active_dialogue_data() : json::object();
    // The manager's own data comes first while it still has some; otherwise the record is loaded
    // again, so the header and the rows keep a record to read.
    _last_data = running.empty() ? ChatDialogue::load_for_current(_current_dialogue_id) : running;
    const json::object session = state ? state->get_dialogue_session(dialogue_id) : json::object();
    // A saved session that says it has not ended means the dialogue only paused, so no end label
    // is due. A missing session, or one without the flag, counts as a real end.
    const bool pause_end = !session.empty() && !rec::flag(session, "ended", true);
    _presenter->end_dialogue(!_suppress_end_label && !pause_end);
    // Holds for one ending only; the next one shows its label again.
    _suppress_end_label = false;
    // Hidden directly, because refresh_input_area() would show the input bar again as soon as no
    // reply box is open.
    _input_bar->hide();
}

void ChatView::clear_chat() {
    // The parts that work on the rows are reset before the rows themselves are removed.
    dynamic_cleanup();
    // Colour settings may have changed since the chat was last shown.
    _colours.clear();
    _rewind->forget_preview();
    _scroll->clear();
    // An emptied chat starts out following, whatever scroll position the last one was left at.
    _follow = true;
}

// Drops what belongs to the moment, such as pending presentation, hints and offered replies, and
// keeps the rows. That is why leave() can call it while the conversation stays in the list.
void ChatView::dynamic_cleanup() {
    _presenter->reset();
    _rewind->clear_hint();
    _replies->dismiss_unlock_hint();
    _replies->clear();
    // Comes after the replies are cleared, since it looks at the reply box to decide which part to
    // show.
    refresh_input_area();
}

// ---- leaving ----

void ChatView::leave(bool emit_end) {
    // Ends the running dialogue when the chat is left; emit_end is handed on to the manager. With
    // nothing active, the cleanup at the end is all that changes the screen.
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    // Taken before the dialogue ends. It is not empty when a preview was still open, and then
    // holds the session as it stood before that preview.
    const json::object before = _rewind->let_go();
    if (dm && dm->has_active()) {
        // Kept in a variable, as the id is still needed for the session after the dialogue has
        // been ended.
        const QString running = dm->get_active_id();
        dm->abort_flow();
        dm->end_dialogue(false, emit_end);
        // A preview never committed has rolled nothing back: the session goes back to where
        // the story stood before it, so the previewed node is not played a second time.
        if (state && running == _current_dialogue_id && !before.empty()) {
            // Written after end_dialogue(), so that this is the last word on the session here.
            // Only a dialogue shown in this view is put back, and a missing index becomes -1,
            // which stands for no place inside a group.
            state->set_dialogue_session(running, rec::text(before, "node"), rec::flag(before, "ended", false),
                                        int(rec::integer(before, "group_index", -1)));
        }
    }
    dynamic_cleanup();
}

// ---- rows ----

QList<QWidget*> ChatView::rows() const { return _scroll->widgets(); }

QWidget* ChatView::message_list() const { return _scroll->viewport(); }

int ChatView::row_count() const { return _scroll->count(); }

const ChatRow& ChatView::row_at(int index) const { return _scroll->row(index); }

json::object ChatView::dialogue_meta() const {
    // The chat's own record is read in place; only a running dialogue's is copied.
    DialogueManager* dm = Engine::dialogue_manager();
    // With no dialogue active and a record at hand, the meta is taken straight from _last_data; in
    // the other cases get_dialogue_data() chooses the source.
    if ((dm && dm->has_active()) || _last_data.empty()) return rec::object(get_dialogue_data(), "meta");
    return rec::object(_last_data, "meta");
}

// Three sources in order: the data of the active dialogue, the record last loaded, and a fresh
// load for the current id. An empty one passes on to the next, so the result is empty only if the
// load gives nothing.
json::object ChatView::get_dialogue_data() const {
    DialogueManager* dm = Engine::dialogue_manager();
    if (dm && dm->has_active()) {
        json::object running = dm->get_active_dialogue_data();
        if (!running.empty()) return running;
    }
    if (!_last_data.empty()) return _last_data;
    return ChatDialogue::load_for_current(_current_dialogue_id);
}

double ChatView::pacing() const {
    DialogueManager* dm = Engine::dialogue_manager();
    // The speed scale as a factor for entrance animations, kept between 0.25 and 1: a scale of 0
    // gives 0.25, so the entrance stays short but never gets a length of nothing, and 1.5 gives 1.
    // Without a manager it is 1.
    return std::clamp(dm ? dm->chat_speed_scale() : 1.0, 0.25, 1.0);
}

// Serves both history and live messages, with _replaying telling them apart. The result is null
// when the list has not built the row, so callers must be ready for that.
ChatBubble* ChatView::add_message_bubble(const QString& node_id, const QString& sender, const QString& text,
                                         const QString& media, int group_index, const QString& timestamp,
                                         const QString& mode) {
    QString effective_mode = mode;
    // A message without a mode of its own takes the mode of the dialogue's record, so _last_data
    // should be set before rows are added.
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
    // A live bubble reads the colour settings as they are now.
    const BubbleColours::Set colours = _colours.cached(sender, row.in_person, _replaying);
    row.text_color = colours.text_color;
    row.bubble_color = colours.bubble_color;
    row.bubble_text_color = colours.bubble_text_color;
    row.avatar = colours.avatar;
    // History rows are built when they come near the viewport; a live one at once.
    auto* bubble = static_cast<ChatBubble*>(_scroll->append(std::move(row), !_replaying));
    // The row has been moved into the list and must not be read any more. The entrance plays only
    // for a bubble that already exists.
    if (bubble) bubble->play_entrance(pacing());
    return bubble;
}

// Adds a bubble that belongs to no story node: node_id stays unset, and the text comes from the
// input bar or from a cosmetic reply. The player's colour is read directly rather than from the
// cache.
ChatBubble* ChatView::add_local_player_bubble(const QString& text) {
    ChatRow row;
    row.kind = ChatRow::Kind::BUBBLE;
    row.sender = QStringLiteral("player");
    row.text = text;
    row.is_player = true;
    row.text_color = QStringLiteral("#FFFFFF");
    row.bubble_color = BubbleColours::player_colour();
    row.bubble_text_color = QStringLiteral("#FFFFFF");
    auto* bubble = static_cast<ChatBubble*>(_scroll->append(std::move(row), true));
    if (bubble) bubble->play_entrance(pacing());
    // Scrolls whether or not the view was following, since the player has just written and should
    // see the result.
    scroll_to_bottom();
    return bubble;
}

QWidget* ChatView::add_narration_block(const QString& node_id, const json::object& node) {
    ChatRow row;
    row.kind = ChatRow::Kind::NARRATION;
    row.node_id = node_id;
    // The whole node goes into the row, so its widget can be built later without looking the
    // record up again.
    row.node = node;
    auto* block = static_cast<NarrationBlock*>(_scroll->append(std::move(row), !_replaying));
    // Only a block that exists is revealed. A narration replayed from history and not built yet is
    // left out, so old text does not type itself again.
    if (block) _presenter->reveal(block->main_text());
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
    // A scene that cannot be loaded adds no row at all, rather than an empty one.
    if (scene.empty()) return nullptr;
    ChatRow row;
    row.kind = ChatRow::Kind::VN_RESULT;
    // The prefix keeps scene rows apart from rows that carry a plain node id: the scene "cafe"
    // gives "vn:cafe".
    row.node_id = QStringLiteral("vn:") + scene_id;
    row.scene_id = scene_id;
    row.node = scene;
    return _scroll->append(std::move(row), !_replaying);
}

// Keeps the chat to one end label, however often an ending is reported. The search runs from the
// end, where the label normally stands, and a label found is built if need be and returned.
QWidget* ChatView::append_end_label() {
    for (int i = _scroll->count() - 1; i >= 0; --i) {
        if (_scroll->row(i).kind == ChatRow::Kind::END) return _scroll->ensure_built(i);
    }
    ChatRow row;
    row.kind = ChatRow::Kind::END;
    return _scroll->append(std::move(row), true);
}

void ChatView::open_link(const QString& address) {
    // The address comes out of a message, so it is tested before it is opened; a refused one is
    // logged and nothing else happens.
    if (!ExternalLinks::is_openable(address)) {
        qWarning("CHAT: link not opened, only http and https: %s", qUtf8Printable(address));
        return;
    }
    ExternalLinks::open(address);
}

// ---- scrolling ----

void ChatView::scroll_to_bottom() {
    // The scroll waits for the next frame, when rows appended just now can be taken into account.
    // in_tree() is asked twice because the view may be left between the call and that frame.
    // Without a clock the list scrolls at once.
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
    // Leaves the list alone when the player has scrolled up to read older messages.
    if (_follow) scroll_to_bottom();
}

// ---- replies, taps and input ----

void ChatView::on_choice_presented(const QString& dialogue_id, const json::array& options) {
    // Choices are taken only for the dialogue on show, and not while old rows are being drawn.
    if (_replaying) return;
    if (dialogue_id != _current_dialogue_id) {
        qWarning("CHAT: Stale choice for %s (current: %s)", qUtf8Printable(dialogue_id),
                 qUtf8Printable(_current_dialogue_id));
        return;
    }
    if (!isVisible()) return;
    _presenter->show_typing(false);
    DialogueManager* dm = Engine::dialogue_manager();
    // The type steers what pick_reply() does later. It stays "branch" when there is no manager, no
    // such node or no type in the node.
    QString reply_type = QStringLiteral("branch");
    if (dm) {
        const json::object data = dm->get_active_dialogue_data();
        if (const json::object* node = ChatDialogue::node(data, dm->get_active_node())) {
            reply_type = rec::text(*node, "choice_type", QStringLiteral("branch"));
        }
    }
    // Offered before the refresh, which shows the panel only when it finds a reply box.
    _replies->offer(options, reply_type);
    refresh_input_area();
    scroll_to_bottom_if_following();
}

void ChatView::pick_reply(int position, const QString& text, QWidget* box) {
    // Only the box now open may answer, so a press that arrives late from a closed or replaced box
    // is dropped.
    if (!_replies->reply_box() || !box || box != _replies->reply_box()) return;
    // Choosing a reply takes the player back to the newest messages, even after scrolling up.
    _follow = true;
    // Locked before the manager is called, so a second press cannot choose again.
    ChatReplyPanel::lock(box);
    // A cosmetic reply gets its bubble here; for the other types this method adds none.
    if (_replies->reply_type() == QLatin1String("cosmetic")) add_local_player_bubble(text);
    _replies->raise();
    // choose() may run the story on at once, which can delete this box or offer a new one. The
    // guarded pointer turns null in the first case, and closing by box keeps a new offer from
    // being closed in the second.
    const QPointer<QWidget> mine(box);
    if (DialogueManager* dm = Engine::dialogue_manager()) dm->choose(position);
    if (_replies->close(mine)) {
        DialogueManager* dm = Engine::dialogue_manager();
        // If the choice ended the dialogue, on_dialogue_ended() has hidden the input bar, and a
        // refresh here would bring it back.
        if (dm && dm->has_active()) refresh_input_area();
    }
}

// The replies and the input bar exclude each other, and the open reply box alone decides between
// them. Call this after each change to that box.
void ChatView::refresh_input_area() {
    if (_replies->reply_box()) {
        _input_bar->hide();
        _replies->show();
        layout_reply_area();
        // Laid out once more in the next frame, in case the panel just shown has changed its size
        // by then.
        if (Clock* clock = Engine::clock()) clock->next_frame(this, [this] { layout_reply_area(); });
    } else {
        _input_bar->show();
        _replies->hide();
        layout_reply_area();
    }
    _input_bar->refresh();
}

// Starts from the present specs and moves just two edges: the top of the replies and the bottom of
// the list. The two must move together, or the panel would cover the last messages.
void ChatView::layout_reply_area() {
    AnchorSpec choices = Anchors::of(_replies);
    AnchorSpec scroll = Anchors::of(_scroll);
    const int top = _replies->area_top(width());
    choices.offset_top = top;
    // Offsets count from the bottom edge, so a top of -200 ends the list at -200 less
    // CHOICES_SCROLL_GAP; without a reply box the list goes back to its usual lower edge.
    scroll.offset_bottom = _replies->reply_box() ? top - int(CHOICES_SCROLL_GAP) : int(SCROLL_BOTTOM_NO_CHOICES);
    Anchors::set(_replies, choices);
    Anchors::set(_scroll, scroll);
}

// A tap on a picture is used up by the picture, whichever row it is in, and does not move the
// story on; a tap elsewhere goes to handle_tap().
void ChatView::on_gesture_tapped(QWidget* target) {
    if (auto* picture = qobject_cast<MediaPicture*>(target)) {
        // A bubble's picture opens its viewer itself; those of the other rows open here.
        if (!in_bubble(picture)) {
            MediaBridge::open_viewer(this, picture->media_ref(), picture->caption(), QStringLiteral("messaging"));
        }
        return;
    }
    handle_tap();
}

// One tap does one thing, the first that applies: end a pause, finish the text being typed out,
// skip the typing indicator, go on from a rewind, or skip the current wait. The order matters,
// since a paused chat may also have a reveal under way, and the tap should then only resume it.
void ChatView::handle_tap() {
    Clock* clock = Engine::clock();
    const qint64 now = clock ? clock->now_ms() : 0;
    if (now - _last_tap_ms < TAP_COOLDOWN_MS) return;
    // Noted only for taps that get through, so a quick series is thinned out and not blocked until
    // it stops.
    _last_tap_ms = now;
    if (_presenter->is_paused()) {
        toggle_pause();
        return;
    }
    if (_presenter->typewriter_running()) {
        _presenter->stop_typewriter();
        return;
    }
    if (_presenter->typing_visible()) {
        _presenter->skip_typing();
        return;
    }
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm) return;
    // Tested before the wait, so that a tap on a frozen rewind settles the rewind instead of
    // skipping a wait.
    if (dm->is_rewind_frozen()) {
        commit_or_continue();
        return;
    }
    if (dm->is_waiting()) dm->skip_current_wait();
}
