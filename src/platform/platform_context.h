#pragma once

#include "platform/clock.h"
#include "platform/group_registry.h"
#include "platform/project_settings.h"
#include "platform/runtime_device_mode.h"

#include <atomic>
#include <memory>

#include <QObject>
#include <QString>

class AudioBackend;
class UserPreferences;

// The platform half of the running game: the roots, the one clock, the project settings,
// the device mode and preferences, and the audio output. It holds the one pointer to the
// current context; the story context and the engine build on it, so a part of any layer
// reaches what its layer knows through the static accessors of that layer's class. The
// newest live context is the current one; each remembers the one that was current before
// it, so destroying the newest (or any other) leaves the pointer on the newest still alive.
class PlatformContext : public QObject {
    Q_OBJECT
public:
    ~PlatformContext() override;

    // The current context, or null when none exists.
    static PlatformContext* current();
    static Clock* clock();
    static ProjectSettings* project_settings();
    static RuntimeDeviceMode* device_mode();
    static UserPreferences* user_preferences();
    // The named groups of objects of this context (GroupRegistry); null without a context.
    static GroupRegistry::Table* groups();
    // Folder holding the packaged data/ and assets/; "" without a context.
    static QString packaged_root();
    // Per-user folder: overrides under data/, saves/, preferences, the age marker; "" without
    // a context.
    static QString user_root();

    // The default roots: the repository's own data/ and assets/ next to the sources (or the
    // program's folder), and the platform's per-user data folder.
    static QString default_packaged_root();
    static QString default_user_root();

    // The audio output: a Qt Multimedia backend made on first use unless one was set
    // (tests set a recording one). Null when there is no context.
    static AudioBackend* audio_backend();
    void set_audio_backend(std::unique_ptr<AudioBackend> backend);

    // Tests: while not 0, the errno with which every AtomicFile write of this context fails
    // (AtomicFile::FaultForTests sets it). The save writer thread reads it too.
    static int write_fault();
    void set_write_fault(int error_number) { _write_fault.store(error_number); }

    // An object kept for the current context: created on first use as its child, found
    // again by its object name, freed with it. Helpers that are stateless by design but keep
    // a cache (pictures, the spy catalogue) hold it here, so a fresh context starts with empty
    // caches. Null when there is no context.
    template <class T>
    static T* attachment(const char* name) {
        PlatformContext* context = current();
        if (!context) return nullptr;
        const QString object_name = QLatin1String(name);
        if (QObject* found = context->findChild<QObject*>(object_name, Qt::FindDirectChildrenOnly)) {
            if (T* typed = dynamic_cast<T*>(found)) return typed;
        }
        T* made = new T(context);
        made->setObjectName(object_name);
        return made;
    }

protected:
    // How far the current object is built: a part reached through a derived class's
    // accessor exists only while that class's constructor has run and its destructor has not.
    enum class Level { Platform, Story, Engine };

    // Empty roots take the defaults. Becomes the current context.
    PlatformContext(QString packaged_root, QString user_root, Clock::Mode clock_mode, QObject* parent);

    // The current context when it is built at least to the level, else null.
    static PlatformContext* current_at(Level level);

    Level _level = Level::Platform;
    QString _packaged_root;
    QString _user_root;

private:
    PlatformContext* _previous = nullptr;
    Clock* _clock = nullptr;
    ProjectSettings _settings;
    RuntimeDeviceMode _device_mode;
    std::unique_ptr<UserPreferences> _preferences;
    std::unique_ptr<AudioBackend> _audio_backend;
    GroupRegistry::Table _groups;
    std::atomic<int> _write_fault{0};
};
