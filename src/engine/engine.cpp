#include "engine/engine.h"

#include "content/dialogue_content.h"
#include "content/social_content.h"
#include "content/spy_content.h"
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/messaging_focus.h"
#include "engine/notification_manager.h"
#include "engine/sound_manager.h"
#include "engine/story_manager.h"
#include "engine/update_checker.h"
#include "engine/vn_manager.h"

Engine::Engine(EngineConfig config, QObject* parent)
    : StoryContext(config.packaged_root, config.user_root, config.clock_mode, config.load_autosave, parent),
      _config(std::move(config)) {
    _level = Level::Engine;
    _config.packaged_root = _packaged_root;
    _config.user_root = _user_root;

    // Every singleton exists before any of them starts.
    _content_loader = new ContentLoader(_config.packaged_root, _config.user_root, this);
    _notification_manager = new NotificationManager(this);
    _dialogue_manager = new DialogueManager(this);
    _story_manager = new StoryManager(this);
    _game_state = new GameState(this);
    _i18n = new I18n(this);
    _sound_manager = new SoundManager(this);
    _vn_manager = new VNManager(this);
    _update_checker = new UpdateChecker(this);
    connect_content_helpers();
}

Engine::~Engine() {
    // Children are freed in reverse order of creation by hand so that none outlives what it uses.
    delete _update_checker;
    _update_checker = nullptr;
    delete _vn_manager;
    _vn_manager = nullptr;
    delete _sound_manager;
    _sound_manager = nullptr;
    delete _i18n;
    _i18n = nullptr;
    delete _game_state;
    _game_state = nullptr;
    delete _story_manager;
    _story_manager = nullptr;
    delete _dialogue_manager;
    _dialogue_manager = nullptr;
    delete _notification_manager;
    _notification_manager = nullptr;
    delete _content_loader;
    _content_loader = nullptr;
    _shell_services = nullptr;
    _level = Level::Story;
}

void Engine::start() {
    connect_singletons();
    _content_loader->start();
    _notification_manager->start();
    _game_state->start();
    _i18n->start();
    _dialogue_manager->start();
    _story_manager->start();
    _sound_manager->start();
    _vn_manager->start();
    _update_checker->start();
}

// The stateless content helpers and the chat focus that the story layer asks, plugged in as
// soon as the singletons exist (tests may replace them before starting).
void Engine::connect_content_helpers() {
    DialogueHooks& hooks = _dialogue_manager->hooks();
    hooks.is_chat_visible = [](const QString& dialogue_id) { return DialogueContent::is_chat_visible(dialogue_id); };
    hooks.is_viewing_dialogue = &MessagingFocus::is_viewing_dialogue;
    hooks.spy_apply_location = &SpyContent::apply_location_from_node;
    hooks.spy_mark_archived = &SpyContent::mark_archived;
    _game_state->collaborators().starter_dialogue_ids = &DialogueContent::starter_ids_for_pov;

    // The photo network: post unlocks and profile changes from the story, the protagonist
    // test of the account listing, and the unlock notices.
    hooks.social_unlock_post = [](const QString& post_id) { SocialContent::unlock_post(post_id); };
    hooks.social_apply_effects = [](const json::array& effects, const json::object& context) {
        SocialContent::apply_effects(effects, context);
    };
    _content_loader->set_account_filter(
        [](const json::object& account, const QString& protagonist) {
            return SocialContent::account_visible_for_pov(account, protagonist);
        });
    SocialContent::set_post_notifier([](const SocialContent::PostNotice& notice) {
        if (NotificationManager* nm = notification_manager())
            nm->add_zizodu_notification(notice.post_id, notice.account_id, notice.title, notice.body);
    });
}

// The steps one singleton runs on behalf of another, plugged in before any of them starts
// (a slot loaded at start-up already reads its notifications). Each step asks for its
// singleton at the moment of use and does nothing when it is absent. Still open,
// for lack of their content helpers: the mail steps of GameState (on_mail_unlocked,
// email_reply_gate_flags) and the forum and mail hooks of the runner.
void Engine::connect_singletons() {
    GameState::Collaborators& c = _game_state->collaborators();
    c.tick_scheduled = [](const QString& game_time) {
        if (NotificationManager* nm = notification_manager()) nm->tick_scheduled(game_time);
    };
    c.save_notifications = [](const QString& protagonist_id) {
        NotificationManager* nm = notification_manager();
        return nm && nm->save_notifications(protagonist_id);
    };
    c.load_notifications = [](const QString& protagonist_id) {
        if (NotificationManager* nm = notification_manager()) nm->load_notifications(protagonist_id);
    };
    c.clear_notifications = [] {
        if (NotificationManager* nm = notification_manager()) nm->clear_all();
    };
    c.end_active_dialogue = [](bool mark_session_ended) {
        DialogueManager* dm = dialogue_manager();
        if (dm && dm->has_active()) dm->end_dialogue(mark_session_ended);
    };
    c.rewound = [](const QString& dialogue_id, const QString& node_id) {
        if (DialogueManager* dm = dialogue_manager()) emit dm->rewound(dialogue_id, node_id);
    };
    c.unlock_dialogue_auto_start = [](const QString& dialogue_id) {
        if (StoryManager* sm = story_manager()) sm->unlock_dialogue(dialogue_id, false, true);
    };
    c.clear_story_runtime = [] {
        if (StoryManager* sm = story_manager()) sm->clear_runtime();
    };

    // A chat that runs while the player picks another language goes on in that language.
    connect(_i18n, &I18n::language_changed, _dialogue_manager, &DialogueManager::reload_active_texts);

    // Effects for apps not built yet still set their story variables; the rest of each is
    // named once per kind so a content author sees that it had no further effect.
    connect(_dialogue_manager, &DialogueManager::effect_unhandled, this,
            [this](const QString& event, const QString&, const json::object&) {
                if (_unhandled_effects_logged.contains(event)) return;
                _unhandled_effects_logged.insert(event);
                qWarning("Engine: no app carries out the effect %s yet", qUtf8Printable(event));
            });

    _dialogue_manager->hooks().unlock_dialogue = [](const QString& dialogue_id, bool interrupt, bool auto_start,
                                                    const QString& preview) {
        if (StoryManager* sm = story_manager()) sm->unlock_dialogue(dialogue_id, interrupt, auto_start, preview);
    };
}

Engine* Engine::instance() { return static_cast<Engine*>(current_at(Level::Engine)); }

NotificationManager* Engine::notification_manager() {
    Engine* e = instance();
    return e ? e->_notification_manager : nullptr;
}

StoryManager* Engine::story_manager() {
    Engine* e = instance();
    return e ? e->_story_manager : nullptr;
}

SoundManager* Engine::sound_manager() {
    Engine* e = instance();
    return e ? e->_sound_manager : nullptr;
}

VNManager* Engine::vn_manager() {
    Engine* e = instance();
    return e ? e->_vn_manager : nullptr;
}

UpdateChecker* Engine::update_checker() {
    Engine* e = instance();
    return e ? e->_update_checker : nullptr;
}

// ---------------------------------------------------------------- seams

ShellServices* Engine::shell_services() {
    Engine* e = instance();
    if (!e || !e->_shell_services || e->_shell_owner.isNull()) return nullptr;
    return e->_shell_services;
}

void Engine::set_shell_services(ShellServices* services, QObject* owner) {
    _shell_services = owner ? services : nullptr;
    _shell_owner = owner;
}
