#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class GameState;
class PhoneShell;
class QLabel;

// Tells the player that the game could not save: a small notice over the phone with the
// system's reason and that the next autosave tries again. One per failure episode: the first
// failed save shows it for a few seconds, later failures of the same episode stay silent,
// and the next successful save ends the episode (and hides a notice still shown). It never
// blocks the game: no focus, no modal layer, gone by itself.
class SaveNotice : public QObject {
    Q_OBJECT
public:
    static constexpr const char* OBJECT_NAME = "SaveFailedNotice";
    static constexpr int SHOWN_MS = 8000;
    static constexpr int MARGIN = 12;
    static constexpr int HEIGHT = 76;

    // Follows the given state's saves; the notice is made on the shell's banner layer when
    // first needed.
    SaveNotice(PhoneShell* shell, GameState* state);

    // The notice label while one exists (null before the first failure).
    QLabel* label() const { return _label; }

    void on_save_failed(const QString& reason);
    void on_save_written();

private:
    void hide_notice();

    QPointer<PhoneShell> _shell;
    QPointer<QLabel> _label;
    bool _failing = false;
    quint64 _shown_gen = 0;
};
