/*
 * Checks the way between colour texts and QColor, and the small adjustments of a colour. Parsing
 * takes three, four, six or eight hex digits with or without one leading #, and names unless the
 * caller forbids them. The tests go both ways, from text to components and from components to
 * text, and then through lightening, darkening and a change of opacity.
 */
#include "platform/color_util.h"

#include <gtest/gtest.h>

namespace {

// For a refused text the four components are placeholders and are not compared.
struct ParseCase {
    const char* text;
    bool ok;
    int r, g, b, a;
};

TEST(ColorUtil, ParsesContentColourTexts) {
    // In the short forms each digit is doubled: 0f08 becomes 00 ff 00 88, so alpha is 136.
    const ParseCase cases[] = {
        {"#ffffff80", true, 255, 255, 255, 128},  // alpha last
        {"ffffff80", true, 255, 255, 255, 128},
        {"#FF000040", true, 255, 0, 0, 64},
        {"#2673D9", true, 0x26, 0x73, 0xD9, 255},
        {"2673d9", true, 0x26, 0x73, 0xD9, 255},
        {"#f00", true, 255, 0, 0, 255},
        {"0f08", true, 0, 255, 0, 136},
        {"  #abc  ", true, 0xAA, 0xBB, 0xCC, 255},
        {"red", true, 255, 0, 0, 255},
        {"White", true, 255, 255, 255, 255},
        {"#12345", false, 0, 0, 0, 0},
        {"#1234567", false, 0, 0, 0, 0},
        {"#ggg", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"#", false, 0, 0, 0, 0},
        {"notacolour", false, 0, 0, 0, 0},
        {"rgb(1,2,3)", false, 0, 0, 0, 0},
        {"##fff", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A start value that no accepted case yields, so a refused text that still touched the
        // output is noticed.
        QColor out(1, 2, 3);
        const bool ok = ColorUtil::try_parse(QString::fromLatin1(c.text), &out);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(out, QColor(1, 2, 3)) << c.text;
            continue;
        }
        EXPECT_EQ(out.red(), c.r) << c.text;
        EXPECT_EQ(out.green(), c.g) << c.text;
        EXPECT_EQ(out.blue(), c.b) << c.text;
        EXPECT_EQ(out.alpha(), c.a) << c.text;
    }
}

TEST(ColorUtil, NamesOnlyWhereAllowedAndFallbackOtherwise) {
    QColor out;
    // The third argument turns names off; hex digits still pass.
    EXPECT_FALSE(ColorUtil::try_parse("red", &out, false));
    EXPECT_TRUE(ColorUtil::try_parse("#f00", &out, false));
    const QColor fallback(9, 9, 9);
    EXPECT_EQ(ColorUtil::parse("bogus", fallback), fallback);
    EXPECT_EQ(ColorUtil::parse("#0000ff", fallback), QColor(0, 0, 255));
    // A three-letter text made of hex digits is read as digits, not as a name.
    EXPECT_EQ(ColorUtil::parse("bad", fallback), QColor(0xBB, 0xAA, 0xDD));
}

TEST(ColorUtil, HexFormsRoundEachComponent) {
    EXPECT_EQ(ColorUtil::to_hex(ColorUtil::rgb(0.149, 0.451, 0.851)), "#2673D9");
    // Rounding matters here: 0.941 * 255 = 239.96 gives F0, while cutting off would give EF.
    EXPECT_EQ(ColorUtil::to_hex(ColorUtil::rgb(0.941, 0.906, 0.898)), "#F0E7E5");
    // Half opacity is 127.5, rounded up to 128, which is 80 in hex.
    EXPECT_EQ(ColorUtil::to_hex_alpha(ColorUtil::rgb(1, 1, 1, 0.5)), "#FFFFFF80");
    // Alpha is written on the scale of 0 to 255 like the other components, not as a fraction.
    EXPECT_EQ(ColorUtil::css(QColor(1, 2, 3, 4)), "rgba(1, 2, 3, 4)");
    EXPECT_EQ(ColorUtil::css(QColor()), "transparent");
}

TEST(ColorUtil, LightenAndDarkenKeepOpacity) {
    const QColor c = ColorUtil::rgb(0.2, 0.4, 0.6, 0.5);
    const QColor light = ColorUtil::lightened(c, 0.5);
    // Lightening covers the given share of the way to white: 0.2 + (1 - 0.2) * 0.5 = 0.6.
    EXPECT_NEAR(light.redF(), 0.6, 1e-3);
    EXPECT_NEAR(light.greenF(), 0.7, 1e-3);
    EXPECT_NEAR(light.blueF(), 0.8, 1e-3);
    EXPECT_NEAR(light.alphaF(), 0.5, 1e-3);
    const QColor dark = ColorUtil::darkened(c, 0.5);
    // Darkening scales towards black: 0.2 * (1 - 0.5) = 0.1.
    EXPECT_NEAR(dark.redF(), 0.1, 1e-3);
    EXPECT_NEAR(dark.blueF(), 0.3, 1e-3);
    EXPECT_NEAR(dark.alphaF(), 0.5, 1e-3);
    EXPECT_NEAR(ColorUtil::with_alpha(c, 0.2).alphaF(), 0.2, 1e-3);
}

}  // namespace
