#pragma once

#include "core/story_context.h"

#include <memory>

#include <QObject>
#include <QPointer>
#include <QSet>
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

// The composition root: owns the story engine's singletons, creates them in the start-up
// order, wires the steps they run for each other and starts them. Every part of the game
// reaches them through the accessors below (those of the platform and the story are
// inherited); a part that needs one asks at the moment of use and skips its step when it is
// absent.
class Engine : public StoryContext {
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
    static NotificationManager* notification_manager();
    static StoryManager* story_manager();
    static SoundManager* sound_manager();
    static VNManager* vn_manager();
    static UpdateChecker* update_checker();

    // ---- seams filled from outside the engine ----
    // What the phone shell tells the engine; null while no shell is registered or after the
    // owner object is gone. The shell registers itself with itself as owner and clears the
    // registration (nullptr) when it is torn down.
    static ShellServices* shell_services();
    void set_shell_services(ShellServices* services, QObject* owner);

    // The chat the chat view is preparing, counted as viewed before it shows (MessagingFocus).
    QString pending_viewed_dialogue() const { return _pending_viewed_dialogue; }
    void set_pending_viewed_dialogue(const QString& dialogue_id) { _pending_viewed_dialogue = dialogue_id; }

signals:
    // The main screen's start-up screens are done (the shell relays its own boot_completed).
    void boot_completed();

private:
    void connect_content_helpers();
    void connect_singletons();

    EngineConfig _config;
    NotificationManager* _notification_manager = nullptr;
    StoryManager* _story_manager = nullptr;
    SoundManager* _sound_manager = nullptr;
    VNManager* _vn_manager = nullptr;
    UpdateChecker* _update_checker = nullptr;

    ShellServices* _shell_services = nullptr;
    QPointer<QObject> _shell_owner;
    QString _pending_viewed_dialogue;
    // The effect kinds already reported as carried out by no app.
    QSet<QString> _unhandled_effects_logged;
};
