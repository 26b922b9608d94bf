/*
 * Follows a floating label through its one second of life and checks the cases in which none is
 * made. The clock is stepped by hand, so position, tint and opacity are read at chosen moments and
 * compared with those at the start. After the last step the label must no longer be found by name,
 * and flush_deletes must then have freed it.
 */
#include "ui/floating_label.h"

#include "platform/color_util.h"
#include "platform/widgets/transform_effect.h"
#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

namespace {

struct Screen {
    Screen() {
        root.resize(300, 400);
        root.show();
    }
    QWidget root;
};

TEST(FloatingLabel, RisesChangesColourFadesAndIsFreed) {
    UiEnv env;
    Screen s;
    // spawn takes a global point, while the geometry checks below use the parent's coordinates.
    const QPoint point = s.root.mapToGlobal(QPoint(150, 300));
    QPointer<QLabel> label = FloatingLabel::spawn(&s.root, "+1", point);
    ASSERT_FALSE(label.isNull());
    EXPECT_EQ(label->text(), "+1");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(label->font().pixelSize(), FloatingLabel::FONT_SIZE);
    // The middle of its bottom edge sits on the point.
    EXPECT_NEAR(label->geometry().center().x(), 150, 1);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge itself.
    EXPECT_EQ(label->geometry().bottom() + 1, 300);
    const int start_y = label->y();
    TransformEffect* fx = TransformEffect::find(label);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(ColorUtil::to_hex(fx->tint()), "#E53340");

    env.advance(400);
    EXPECT_LT(label->y(), start_y);
    EXPECT_EQ(ColorUtil::to_hex(fx->tint()), "#E53340");  // colour change starts at 0.5 s
    EXPECT_EQ(fx->opacity(), 1.0);
    env.advance(450);  // 0.85 s
    EXPECT_NE(ColorUtil::to_hex(fx->tint()), "#E53340");
    EXPECT_LT(fx->opacity(), 1.0);
    EXPECT_GT(fx->opacity(), 0.0);
    EXPECT_EQ(s.root.findChild<QLabel*>("FloatingLabel"), label.data());

    env.advance(150);  // 1.0 s
    EXPECT_EQ(s.root.findChild<QLabel*>("FloatingLabel"), nullptr);
    UiEnv::flush_deletes();
    EXPECT_TRUE(label.isNull());
}

TEST(FloatingLabel, CustomColoursReachTheirEnd) {
    UiEnv env;
    Screen s;
    QPointer<QLabel> label = FloatingLabel::spawn(&s.root, "+5", s.root.mapToGlobal(QPoint(10, 200)),
                                                  QColor(0, 0, 0), QColor(0, 255, 0));
    ASSERT_FALSE(label.isNull());
    TransformEffect* fx = TransformEffect::find(label);
    // Stops 10 ms before the label goes, when the values are almost at their end; hence the small
    // tolerances below.
    env.advance(990);
    EXPECT_NEAR(fx->tint().green(), 255, 3);
    EXPECT_NEAR(label->y(), 200 - label->height() - FloatingLabel::RISE_DISTANCE, 1);
}

TEST(FloatingLabel, NothingWithSlidesOffOrWithoutParent) {
    UiEnv env;
    Screen s;
    EXPECT_EQ(FloatingLabel::spawn(nullptr, "+1", QPoint()), nullptr);
    env.set_variable("settings:fx_slide", false);
    EXPECT_EQ(FloatingLabel::spawn(&s.root, "+1", QPoint()), nullptr);
    EXPECT_EQ(s.root.findChild<QLabel*>(), nullptr);
    // Slides are allowed again here, so reduce_motion alone has to prevent the label.
    env.set_variable("settings:fx_slide", true);
    env.set_variable("settings:reduce_motion", true);
    EXPECT_EQ(FloatingLabel::spawn(&s.root, "+1", QPoint()), nullptr);
}

}  // namespace
