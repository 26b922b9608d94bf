/*
 * Hides the phone shell's own layers around a stage and later restores them. hide() finds the
 * shell among the stage's ancestors and repeats hide_layers on each clock frame; release() ends
 * that and undoes the changes from the recorded list.
 */
#include "vn/vn_shell_chrome.h"

#include "engine/engine.h"
#include "engine/shell_services.h"

#include <QWidget>

#include <algorithm>

VNShellChrome::VNShellChrome(QWidget* stage) : QObject(stage), _stage(stage) {}

VNShellChrome::~VNShellChrome() { release(); }

QWidget* VNShellChrome::find_shell() const {
    for (QWidget* w = _stage->parentWidget(); w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("PhoneShell")) return w;
    }
    return nullptr;
}

void VNShellChrome::hide() {
    QWidget* shell = find_shell();
    if (!shell) return;
    _shell = shell;
    hide_layers();
    // The unique connection keeps a repeated hide() from running hide_layers twice a frame.
    if (Clock* clock = Engine::clock()) connect(clock, &Clock::frame, this, &VNShellChrome::hide_layers, Qt::UniqueConnection);
}

void VNShellChrome::hide_layers() {
    if (!_shell) return;
    // The hold is taken once but tried again each frame until the services exist.
    if (!_bars_held) {
        if (ShellServices* services = Engine::shell_services()) {
            services->hide_bars_for(_stage);
            _bars_held = true;
        }
    }
    for (const char* name : {"StatusBarLayer", "NavBarLayer", "MobileControlsLayer", "PushNotifLayer"}) {
        const bool bar = qstrcmp(name, "StatusBarLayer") == 0 || qstrcmp(name, "NavBarLayer") == 0;
        if (bar && _bars_held) continue;
        QWidget* layer = _shell->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        if (!layer) continue;
        const bool known =
            std::any_of(_hidden.begin(), _hidden.end(), [layer](const HiddenLayer& h) { return h.layer == layer; });
        // Recorded only on first sight: on later frames the layer is already hidden by this class,
        // and that would be restored as its earlier state.
        if (!known) _hidden.append({layer, !layer->isHidden()});
        if (!layer->isHidden()) layer->hide();
    }
}

void VNShellChrome::release() {
    if (Clock* clock = Engine::clock()) disconnect(clock, &Clock::frame, this, &VNShellChrome::hide_layers);
    for (const HiddenLayer& hidden : _hidden) {
        if (hidden.layer) hidden.layer->setVisible(hidden.was_visible);
    }
    _hidden.clear();
    // Released only if taken, so holds of others are not affected.
    if (_bars_held) {
        if (ShellServices* services = Engine::shell_services()) services->release_bars_for(_stage);
    }
    _bars_held = false;
    _shell = nullptr;
}
