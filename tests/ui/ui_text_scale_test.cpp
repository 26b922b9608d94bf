/*
 * Checks that widget fonts grow by one factor and that repeated scaling does not add up. apply_to
 * walks from a widget to its children and records each size before scaling, so a later call starts
 * from that base. A factor of 1 leaves sizes and bases alone; without an argument the factor comes
 * from the large text preference.
 */
#include "ui/ui_text_scale.h"

#include "platform/user_preferences.h"
#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr double F = UiTextScale::LARGE_FACTOR;

void set_size(QWidget* w, int px) {
    QFont f = w->font();
    f.setPixelSize(px);
    w->setFont(f);
}

TEST(UiTextScale, SizesRoundHalfAwayFromZero) {
    const std::pair<int, int> table[] = {{10, 14}, {12, 16}, {14, 19}, {22, 30}, {1, 1}};
    for (auto [base, scaled] : table) EXPECT_EQ(UiTextScale::scaled_size(base, F), scaled) << base;
    // A size that rounds to 0 is raised to 1, as QFont does not accept a pixel size of 0.
    EXPECT_EQ(UiTextScale::scaled_size(0.2, F), 1);
}

TEST(UiTextScale, AppliedOnceEvenWhenAppliedTwice) {
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    auto* label = new QLabel("twelve");
    set_size(label, 12);
    auto* plain = new QLabel("inherits");
    layout->addWidget(label);
    layout->addWidget(plain);
    // Set after the children are added: plain has no size of its own and inherits 10, while label
    // keeps its explicit 12.
    set_size(&root, 10);

    UiTextScale::apply_to(&root, F);
    EXPECT_EQ(label->font().pixelSize(), 16);
    EXPECT_EQ(root.font().pixelSize(), 14);
    // The child that inherited the parent's 10 is scaled from 10, not from the parent's 14.
    EXPECT_EQ(plain->font().pixelSize(), 14);
    EXPECT_EQ(UiTextScale::base_size(label), 12.0);

    UiTextScale::apply_to(&root, F);
    EXPECT_EQ(label->font().pixelSize(), 16);
    EXPECT_EQ(root.font().pixelSize(), 14);

    // A row added later under the scaled parent starts from the parent's base too.
    auto* later = new QLabel("later", &root);
    // It inherits the scaled 14; scaling that again would give 19.
    UiTextScale::apply_to(later, F);
    EXPECT_EQ(later->font().pixelSize(), 14);
}

TEST(UiTextScale, FactorOneChangesNothingAndKeepsEarlierScaling) {
    QLabel label("x");
    set_size(&label, 12);
    UiTextScale::apply_to(&label, 1.0);
    EXPECT_EQ(label.font().pixelSize(), 12);
    // No base is recorded at factor 1, so the next call still takes 12 as the base.
    EXPECT_FALSE(UiTextScale::base_size(&label).has_value());
    UiTextScale::apply_to(&label, F);
    EXPECT_EQ(label.font().pixelSize(), 16);
    UiTextScale::apply_to(&label, 1.0);
    EXPECT_EQ(label.font().pixelSize(), 16);
    UiTextScale::apply_to(nullptr, F);
}

TEST(UiTextScale, FactorFollowsTheLargeTextPreference) {
    EXPECT_EQ(UiTextScale::factor(), 1.0);  // no engine
    {
        // The block ends this environment before the next one is created.
        UiEnv env;
        EXPECT_EQ(UiTextScale::factor(), 1.0);
        QLabel label("x");
        set_size(&label, 12);
        UiTextScale::apply_to(&label);
        EXPECT_EQ(label.font().pixelSize(), 12);
    }
    UiEnv env;
    Engine::user_preferences()->set_large_text(true);
    ASSERT_TRUE(Engine::user_preferences()->get_large_text());
    EXPECT_EQ(UiTextScale::factor(), F);
    QLabel label("x");
    set_size(&label, 12);
    UiTextScale::apply_to(&label);
    EXPECT_EQ(label.font().pixelSize(), 16);
}

}  // namespace
