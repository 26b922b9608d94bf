#pragma once

#include "platform/clock.h"
#include "platform/project_settings.h"
#include "platform/runtime_device_mode.h"

#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>

class ContentLoader;
class NotificationManager;
class DialogueManager;
class StoryManager;
class GameState;
class I18n;
class SoundManager;
class VNManager;
class UpdateChecker;
class UserPreferences;
class AudioBackend;
class ShellServices;

struct EngineConfig {
    // Folder holding the packaged data/ and assets/.
    QString packaged_root;
    // Per-user folder: overrides under data/, saves/, preferences, the age marker.
    QString user_root;
    // Tests drive time by hand.
    Clock::Mode clock_mode = Clock::Mode::Real;
    // Whether start() loads slot 0 and runs the story start (tests may build state by hand).
    bool load_autosave = true;
};

// Owns the story engine's singletons, creates them in the start-up order and starts them.
// Every part of the game reaches them through the accessors below; a part that needs one
// asks at the moment of use and skips its step when it is absent.
class Engine : public QObject {
    Q_OBJECT
public:
    explicit Engine(EngineConfig config, QObject* parent = nullptr);
    ~Engine() override;

    // Connects the steps the singletons run for each other, then starts them: ContentLoader,
    // NotificationManager, GameState, I18n, then the rest.
    void start();

    const EngineConfig& config() const { return _config; }

    // The current engine, or null when none exists.
    static Engine* instance();
    static Clock* clock();
    static ProjectSettings* project_settings();
    static RuntimeDeviceMode* device_mode();
    static UserPreferences* user_preferences();
    static ContentLoader* content_loader();
    static NotificationManager* notification_manager();
    static DialogueManager* dialogue_manager();
    static StoryManager* story_manager();
    static GameState* game_state();
    static I18n* i18n();
    static SoundManager* sound_manager();
    static VNManager* vn_manager();
    static UpdateChecker* update_checker();

    // The default roots: the repository's own data/ and assets/ next to the sources (or the
    // program's folder), and the platform's per-user data folder.
    static QString default_packaged_root();
    static QString default_user_root();

    // ---- seams filled from outside the engine ----
    // The audio output: a Qt Multimedia backend made on first use unless one was set
    // (tests set a recording one). Null when there is no engine.
    static AudioBackend* audio_backend();
    void set_audio_backend(std::unique_ptr<AudioBackend> backend);
    // What the phone shell tells the engine; null while no shell is registered or after the
    // owner object is gone. The shell registers itself with itself as owner and clears the
    // registration (nullptr) when it is torn down.
    static ShellServices* shell_services();
    void set_shell_services(ShellServices* services, QObject* owner);

private:
    void connect_singletons();

    EngineConfig _config;
    Clock* _clock = nullptr;
    ProjectSettings _settings;
    RuntimeDeviceMode _device_mode;
    std::unique_ptr<UserPreferences> _preferences;
    ContentLoader* _content_loader = nullptr;
    NotificationManager* _notification_manager = nullptr;
    DialogueManager* _dialogue_manager = nullptr;
    StoryManager* _story_manager = nullptr;
    GameState* _game_state = nullptr;
    I18n* _i18n = nullptr;
    SoundManager* _sound_manager = nullptr;
    VNManager* _vn_manager = nullptr;
    UpdateChecker* _update_checker = nullptr;

    std::unique_ptr<AudioBackend> _audio_backend;
    ShellServices* _shell_services = nullptr;
    QPointer<QObject> _shell_owner;
};
