#pragma once

#include "platform/json_record.h"

#include <QObject>
#include <QString>

#include <functional>

// What VNManager needs of the screen side to put a visual-novel stage over the phone. The
// engine has no widgets, so the phone library registers an implementation with
// VNManager::set_stage_host when it starts and withdraws it when it goes away.
class VNStageHost {
public:
    using FinishedHandler = std::function<void(const QString& vn_id, const QString& ending_id)>;
    virtual ~VNStageHost() = default;

    // Whether the phone shell (the stage's future host) is on screen.
    virtual bool has_shell() const = 0;
    // Creates a stage in the shell's overlay layer (on the shell itself when the layer is
    // missing), stretched over it, connects its end to on_finished and sets it up with the
    // script and the context; playback starts on the next frame. Null without a shell.
    virtual QObject* create_stage(const json::object& data, const json::object& context,
                                  FinishedHandler on_finished) = 0;
    // The ending the stage recorded at its end; "" while it plays.
    virtual QString stage_last_ending(QObject* stage) const = 0;
    // Ends a stage at once without reporting an end: its music stops and the shell's bars
    // come back now; the object itself is freed at the end of the frame.
    virtual void free_stage(QObject* stage) = 0;
};
