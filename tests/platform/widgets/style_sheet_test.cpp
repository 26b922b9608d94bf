/*
 * Checks how boxes and control looks become Qt style sheets. StyleBox is tested as a plain value
 * first: its CSS text, its margins and the shrinking of its radii. The StyleSheet tests then put
 * such boxes on real widgets and read back the stored look, the generated sheet or the painted
 * pixels. The stored look and the sheet can differ, since radii are fitted to the widget's size
 * only in the sheet.
 */
#include "platform/widgets/style_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using S = ControlLook::State;

TEST(StyleBox, CssCarriesEveryPart) {
    StyleBox b;
    b.background = QColor(10, 20, 30, 128);
    b.radius_top_left = 1;
    b.radius_top_right = 2;
    b.radius_bottom_right = 3;
    b.radius_bottom_left = 4;
    b.border_left = 1;
    b.border_top = 2;
    b.border_right = 3;
    b.border_bottom = 4;
    b.border_color = QColor(255, 0, 0);
    // The arguments run left, right, top, bottom, unlike the CSS order; four different numbers
    // make a swap show up.
    b.set_margins(5, 6, 7, 8);
    const QString css = b.to_css();
    EXPECT_TRUE(css.contains("background-color: rgba(10, 20, 30, 128);")) << qPrintable(css);
    // CSS lists widths as top, right, bottom, left, so the fields 1 (left), 2, 3, 4 come out as 2
    // 3 4 1.
    EXPECT_TRUE(css.contains("border-width: 2px 3px 4px 1px;")) << qPrintable(css);
    EXPECT_TRUE(css.contains("border-color: rgba(255, 0, 0, 255);"));
    EXPECT_TRUE(css.contains("border-top-left-radius: 1px;"));
    EXPECT_TRUE(css.contains("border-bottom-left-radius: 4px;"));
    EXPECT_TRUE(css.contains("padding-left: 5px;"));
    EXPECT_TRUE(css.contains("padding-right: 6px;"));
    EXPECT_TRUE(css.contains("padding-top: 7px;"));
    EXPECT_TRUE(css.contains("padding-bottom: 8px;"));
}

TEST(StyleBox, EmptyDrawsNothingAndDefaultMarginsAreLeftOut) {
    const QString empty = StyleBox::empty().to_css();
    EXPECT_TRUE(empty.contains("background: transparent;"));
    EXPECT_TRUE(empty.contains("border: none;"));
    EXPECT_TRUE(empty.contains("padding-left: 0px;"));
    // A box with no margins set writes no padding at all, whereas the empty box above writes an
    // explicit zero.
    EXPECT_FALSE(StyleBox::of(Qt::red).to_css().contains("padding"));
}

TEST(StyleBox, RadiiShrinkToFitTheControl) {
    StyleBox pill = StyleBox::of(Qt::red);
    pill.set_radius_all(20);
    // Two radii of 20 need 40 px on a side but the height is 36, so they shrink by 36/40 to 18.
    const StyleBox fitted = pill.fitted_to(QSize(200, 36));
    EXPECT_EQ(fitted.radius_top_left, 18);
    EXPECT_EQ(fitted.radius_bottom_right, 18);
    EXPECT_EQ(pill.fitted_to(QSize(200, 40)), pill);
    // A default QSize is invalid, with both sides at -1; the radii must stay as they are and not
    // turn negative.
    EXPECT_EQ(pill.fitted_to(QSize()), pill);
    StyleBox mixed = StyleBox::of(Qt::red);
    mixed.radius_top_left = 30;
    mixed.radius_top_right = 10;
    // The top edge needs 30 + 10 = 40 px and has 20. Both radii are halved, to 15 and 5, which
    // keeps their proportion.
    const StyleBox m = mixed.fitted_to(QSize(20, 100));
    EXPECT_EQ(m.radius_top_left, 15);
    EXPECT_EQ(m.radius_top_right, 5);
}

TEST(StyleSheet, RadiiAreFittedAgainOnResize) {
    QWidget w;
    w.resize(100, 10);
    // A hidden widget gets its resize event only when it is shown, so it has to be visible for the
    // second resize to be noticed.
    w.show();
    StyleSheet::set_panel(&w, StyleBox::of(Qt::red).set_radius_all(20));
    EXPECT_TRUE(w.styleSheet().contains("border-top-left-radius: 5px;")) << qPrintable(w.styleSheet());
    // At height 10 the radius was 20 * 10/40 = 5. At 60 the full 20 fits again, which works only
    // if fitting starts from the stored box.
    w.resize(100, 60);
    EXPECT_TRUE(w.styleSheet().contains("border-top-left-radius: 20px;")) << qPrintable(w.styleSheet());
    EXPECT_EQ(StyleSheet::box(&w, ControlLook::NORMAL)->radius_top_left, 20);  // the look keeps its value
}

TEST(StyleSheet, LooksMergePerStateAndSelectOneControl) {
    QWidget parent;
    auto* button = new QPushButton("b", &parent);
    auto* child = new QPushButton("inner", button);
    ControlLook first;
    first.box(S::NORMAL, StyleBox::of(Qt::red)).text(S::NORMAL, Qt::white).text(S::HOVER, Qt::yellow);
    StyleSheet::apply(button, first);
    ControlLook second;
    second.box(S::PRESSED, StyleBox::of(Qt::blue)).text(S::HOVER, Qt::green);
    // The second look adds a pressed box and replaces the hover text colour; whatever it does not
    // mention stays from the first.
    StyleSheet::apply(button, second);

    EXPECT_EQ(StyleSheet::box(button, S::NORMAL), StyleBox::of(Qt::red));
    EXPECT_EQ(StyleSheet::box(button, S::PRESSED), StyleBox::of(Qt::blue));
    // Hover has a text colour but no box, so the box query must come back empty.
    EXPECT_FALSE(StyleSheet::box(button, S::HOVER).has_value());
    EXPECT_EQ(StyleSheet::text_color(button, S::HOVER), QColor(Qt::green));
    EXPECT_EQ(StyleSheet::text_color(button, S::NORMAL), QColor(Qt::white));

    const QString sheet = button->styleSheet();
    EXPECT_TRUE(sheet.contains(StyleSheet::selector_for(button) + ":pressed {"));
    EXPECT_TRUE(sheet.contains(StyleSheet::selector_for(button) + ":hover {"));
    // Qt passes a parent's sheet down to its children, so the rules have to name this one button.
    EXPECT_FALSE(sheet.contains(StyleSheet::selector_for(child)));

    StyleSheet::clear_text_color(button, S::HOVER);
    EXPECT_FALSE(StyleSheet::text_color(button, S::HOVER).has_value());
}

TEST(StyleSheet, PanelBackgroundIsDrawnOnThePanelOnly) {
    QWidget window;
    window.resize(40, 40);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget();
    layout->addWidget(panel);
    auto* inner = new QWidget(panel);
    inner->setGeometry(0, 0, 10, 10);
    StyleSheet::set_panel(panel, StyleBox::of(QColor(0, 255, 0)));
    window.show();
    QApplication::processEvents();
    QImage shot(window.size(), QImage::Format_ARGB32);
    shot.fill(Qt::black);
    window.render(&shot);
    // The pixel at (20, 20) lies outside the 10 px inner widget, and the image started black, so
    // green can only come from the panel.
    EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(0, 255, 0));
    EXPECT_TRUE(inner->styleSheet().isEmpty());
}

}  // namespace
