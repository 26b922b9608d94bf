#include "engine/engine.h"
#include "shell/phone_shell.h"
#include "vn/vn_widget_stage_host.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QProcessEnvironment>
#include <QWidget>

int main(int argc, char** argv) {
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
    window.resize(1280, 860);
    auto* shell = new PhoneShell(&window);
    window.show();
    shell->start();
    return app.exec();
}
