#pragma once

#include "platform/json_record.h"
#include "content/vn_content.h"

#include <QString>

#include <vector>

// What is on the visual-novel stage: the background, the music and the sprite layers in the
// order they were added. The walk changes it at every bg, add_char, remove_char and music
// node (also in skip mode); every undo snapshot keeps a copy.
struct VNStageState {
    QString background;
    QString music;
    std::vector<VNLayer> layers;

    // {background, music, layers}
    json::object to_record() const;
    bool operator==(const VNStageState& other) const = default;
};
