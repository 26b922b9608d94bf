#pragma once

class QWidget;

// The heights of the phone's status bar and navigation bar, and the push that moves an app
// screen's top-anchored content below the status bar.
class AppSafeAreaUtil {
public:
    static constexpr int TOP_INSET = 26;
    static constexpr int BOTTOM_NAV_INSET = 44;

    // Moves the qualifying controls of the app screen down by TOP_INSET (top edge down,
    // bottom edge kept). Called once per app screen, after it fills the shell and before it
    // starts; calling it again moves them again.
    static void apply_to_app(QWidget* app);

    // Whether apply_to_app would move this control.
    static bool qualifies(const QWidget* w);
};
