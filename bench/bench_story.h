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

    // A fresh engine and protagonist; autosaves on or off while playing.
    void reset(bool autosave);
    // Plays the dialogue to its end; the number of node entries.
    qint64 play();
    GameState* state() const { return _gs; }
    DialogueManager* runner() const { return _dm; }
    qint64 slot_bytes() const;

    // Resident memory of the process in bytes.
    static qint64 resident_bytes();

private:
    QTemporaryDir _packaged;
    QTemporaryDir _user;
    std::unique_ptr<Engine> _engine;
    GameState* _gs = nullptr;
    DialogueManager* _dm = nullptr;
};
