// Save slots: any file in slot 1 is loaded or refused without harm, and a state that loaded
// is saved and loads again (what the game writes it reads back).

#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Env& e = fuzz::env();
    GameState* gs = Engine::game_state();
    fuzz::Env::write(GameState::save_path(1), data, size);
    (void)gs->get_save_info(1);
    if (!gs->load_game(1)) return 0;
    (void)gs->get_current_data();
    (void)gs->get_narrative_day();
    (void)gs->get_checkpoints();
    if (!gs->save_game(2) || !gs->load_game(2)) std::abort();
    (void)e;
    return 0;
}
