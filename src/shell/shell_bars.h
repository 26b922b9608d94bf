#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class PhoneShell;
class QLabel;
class QPushButton;
class QWidget;
class ShellLayer;
class ShellLayerStack;

// The phone shell's bars: the status bar with the game clock (StatusBarLayer), the
// navigation bar with back and home (NavBarLayer) and, in mobile mode, the floating back
// button (MobileControlsLayer). It shows each one as the shell's state and mobile mode ask,
// keeps the status and navigation bars hidden while any owner holds them (the visual-novel
// stage, the gallery preview), and places the floating button at its stored position.
class ShellBars : public QObject {
    Q_OBJECT
public:
    static constexpr int STATUS_BAR_HEIGHT = 26;
    static constexpr int NAV_BAR_HEIGHT = 44;
    static constexpr int MOBILE_BACK_SIZE = 64;
    static constexpr int MOBILE_BACK_MARGIN_X = 24;
    static constexpr int MOBILE_BACK_MARGIN_TOP = 24;
    static constexpr int MOBILE_BACK_MARGIN_BOTTOM = 24;
    // Room for the floating button's shadow around it.
    static constexpr int SHADOW_MARGIN = 6;

    // Adds the three layers to layers and builds the bars in them.
    ShellBars(PhoneShell* shell, ShellLayerStack* layers);
    ~ShellBars() override;

    ShellLayer* status_layer() const { return _status_layer; }
    ShellLayer* nav_layer() const { return _nav_layer; }
    QLabel* clock_label() const { return _clock_label; }
    QPushButton* back_button() const { return _back_btn; }
    QPushButton* home_button() const { return _home_btn; }
    QPushButton* floating_back_button() const { return _floating_back; }

    // Styles the floating back button and connects it to back_requested (once).
    void setup_floating_back_button();
    // Connects BackBtn to back_requested and HomeBtn to home_requested (once).
    void wire_nav_buttons();
    // The looks of both bars and their buttons.
    void apply_styles();
    // Shows the bars for the shell's state and mobile mode, unless an owner holds them.
    void apply_visibility();
    // The status bar clock on the game clock; clock_refreshed follows.
    void refresh_clock();
    // Re-places the floating back button from the stored position (mobile mode only).
    void place_floating_back();

    // An owner that is destroyed lets go by itself.
    void hide_for(QObject* owner);
    void release_for(QObject* owner);
    bool held() const;

signals:
    void back_requested();
    void home_requested();
    void clock_refreshed();

private:
    void build_status_bar();
    void build_nav_bar();
    void build_mobile_controls();

    PhoneShell* _shell;
    ShellLayer* _status_layer = nullptr;
    ShellLayer* _nav_layer = nullptr;
    ShellLayer* _mobile_layer = nullptr;
    QWidget* _mobile_root = nullptr;
    QLabel* _clock_label = nullptr;
    QPushButton* _back_btn = nullptr;
    QPushButton* _home_btn = nullptr;
    QPushButton* _floating_back = nullptr;
    QWidget* _floating_shadow = nullptr;
    bool _floating_wired = false;
    bool _nav_wired = false;

    QList<QPointer<QObject>> _holders;
    QHash<QObject*, QMetaObject::Connection> _holder_connections;
};
