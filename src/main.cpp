#include "apps/register_apps.h"
#include "devtools/debug_overlay.h"
#include "engine/engine.h"
#include "shell/phone_shell.h"
#include "shell/window_fit.h"
#include "vn/vn_widget_stage_host.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QWidget>

#include <atomic>

#include <unistd.h>

namespace {

// A session without a runtime folder (a plain console, a CI machine) makes Qt warn at every
// start; the game gives it the private folder Qt would fall back to, made beforehand.
void ensure_runtime_folder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QString path = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(getuid());
    if (!QDir().mkpath(path)) return;
    const QFileInfo info(path);
    if (info.ownerId() != getuid()) return;  // someone else's: leave it to Qt's own warning
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
}

// Without a sound server the audio backend warns in its own words; the game says once what
// it means for the player. One log lives for the whole run, owned by main; Qt's handler is a
// plain function without a context, so the installed log is the one reached through
// `_installed`, and every other message goes on to the handler that was there before.
class StartupMessages {
public:
    StartupMessages() {
        _installed = this;
        _previous = qInstallMessageHandler(&StartupMessages::handle);
    }
    ~StartupMessages() {
        qInstallMessageHandler(_previous);
        _installed = nullptr;
    }
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (_installed && _installed->_previous) _installed->take(type, context, message);
    }

    void take(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.startsWith(QLatin1String("PulseAudioService: pa_context_connect() failed"))) {
            // The audio backend may warn from its own thread.
            if (_no_sound_said.exchange(true)) return;
            _previous(QtInfoMsg, context, QStringLiteral("phone-story: no sound server found, the game plays without sound"));
            return;
        }
        _previous(type, context, message);
    }

    static inline StartupMessages* _installed = nullptr;
    QtMessageHandler _previous = nullptr;
    std::atomic<bool> _no_sound_said{false};
};

}  // namespace

int main(int argc, char** argv) {
    ensure_runtime_folder();
    StartupMessages messages;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("phone-story"));
    QApplication::setOrganizationName(QStringLiteral("phone-story"));
    QApplication::setApplicationVersion(QStringLiteral(PHONE_STORY_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A story played on a simulated smartphone."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption content_root(QStringLiteral("content-root"),
                                    QStringLiteral("Folder holding the packaged data/ and assets/ (env PHONE_STORY_CONTENT_ROOT)."),
                                    QStringLiteral("dir"));
    QCommandLineOption user_root(QStringLiteral("user-root"),
                                 QStringLiteral("Per-user folder for saves, preferences and overrides (env PHONE_STORY_USER_ROOT)."),
                                 QStringLiteral("dir"));
    parser.addOption(content_root);
    parser.addOption(user_root);
    parser.process(app);

    const auto env = QProcessEnvironment::systemEnvironment();
    EngineConfig config;
    config.packaged_root = parser.isSet(content_root) ? parser.value(content_root)
                                                      : env.value(QStringLiteral("PHONE_STORY_CONTENT_ROOT"));
    config.user_root =
        parser.isSet(user_root) ? parser.value(user_root) : env.value(QStringLiteral("PHONE_STORY_USER_ROOT"));

    // The story engine first: every singleton exists and has started before the first screen.
    Engine engine(config);
    engine.start();
    // Visual-novel scenes play over the phone shell.
    VNWidgetStageHost vn_stage_host;
    vn_stage_host.install();

    // The root of the control tree: the window, with the phone shell as its child.
    QWidget window;
    window.setObjectName(QStringLiteral("Root"));
    window.setWindowTitle(QStringLiteral("Phone Story"));
    window.setAttribute(Qt::WA_StyledBackground, true);
    window.setStyleSheet(QStringLiteral("#Root { background: #050507; }"));
    // As large as the desktop layout wants, and never larger than the screen it opens on.
    WindowFit::apply(&window);
    auto* shell = new PhoneShell(&window);
    register_apps(shell->app_screens());
#ifndef NDEBUG
    // Only a debug build carries the developer overlay; nothing at run time turns it on.
    shell->set_debug_panel_factory(
        [](QWidget* layer, DebugShellServices* services) { return new DebugOverlay(services, layer); });
#endif
    window.show();
    shell->start();
    return app.exec();
}
