// Dialogues: any file as a chat of the protagonist is loaded and played (first options taken,
// at the speed without waits) without harm.

#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Env& e = fuzz::env();
    GameState* gs = Engine::game_state();
    DialogueManager* dm = Engine::dialogue_manager();
    fuzz::Env::write(e.user_file("data/free/povs/p/chats/f.json"), data, size);
    Engine::content_loader()->clear_cache();
    gs->switch_protagonist(QStringLiteral("p"));
    gs->reset_protagonist_narrative();
    // Waits of zero: a chat plays inside start_dialogue, so every input is cheap.
    gs->set_variable(QStringLiteral("settings:chat_speed"), json::value("extra"));
    QObject context;
    int choices = 0;
    QObject::connect(dm, &DialogueManager::choice_presented, &context, [&](const QString&, const json::array& options) {
        if (!options.empty() && ++choices < 20) dm->choose(0);
    });
    dm->start_dialogue(QStringLiteral("chats/f"), true);
    for (int step = 0; step < 50 && dm->has_active(); ++step) Engine::clock()->advance(1000);
    if (dm->has_active()) dm->end_dialogue();
    return 0;
}
