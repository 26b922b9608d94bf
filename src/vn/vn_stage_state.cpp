/*
 * Turns the stage's state into a JSON record, keeping the sprite layers in the order they were
 * added.
 */
#include "vn/vn_stage_state.h"

json::object VNStageState::to_record() const {
    json::array out_layers;
    for (const VNLayer& l : layers) out_layers.emplace_back(l.to_record());
    json::object out;
    out["background"] = rec::str(background);
    out["music"] = rec::str(music);
    out["layers"] = std::move(out_layers);
    return out;
}
