/*
 * Builds the story engine's singletons, wires them to one another and hands them out through
 * static accessors that read one file-level pointer to the current engine. Construction only
 * creates the objects; start() plugs in the callbacks first and then starts the singletons one by
 * one. The callbacks capture nothing and look their target up when they run, so they follow a
 * change of the current engine. Destruction takes the singletons down by hand and makes the newest
 * remaining engine current again. The audio output and the phone shell can be supplied from
 * outside, the first owned here, the second only watched.
 */
#include "core/engine.h"

#include "content/social_content.h"
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "core/notification_manager.h"
#include "core/sound_manager.h"
#include "core/story_manager.h"
#include "core/update_checker.h"
#include "core/vn_manager.h"
#include "platform/qt_audio_backend.h"
#include "platform/user_preferences.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Live engines in creation order; the newest is the current one.
std::vector<Engine*>& live_engines() {
    // A function-local static is built on the first call, so the list exists whatever order the
    // program's other globals are initialised in.
    static std::vector<Engine*> engines;
    return engines;
}
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config, QObject* parent) : QObject(parent), _config(std::move(config)) {
    // Empty roots are filled in before anything reads them: the settings, the preferences and the
    // content loader below all take the resolved paths.
    if (_config.packaged_root.isEmpty()) _config.packaged_root = default_packaged_root();
    if (_config.user_root.isEmpty()) _config.user_root = default_user_root();
    // Registered before the singletons are built, so a constructor that asks for the current
    // engine gets this one. The accessor of a singleton not built yet returns null, the member's
    // initial value.
    live_engines().push_back(this);
    g_current = this;

    // The clock is not in the destructor's list: as a child object it is freed by the QObject
    // base, after the singletons are gone.
    _clock = new Clock(_config.clock_mode, this);
    _settings.load_ini(_config.packaged_root + QStringLiteral("/project.ini"));
    // Takes the address of a member. _device_mode is declared before _preferences in the class, so
    // it is destroyed after them; keep that order.
    _preferences = std::make_unique<UserPreferences>(_config.user_root, &_device_mode);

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
}

Engine::~Engine() {
    // Children are freed in reverse order of creation by hand so that none outlives what it uses.
    delete _update_checker;
    // Each pointer is cleared right after its delete: a destructor further down that asks an
    // accessor then gets null and not a freed object.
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
    // Only forgotten, not deleted, since the engine never owns the shell.
    _shell_services = nullptr;
    auto& engines = live_engines();
    // This engine may sit anywhere in the list. With A, B and C alive, deleting B leaves C
    // current, while deleting C makes B current.
    engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
    g_current = engines.empty() ? nullptr : engines.back();
}

void Engine::start() {
    connect_singletons();
    // Content comes first because GameState reads the protagonists and dialogue files through the
    // loader while it starts.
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
        // A missing manager reports false, so the caller sees it as not saved.
        return nm && nm->save_notifications(protagonist_id);
    };
    c.load_notifications = [](const QString& protagonist_id) {
        if (NotificationManager* nm = notification_manager()) nm->load_notifications(protagonist_id);
    };
    c.clear_notifications = [] {
        if (NotificationManager* nm = notification_manager()) nm->clear_all();
    };
    // GameState passes false on a protagonist switch, which keeps the chat resumable, and true on
    // a narrative reset.
    c.end_active_dialogue = [](bool mark_session_ended) {
        DialogueManager* dm = dialogue_manager();
        if (dm && dm->has_active()) dm->end_dialogue(mark_session_ended);
    };
    c.rewound = [](const QString& dialogue_id, const QString& node_id) {
        if (DialogueManager* dm = dialogue_manager()) emit dm->rewound(dialogue_id, node_id);
    };
    c.unlock_dialogue_auto_start = [](const QString& dialogue_id) {
        // The two fixed arguments mean no interruption and an automatic start; the runner's hook
        // below passes its caller's own choices and a preview text.
        if (StoryManager* sm = story_manager()) sm->unlock_dialogue(dialogue_id, false, true);
    };
    c.clear_story_runtime = [] {
        if (StoryManager* sm = story_manager()) sm->clear_runtime();
    };

    _dialogue_manager->hooks().unlock_dialogue = [](const QString& dialogue_id, bool interrupt, bool auto_start,
                                                    const QString& preview) {
        if (StoryManager* sm = story_manager()) sm->unlock_dialogue(dialogue_id, interrupt, auto_start, preview);
    };

    // The photo network: post unlocks and profile changes from the story, the protagonist
    // test of the account listing, and the unlock notices.
    DialogueHooks& hooks = _dialogue_manager->hooks();
    // SocialContent is reached through static functions, so unlike the singletons there is no
    // instance to look up or test for null.
    hooks.social_unlock_post = [](const QString& post_id) { SocialContent::unlock_post(post_id); };
    hooks.social_apply_effects = [](const json::array& effects, const json::object& context) {
        SocialContent::apply_effects(effects, context);
    };
    _content_loader->set_account_filter(
        [](const json::object& account, const QString& protagonist) {
            return SocialContent::account_visible_for_pov(account, protagonist);
        });
    SocialContent::set_post_notifier([](const SocialContent::PostNotice& notice) {
        // The notice goes to the manager of whichever engine is current at that moment and is
        // dropped when there is none.
        if (NotificationManager* nm = notification_manager())
            nm->add_zizodu_notification(notice.post_id, notice.account_id, notice.title, notice.body);
    });
}

