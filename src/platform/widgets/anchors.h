#pragma once

#include <QMetaType>

#include <optional>

class QWidget;

// Where a control sits inside its parent, as anchors and offsets: each edge is anchored at a
// fraction of the parent's size (0 = left/top, 1 = right/bottom) and moved from there by an
// offset in pixels. A control placed this way keeps its place when the parent is resized.
struct AnchorSpec {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    int offset_left = 0;
    int offset_top = 0;
    int offset_right = 0;
    int offset_bottom = 0;

    // The whole parent rectangle.
    static AnchorSpec full_rect();
    bool operator==(const AnchorSpec& o) const;
};

Q_DECLARE_METATYPE(AnchorSpec)

class Anchors {
public:
    // Anchors the control (kept on it as attached state) and places it now; it follows every later resize of its parent.
    static void set(QWidget* w, const AnchorSpec& anchor);
    // The anchors set on the control, if any.
    static std::optional<AnchorSpec> get(const QWidget* w);
    // The anchors set on the control or, for a control placed by hand, anchors 0 with the
    // offsets of its current geometry.
    static AnchorSpec of(const QWidget* w);
    // Places an anchored control inside its parent's current rectangle.
    static void apply(QWidget* w);
    // Whether the control is placed by a layout of its parent.
    static bool is_in_layout(const QWidget* w);
};
