#pragma once

#include <optional>

class QWidget;

// Large text: when the device preference is on, screens enlarge the font sizes of their
// controls by LARGE_FACTOR as they are built. Each control remembers its base size (kept on
// it as attached state), so scaling it again gives the same size.
class UiTextScale {
public:
    static constexpr double LARGE_FACTOR = 1.35;

    // 1.35 with large text on, else 1.0.
    static double factor();
    // Scales the root and every control under it; does nothing with large text off.
    static void apply_to(QWidget* root);
    // The same with a given factor; 1.0 changes nothing.
    static void apply_to(QWidget* root, double factor);
    // Re-scales a tree already built after the preference changed, both ways: every control
    // takes its base size times the factor (1.0 brings scaled controls back to their base).
    static void rescale(QWidget* root, double factor);
    // The font size scaling gives a base size (rounded half away from zero, at least 1).
    static int scaled_size(double base, double factor);
    // The control's current font size in pixels.
    static double effective_size(const QWidget* w);
    // The base size a control remembers once it has been scaled; none before.
    static std::optional<double> base_size(const QWidget* w);
};
