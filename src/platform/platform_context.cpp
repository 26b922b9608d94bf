/*
 * Keeps a linked chain of live contexts and answers the static accessors from its head, giving
 * null, an empty text or 0 when the chain is empty. Construction settles the two roots, puts the
 * new object at the head, then reads project.ini and sets up the preferences on those roots.
 * Destruction takes the object out of the chain wherever it sits. The audio backend is left until
 * it is first asked for.
 */
#include "platform/platform_context.h"

#include "platform/qt_audio_backend.h"
#include "platform/user_preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// The newest live context; the others hang behind it through their _previous links.
PlatformContext* g_current = nullptr;
}

PlatformContext::PlatformContext(QString packaged_root, QString user_root, Clock::Mode clock_mode, QObject* parent)
    : QObject(parent), _packaged_root(std::move(packaged_root)), _user_root(std::move(user_root)) {
    // Both roots must be final here, since the project.ini path and the preferences below are
    // built from them.
    if (_packaged_root.isEmpty()) _packaged_root = default_packaged_root();
    if (_user_root.isEmpty()) _user_root = default_user_root();
    _previous = g_current;
    g_current = this;

    _clock = new Clock(clock_mode, this);
    _settings.load_ini(_packaged_root + QStringLiteral("/project.ini"));
    // The preferences keep a pointer to _device_mode, which is declared before _preferences and so
    // is destroyed after it.
    _preferences = std::make_unique<UserPreferences>(_user_root, &_device_mode);
}

PlatformContext::~PlatformContext() {
    // Unlink this context from the chain of live ones, wherever it sits.
    if (g_current == this) {
        g_current = _previous;
    } else {
        // A newer context links to this one and must take over its link: with A, B, C created in
        // that order, destroying B makes C point to A.
        for (PlatformContext* at = g_current; at; at = at->_previous) {
            if (at->_previous == this) {
                at->_previous = _previous;
                break;
            }
        }
    }
}

PlatformContext* PlatformContext::current() { return g_current; }

int PlatformContext::write_fault() { return g_current ? g_current->_write_fault.load() : 0; }

PlatformContext* PlatformContext::current_at(Level level) {
    // Only the newest context is tested: if it stands at Story, asking for Engine gives null even
    // when an older one is complete.
    return g_current && g_current->_level >= level ? g_current : nullptr;
}

Clock* PlatformContext::clock() { return g_current ? g_current->_clock : nullptr; }
ProjectSettings* PlatformContext::project_settings() { return g_current ? &g_current->_settings : nullptr; }
RuntimeDeviceMode* PlatformContext::device_mode() { return g_current ? &g_current->_device_mode : nullptr; }
UserPreferences* PlatformContext::user_preferences() { return g_current ? g_current->_preferences.get() : nullptr; }
GroupRegistry::Table* PlatformContext::groups() { return g_current ? &g_current->_groups : nullptr; }
QString PlatformContext::packaged_root() { return g_current ? g_current->_packaged_root : QString(); }
QString PlatformContext::user_root() { return g_current ? g_current->_user_root : QString(); }

QString PlatformContext::default_packaged_root() {
    const QString source = QStringLiteral(PHONE_STORY_SOURCE_ROOT);
    if (QFileInfo::exists(source + QStringLiteral("/data"))) return source;
    return QCoreApplication::applicationDirPath();
}

QString PlatformContext::default_user_root() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.phone-story");
    return dir;
}

AudioBackend* PlatformContext::audio_backend() {
    if (!g_current) return nullptr;
    // Made with no QObject parent, because the unique_ptr is the sole owner.
    if (!g_current->_audio_backend) g_current->_audio_backend = std::make_unique<QtAudioBackend>();
    return g_current->_audio_backend.get();
}

// Passing null drops the present backend, and the next audio_backend() call makes a Qt one.
void PlatformContext::set_audio_backend(std::unique_ptr<AudioBackend> backend) { _audio_backend = std::move(backend); }