// This and the accessors below read the same pointer. With several engines alive they answer for
// the newest, so a result should not be kept across the creation or destruction of an engine.
Engine* Engine::instance() { return g_current; }
Clock* Engine::clock() { return g_current ? g_current->_clock : nullptr; }
ProjectSettings* Engine::project_settings() { return g_current ? &g_current->_settings : nullptr; }
RuntimeDeviceMode* Engine::device_mode() { return g_current ? &g_current->_device_mode : nullptr; }
UserPreferences* Engine::user_preferences() { return g_current ? g_current->_preferences.get() : nullptr; }
ContentLoader* Engine::content_loader() { return g_current ? g_current->_content_loader : nullptr; }
NotificationManager* Engine::notification_manager() { return g_current ? g_current->_notification_manager : nullptr; }
DialogueManager* Engine::dialogue_manager() { return g_current ? g_current->_dialogue_manager : nullptr; }
StoryManager* Engine::story_manager() { return g_current ? g_current->_story_manager : nullptr; }
GameState* Engine::game_state() { return g_current ? g_current->_game_state : nullptr; }
I18n* Engine::i18n() { return g_current ? g_current->_i18n : nullptr; }
SoundManager* Engine::sound_manager() { return g_current ? g_current->_sound_manager : nullptr; }
VNManager* Engine::vn_manager() { return g_current ? g_current->_vn_manager : nullptr; }
UpdateChecker* Engine::update_checker() { return g_current ? g_current->_update_checker : nullptr; }

QString Engine::default_packaged_root() {
    const QString source = QStringLiteral(PHONE_STORY_SOURCE_ROOT);
    // A data folder under the source path fixed at build time wins, so a build run beside its
    // sources reads them directly. Otherwise the program's folder is returned without checking
    // that it holds any data.
    if (QFileInfo::exists(source + QStringLiteral("/data"))) return source;
    return QCoreApplication::applicationDirPath();
}

QString Engine::default_user_root() {
    // Qt derives this folder from the organisation and application names, so these must be set
    // before an engine is created without a user_root.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.phone-story");
    return dir;
}

// ---------------------------------------------------------------- seams

AudioBackend* Engine::audio_backend() {
    if (!g_current) return nullptr;
    // Made on demand: a backend set before the first call means the Qt one is not created. The
    // caller gets a borrowed pointer.
    if (!g_current->_audio_backend) g_current->_audio_backend = std::make_unique<QtAudioBackend>();
    return g_current->_audio_backend.get();
}

// The previous backend is destroyed here, so pointers fetched earlier must be fetched again.
// Setting null makes the next audio_backend() call build the Qt backend.
void Engine::set_audio_backend(std::unique_ptr<AudioBackend> backend) { _audio_backend = std::move(backend); }

ShellServices* Engine::shell_services() {
    // The QPointer turns null by itself when the owner is destroyed, which covers an owner that
    // goes away without clearing its registration.
    if (!g_current || !g_current->_shell_services || g_current->_shell_owner.isNull()) return nullptr;
    return g_current->_shell_services;
}

void Engine::set_shell_services(ShellServices* services, QObject* owner) {
    // Services without an owner are stored as none, because nothing would tell when they stop
    // being valid.
    _shell_services = owner ? services : nullptr;
    _shell_owner = owner;
}
