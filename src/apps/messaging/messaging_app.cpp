/*
 * Switches the screen between the conversation list and one chat, and keeps that choice in step
 * with the dialogue the DialogueManager runs. Both child widgets are null until ensure_built has
 * run. The ways into a chat are direct open calls, the dialogue_started signal, and a check one
 * frame after construction for a dialogue already running; each sets _view before it starts or
 * moves the chat. The ways back end in show_list, which also refreshes the rows. Leaving the app
 * goes through leave_app, which _left limits to one run per showing.
 */
#include "apps/messaging/messaging_app.h"

#include "apps/messaging/chat_dialogue.h"
#include "apps/messaging/chat_view.h"
#include "apps/messaging/conversation_list.h"
#include "content/dialogue_content.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "engine/notification_manager.h"
#include "engine/story_manager.h"
#include "platform/clock.h"
#include "platform/group_registry.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/style_sheet.h"
#include "ui/app_safe_area_util.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_text_scale.h"

#include <QHideEvent>
#include <QShowEvent>

namespace {

// Trims only for the lookup: the show methods pass their own string on to the chat view unchanged.
json::object load_for_current(const QString& dialogue_id) { return ChatDialogue::load_for_current(dialogue_id.trimmed()); }

}  // namespace

MessagingApp::MessagingApp(QWidget* parent) : AppScreen(parent) {
    setObjectName(QStringLiteral("messaging_app"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    StyleSheet::set_panel(this, StyleBox::of(PhoneThemeUtil::COLOR_BG_DEEP));
    GroupRegistry::add(QString::fromLatin1(GROUP), this);
    if (DialogueManager* dm = Engine::dialogue_manager()) {
        connect(dm, &DialogueManager::dialogue_started, this, &MessagingApp::on_dialogue_started);
    }
    if (NotificationManager* notifications = Engine::notification_manager()) notifications->clear_for_app(APP_ID);
    if (StoryManager* story = Engine::story_manager()) {
        connect(story, &StoryManager::queue_changed, this, [this] {
            // Changes that arrive while a chat shows can be skipped, since show_list refreshes the
            // rows on the way back.
            if (_view == View::LIST && _list) _list->refresh();
        });
    }
    // The shell applies its opening context or deep link in this same frame, before this.
    if (Clock* clock = Engine::clock()) clock->next_frame(this, [this] { resume_check(); });
}

MessagingApp::~MessagingApp() {
    // The child widgets are still alive here: Qt deletes them in the base destructor, after this
    // body, so leave_app can still use _chat.
    leave_app();
    GroupRegistry::remove(QString::fromLatin1(GROUP), this);
}

// Leaving the app: the running dialogue ends with its resume point kept, without an end
// event. The shell hides a screen the moment it lets it go, before an app that takes its
// place starts, so the dialogue ended here is never the new app's.
void MessagingApp::leave_app() {
    // A hide followed by destruction calls this twice; the second call must not end a dialogue
    // that another screen has started since.
    if (_left) return;
    _left = true;
    MessagingFocus::clear_pending();
    if (_chat) {
        _chat->leave(false);
    } else if (DialogueManager* dm = Engine::dialogue_manager(); dm && dm->has_active()) {
        // Without a chat view the app was never built, so a running dialogue is ended directly on
        // the manager.
        dm->abort_flow();
        dm->end_dialogue(false, false);
    }
}

void MessagingApp::hideEvent(QHideEvent* event) {
    AppScreen::hideEvent(event);
    // Spontaneous hides come from the window system, such as minimising the window, and must not
    // end the dialogue.
    if (!event->spontaneous()) leave_app();
}

// The children are built on first need, once the shell has placed the screen: the screen keeps
// its own content below the status bar.
void MessagingApp::ensure_built() {
    if (_built) return;
    _built = true;
    AnchorSpec anchor = AnchorSpec::full_rect();
    anchor.offset_top = AppSafeAreaUtil::TOP_INSET;
    _list = new ConversationList(this);
    Anchors::set(_list, anchor);
    _chat = new ChatView(this);
    Anchors::set(_chat, anchor);
    _chat->hide();
    connect(_chat, &ChatView::back_pressed, this, &MessagingApp::leave_chat);
    connect(_list, &ConversationList::conversation_selected, this, &MessagingApp::show_chat);
    connect(_list, &ConversationList::back_requested, this, &MessagingApp::_on_back);
    UiTextScale::apply_to(_list);
    // Comes last because show_list uses both children without testing them.
    show_list();
}

void MessagingApp::showEvent(QShowEvent* event) {
    AppScreen::showEvent(event);
    ensure_built();
    // On the first show _left is still false, so a chat opened before the screen became visible
    // stays open. After a real leave, _view may still say CHAT although that chat was ended, hence
    // the return to the list.
    if (_left && !event->spontaneous()) {
        // Shown again after it was left: back in the tree with its list.
        _left = false;
        show_list();
    }
}

ChatView* MessagingApp::chat_view() {
    ensure_built();
    return _chat;
}

ConversationList* MessagingApp::conversation_list() {
    ensure_built();
    return _list;
}

bool MessagingApp::is_in_chat_view() const { return _view == View::CHAT; }

bool MessagingApp::is_viewing_chat(const QString& dialogue_id) const {
    return _view == View::CHAT && _chat && _chat->current_dialogue_id() == dialogue_id;
}

// Precondition: ensure_built has run. The refresh comes after the switch, so the rows are read
// anew on each return.
void MessagingApp::show_list() {
    _view = View::LIST;
    _chat->hide();
    _list->show();
    _list->raise();
    _list->refresh();
}

void MessagingApp::mark_main(const QString& dialogue_id) {
    const QString id = dialogue_id.trimmed();
    if (id.isEmpty()) return;
    const json::object data = load_for_current(id);
    // A dialogue without the is_main flag leaves the variable alone, so it keeps the last main
    // chat opened.
    if (rec::flag(rec::object(data, "meta"), "is_main", false)) {
        if (GameState* state = Engine::game_state()) state->set_variable(QStringLiteral("timeline:main_chat"), json::value(rec::str(id)));
    }
}

void MessagingApp::show_chat(const QString& dialogue_id, const QString& character_id) {
    ensure_built();
    mark_main(dialogue_id);
    // Set before start_chat: if starting raises dialogue_started, on_dialogue_started then takes
    // its follow branch instead of calling show_chat again.
    _view = View::CHAT;
    _list->hide();
    _chat->show();
    _chat->raise();
    _chat->start_chat(dialogue_id, character_id);
}

void MessagingApp::show_chat_at(const QString& dialogue_id, const QString& node_id, int group_index, bool rewind) {
    ensure_built();
    const json::object data = load_for_current(dialogue_id);
    // Without data for the dialogue the contact stays empty, and the jump still goes ahead.
    const QString contact = data.empty() ? QString() : DialogueContent::dialogue_contact_id(dialogue_id, data);
    mark_main(dialogue_id);
    _view = View::CHAT;
    _list->hide();
    _chat->show();
    _chat->raise();
    // The chat view is given its dialogue and contact first, because the two calls below pass only
    // a node and a group index.
    _chat->prepare_for_jump(dialogue_id, contact);
    if (rewind) {
        _chat->restart_at_node(node_id, group_index);
    } else {
        _chat->resume_at_node(node_id, group_index);
    }
}

bool MessagingApp::open_chat(const QString& dialogue_id, const QString& character_id) {
    show_chat(dialogue_id, character_id);
    return true;
}

bool MessagingApp::open_chat_at_node(const QString& dialogue_id, const QString& node_id, int group_index) {
    show_chat_at(dialogue_id, node_id, group_index, true);
    return true;
}

bool MessagingApp::open_chat_at_node_resume(const QString& dialogue_id, const QString& node_id, int group_index) {
    show_chat_at(dialogue_id, node_id, group_index, false);
    return true;
}

void MessagingApp::leave_chat() {
    ensure_built();
    _chat->leave(true);
    MessagingFocus::clear_pending();
    // Shown after the chat has been left, so the refreshed rows are read once the dialogue has
    // ended.
    show_list();
}

AppScreen::BackResult MessagingApp::go_back() {
    if (_view == View::CHAT) {
        leave_chat();
        return BackResult::Handled;
    }
    // On the list there is nothing to step back from, so the caller decides what happens; _on_back
    // emits back_pressed in the same case.
    return BackResult::NotHandled;
}

void MessagingApp::_on_back() {
    if (_view == View::CHAT) {
        leave_chat();
    } else {
        emit back_pressed();
    }
}

void MessagingApp::resume_check() {
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm || !dm->has_active()) return;
    const QString running = dm->get_active_id();
    ensure_built();
    // An open call made earlier in the frame may already show this dialogue, perhaps at a chosen
    // node; calling show_chat now would start it a second time.
    if (_view == View::CHAT && _chat->current_dialogue_id() == running) return;
    const json::object data = load_for_current(running);
    if (data.empty()) return;
    show_chat(running, DialogueContent::dialogue_contact_id(running, data));
}

void MessagingApp::on_dialogue_started(const QString& dialogue_id) {
    ensure_built();
    // With a chat open the chat view decides how to go on; only from the list does a started
    // dialogue open a chat, and then only if it has data for the current protagonist.
    if (_view == View::CHAT) {
        _chat->follow_dialogue(dialogue_id);
        return;
    }
    const json::object data = load_for_current(dialogue_id);
    if (data.empty()) return;
    show_chat(dialogue_id, DialogueContent::dialogue_contact_id(dialogue_id, data));
}
