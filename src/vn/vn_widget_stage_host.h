#pragma once

#include "engine/vn_stage_host.h"

class QWidget;

// Puts visual-novel stages over the phone: finds the phone shell under the top-level
// windows and adds each stage to the shell's MediaOverlayLayer (to the shell itself when
// the layer is missing). install() registers it with the current engine's VNManager; it
// withdraws itself when destroyed.
class VNWidgetStageHost : public VNStageHost {
public:
    VNWidgetStageHost() = default;
    ~VNWidgetStageHost() override;
    VNWidgetStageHost(const VNWidgetStageHost&) = delete;
    VNWidgetStageHost& operator=(const VNWidgetStageHost&) = delete;

    void install();

    // The control named PhoneShell: a top-level window of that name, else a direct child of
    // a top-level window, else the first such control further down; null when none exists.
    static QWidget* find_shell();
    // Where a stage goes: the shell's MediaOverlayLayer, else the shell itself.
    static QWidget* overlay_parent(QWidget* shell);

    bool has_shell() const override;
    QObject* create_stage(const json::object& data, const json::object& context, FinishedHandler on_finished) override;
    QString stage_last_ending(QObject* stage) const override;
    void free_stage(QObject* stage) override;
};
