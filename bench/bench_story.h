#pragma once

#include "engine/engine.h"

#include <QTemporaryDir>

#include <memory>

class DialogueManager;
class GameState;

// A started engine over temporary roots playing the synthetic dialogue of a given size
// (a checkpoint every 100 nodes, a choice every 10) with 3,000 story variables, at chat
// speed "extra" with the chat on screen, choosing the first option at every choice.
class BenchStory {
public:
    static constexpr int VARIABLES = 3000;

    explicit BenchStory(int nodes);
    ~BenchStory();

    // A fresh engine and protagonist; autosaves on or off while playing. With warm_content
    // the dialogue file is read and parsed into the content cache here (as inkjs builds its
    // story before it plays), so that play() measures the stepping alone; otherwise play()
    // reads and parses it when the dialogue starts.
    void reset(bool autosave, bool warm_content = true);
    // Plays the dialogue to its end; the number of node entries.
    qint64 play();
    GameState* state() const { return _gs; }
    DialogueManager* runner() const { return _dm; }
    qint64 slot_bytes() const;
    // Wall-clock milliseconds of the last warm-up read and parse of the dialogue file.
    double load_ms() const { return _load_ms; }

    // Resident memory of the process in bytes.
    static qint64 resident_bytes();

private:
    QTemporaryDir _packaged;
    QTemporaryDir _user;
    std::unique_ptr<Engine> _engine;
    GameState* _gs = nullptr;
    DialogueManager* _dm = nullptr;
    double _load_ms = 0.0;
};
