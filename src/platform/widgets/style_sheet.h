#pragma once

#include "platform/widgets/style_box.h"

#include <QColor>
#include <QMetaType>
#include <QSize>
#include <QString>

#include <array>
#include <initializer_list>
#include <optional>

class QWidget;

// What a control looks like per state: a style box and a text colour for each of the states
// normal, hover, pressed, focus and disabled. A state left unset keeps whatever the control
// had for it.
struct ControlLook {
    enum State { NORMAL = 0, HOVER, PRESSED, FOCUS, DISABLED };
    static constexpr int STATE_COUNT = 5;

    std::array<std::optional<StyleBox>, STATE_COUNT> boxes;
    std::array<std::optional<QColor>, STATE_COUNT> text_colors;

    ControlLook& box(State s, const StyleBox& b) {
        boxes[s] = b;
        return *this;
    }
    ControlLook& box(std::initializer_list<State> states, const StyleBox& b) {
        for (State s : states) boxes[s] = b;
        return *this;
    }
    ControlLook& text(State s, const QColor& c) {
        text_colors[s] = c;
        return *this;
    }
    ControlLook& text(std::initializer_list<State> states, const QColor& c) {
        for (State s : states) text_colors[s] = c;
        return *this;
    }
    // The states set in other replace those here.
    void merge(const ControlLook& other);
    bool is_empty() const;
};

Q_DECLARE_METATYPE(ControlLook)

// Turns control looks into Qt style sheets. Each control's look is kept on the control (as
// attached state) and written as a style sheet whose rules select that control alone, so
// children of the same class are not restyled. Applying a look merges it into the kept one.
// Corner radii are fitted to the control's size, again whenever it is resized.
class StyleSheet {
public:
    static constexpr const char* KEY_PROPERTY = "ui_style_key";

    // The look kept on the control (empty when none was applied).
    static ControlLook look(const QWidget* w);
    // Merges the states set in changes into the control's look and restyles it.
    static void apply(QWidget* w, const ControlLook& changes);
    // Replaces the control's whole look.
    static void replace(QWidget* w, const ControlLook& look);
    // A panel's own style box (its normal state).
    static void set_panel(QWidget* w, const StyleBox& box);
    // Drops the text colour of one state.
    static void clear_text_color(QWidget* w, ControlLook::State s);
    // The style box set for a state, if any.
    static std::optional<StyleBox> box(const QWidget* w, ControlLook::State s);
    static std::optional<QColor> text_color(const QWidget* w, ControlLook::State s);

    // The style-sheet text of a look for a selector; with a size, corner radii are fitted to
    // it.
    static QString css(const QString& selector, const ControlLook& look, const QSize& size = QSize());
    // The selector that picks out this control alone.
    static QString selector_for(const QWidget* w);
};
