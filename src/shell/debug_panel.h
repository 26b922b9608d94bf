#pragma once

#include <functional>

class QWidget;

// What the phone shell offers the developer overlay of debug builds: re-laying out the phone
// for a changed device mode, and re-laying out the screens that depend on it.
class DebugShellServices {
public:
    virtual ~DebugShellServices() = default;
    // The shell's frame and bars for the current device mode.
    virtual void refresh_device_mode() = 0;
    // The home screen's grid, when the home screen exists.
    virtual void refresh_platform_layout() = 0;
    // The open settings app's device-dependent buttons, when it is open.
    virtual void refresh_platform_ui() = 0;
};

// The developer overlay as the shell sees it: a panel on the debug layer that the "DBG"
// button toggles.
class DebugPanel {
public:
    virtual ~DebugPanel() = default;
    virtual void toggle() = 0;
};

// Made by the program's entry point for debug builds only; the shell calls it once with its
// debug layer (the panel's parent) and its services.
using DebugPanelFactory = std::function<DebugPanel*(QWidget* layer, DebugShellServices* shell)>;
