#include "engine/engine.h"
#include "devtools/dialogue_test_screen.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>

// dialogue-test: runs the sample dialogue through the story engine without the phone and
// writes every runner event to standard output. It keeps its story state in a temporary
// folder of its own, so the player's saves are never read or written.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dialogue-test"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays one dialogue and prints the story engine's events."));
    parser.addHelpOption();
    QCommandLineOption content_root(QStringLiteral("content-root"),
                                    QStringLiteral("Folder holding the packaged data/ and assets/."), QStringLiteral("dir"));
    parser.addOption(content_root);
    parser.process(app);

    QTemporaryDir user_root;
    if (!user_root.isValid()) {
        qCritical("dialogue-test: no temporary folder for the story state");
        return 1;
    }
    EngineConfig config;
    config.packaged_root = parser.value(content_root);
    config.user_root = user_root.path();
    // A fresh story without its scheduled start: the dialogue runs when Start is pressed.
    config.load_autosave = false;
    Engine engine(config);
    engine.start();

    DialogueTestScreen screen;
    screen.setWindowTitle(QStringLiteral("Dialogue test"));
    screen.resize(420, 320);
    screen.show();
    return app.exec();
}
