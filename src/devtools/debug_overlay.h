#pragma once

#include "shell/debug_panel.h"
#include "platform/json_record.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// The developer overlay of debug builds: the current protagonist's story state, setting any
// story variable, locking and unlocking apps, forum boards and relations, firing story triggers
// and switching the device mode while the game runs. Texts are fixed, not translated. F12 and
// the backquote key toggle it from anywhere, before any control sees the key. While hidden,
// nothing is rebuilt.
class DebugOverlay : public QWidget, public DebugPanel {
    Q_OBJECT
public:
    struct Trigger {
        const char* type;
        const char* label;
    };
    static const QList<Trigger>& TRIGGER_TYPES();

    DebugOverlay(DebugShellServices* shell, QWidget* parent = nullptr);
    ~DebugOverlay() override;

    void toggle() override;
    // The overlay's own visible flag (false when made), which toggle() flips.
    bool is_open() const { return _open; }

    // The value a text typed in the inject field stands for: a whole number that fits in 64
    // bits, a plain decimal number, true or false, else the text itself.
    static json::value parse_inject_value(const QString& text);

    QTabWidget* tabs() const { return _tabs; }
    QPlainTextEdit* state_view() const { return _state_view; }
    QLineEdit* inject_key() const { return _inject_key; }
    QLineEdit* inject_value() const { return _inject_value; }
    QPushButton* inject_button() const { return _inject_set; }
    QLineEdit* trigger_target() const { return _trigger_target; }
    QLabel* platform_label() const { return _platform_label; }
    QPushButton* platform_button() const { return _platform_button; }
    QWidget* apps_list() const { return _apps_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* build_state_tab();
    QWidget* build_inject_tab();
    QWidget* build_apps_tab();
    QWidget* build_triggers_tab();

    void rebuild_all();
    void rebuild_state();
    void rebuild_apps();
    void rebuild_platform_row();
    void schedule_state();
    void schedule_apps();

    void inject();
    void fire(const QString& type);
    void switch_platform();
    // One Apps row: name, status, Lock/Unlock over a story variable, optional hint.
    void add_lock_row(const QString& name, const QString& flag, int font_px, QLabel* hint = nullptr);

    DebugShellServices* _shell = nullptr;
    QTabWidget* _tabs = nullptr;
    QPlainTextEdit* _state_view = nullptr;
    QLineEdit* _inject_key = nullptr;
    QLineEdit* _inject_value = nullptr;
    QPushButton* _inject_set = nullptr;
    QWidget* _apps_list = nullptr;
    QVBoxLayout* _apps_layout = nullptr;
    QLineEdit* _trigger_target = nullptr;
    QLabel* _platform_label = nullptr;
    QPushButton* _platform_button = nullptr;
    bool _open = false;
    bool _state_pending = false;
    bool _apps_pending = false;
};
