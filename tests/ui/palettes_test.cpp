/*
 * Pins the colours, style boxes and dressed controls of three themes, so that a changed shade or
 * margin shows up as a failed test. Colours are compared as hex text, style boxes field by field.
 * For controls, an apply or style function dresses a real widget and StyleSheet reads back what
 * was stored for a given state. No engine is involved, but the widgets need the test program to
 * have a QApplication.
 */
#include "platform/widgets/style_sheet.h"
#include "ui/mail_theme.h"
#include "ui/phone_theme_util.h"
#include "ui/zivedi_theme.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace {

using S = ControlLook::State;

TEST(PhoneThemeUtil, PaletteHexForms) {
    const std::pair<QColor, const char*> table[] = {
        {PhoneThemeUtil::COLOR_BG_DEEP, "#0F0F13"},       {PhoneThemeUtil::COLOR_BG_SURFACE, "#1A1A24"},
        {PhoneThemeUtil::COLOR_BG_ELEVATED, "#22222D"},   {PhoneThemeUtil::COLOR_BORDER, "#2A2A38"},
        {PhoneThemeUtil::COLOR_TEXT, "#E8E8F0"},          {PhoneThemeUtil::COLOR_TEXT_SECONDARY, "#8888A8"},
        {PhoneThemeUtil::COLOR_TEXT_MUTED, "#555570"},    {PhoneThemeUtil::COLOR_ACCENT, "#6C63FF"},
        {PhoneThemeUtil::COLOR_ACCENT_SOFT, "#6C63FF"},   {PhoneThemeUtil::COLOR_STATUS_BAR, "#050508"},
        {PhoneThemeUtil::COLOR_NAV_BAR, "#0A0A0F"},       {PhoneThemeUtil::COLOR_DOCK, "#14141C"},
        {PhoneThemeUtil::COLOR_BADGE, "#A22522"},
    };
    // The hex form carries no alpha: the soft accent reads the same as the accent itself, so its
    // transparency needs the separate check below, 46 of 255 or about 18 percent.
    for (const auto& [color, hex] : table) EXPECT_EQ(ColorUtil::to_hex(color), hex);
    EXPECT_EQ(ColorUtil::alpha8(PhoneThemeUtil::COLOR_ACCENT_SOFT), 46);
}

// Both the keys and their order are pinned, so moving a swatch fails as surely as recolouring it.
TEST(PhoneThemeUtil, BubbleColoursInSwatchOrder) {
    const auto colors = PhoneThemeUtil::PLAYER_BUBBLE_COLORS();
    const char* expected[][2] = {
        {"player_blue", "#2673D9"},  {"player_violet", "#6C63FF"}, {"player_green", "#298C5C"},
        {"player_teal", "#218C80"},  {"player_pink", "#D94A8C"},   {"player_orange", "#D97333"},
        {"player_red", "#C74747"},   {"player_purple", "#804FCC"}, {"player_cyan", "#2E99B8"},
        {"player_slate", "#737794"},
    };
    // An ASSERT, because the loop below indexes ten entries and must not run past a shorter list.
    ASSERT_EQ(colors.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(colors[i].first, expected[i][0]);
        EXPECT_EQ(ColorUtil::to_hex(colors[i].second), expected[i][1]);
    }
    EXPECT_EQ(ColorUtil::to_hex(colors[0].second), PhoneThemeUtil::PLAYER_BUBBLE_DEFAULT);
    // The match ignores letter case: the palette's hex form is #2673D9, and the lower-case text
    // still counts as active.
    EXPECT_TRUE(PhoneThemeUtil::is_swatch_active(colors[0].second, "#2673d9"));
    EXPECT_FALSE(PhoneThemeUtil::is_swatch_active(colors[1].second, "#2673D9"));
}

TEST(PhoneThemeUtil, StyleBoxes) {
    // The fractional radius is cut, not rounded: 7.9 becomes 7. The border and margins checked
    // next are what flat() fills in when given just a colour and a radius.
    const StyleBox flat = PhoneThemeUtil::flat(Qt::red, 7.9);
    EXPECT_EQ(flat.radius_top_left, 7);
    EXPECT_EQ(flat.border_top, 1);
    EXPECT_EQ(flat.border_color, PhoneThemeUtil::COLOR_BORDER);
    EXPECT_EQ(flat.margin_left, 10);
    EXPECT_EQ(flat.margin_bottom, 6);

    const StyleBox status = PhoneThemeUtil::style_status_bar();
    EXPECT_FALSE(status.has_border());
    EXPECT_EQ(status.radius_top_left, 0);
    EXPECT_EQ((QList<int>{status.margin_left, status.margin_right, status.margin_top, status.margin_bottom}),
              (QList<int>{12, 12, 4, 2}));
    EXPECT_EQ(PhoneThemeUtil::style_dock_bar().radius_bottom_right, 16);
    EXPECT_EQ(PhoneThemeUtil::style_app_tile_hover().border_color, PhoneThemeUtil::COLOR_ACCENT);
    // Going through hex compares 8-bit channels, so finer differences in the computed colour do
    // not matter.
    EXPECT_EQ(ColorUtil::to_hex(PhoneThemeUtil::style_app_tile_hover().background),
              ColorUtil::to_hex(ColorUtil::lightened(PhoneThemeUtil::COLOR_BG_SURFACE, 0.08)));
    EXPECT_EQ(PhoneThemeUtil::style_nav_button_normal().radius_top_left, 8);
    const StyleBox badge = PhoneThemeUtil::style_badge();
    EXPECT_EQ(ColorUtil::to_hex(badge.background), "#A22522");
    EXPECT_FALSE(badge.has_border());
    EXPECT_EQ(badge.margin_top, 2);
    // An active swatch is marked by a thicker accent border, 2 instead of 1; leaving out the
    // second argument gives the inactive form.
    EXPECT_EQ(PhoneThemeUtil::style_swatch(Qt::blue, true).border_top, 2);
    EXPECT_EQ(PhoneThemeUtil::style_swatch(Qt::blue, true).border_color, PhoneThemeUtil::COLOR_ACCENT);
    EXPECT_EQ(PhoneThemeUtil::style_swatch(Qt::blue).border_top, 1);
    EXPECT_EQ(PhoneThemeUtil::style_swatch(Qt::blue).margin_left, -1);
}

TEST(PhoneThemeUtil, DressedControls) {
    QPushButton launcher("app");
    PhoneThemeUtil::apply_app_launcher(&launcher);
    EXPECT_TRUE(launcher.isFlat());
    // This demands a stored box that equals the empty one. It differs from having no box for the
    // state, which the has_value() checks further down look for.
    EXPECT_EQ(StyleSheet::box(&launcher, S::DISABLED), StyleBox::empty());
    EXPECT_EQ(StyleSheet::text_color(&launcher, S::PRESSED), PhoneThemeUtil::COLOR_ACCENT);
    EXPECT_EQ(StyleSheet::text_color(&launcher, S::DISABLED), PhoneThemeUtil::COLOR_TEXT_MUTED);

    QPushButton locked("tile");
    PhoneThemeUtil::apply_app_tile(&locked, false);
    EXPECT_EQ(StyleSheet::box(&locked, S::FOCUS), PhoneThemeUtil::style_app_tile_hover());
    // No text colour is stored for the normal state of this tile, so the lookup comes back without
    // a value instead of with a default.
    EXPECT_FALSE(StyleSheet::text_color(&locked, S::NORMAL).has_value());
    EXPECT_EQ(StyleSheet::text_color(&locked, S::DISABLED), PhoneThemeUtil::COLOR_TEXT_MUTED);

    QPushButton nav("nav");
    PhoneThemeUtil::apply_nav_button(&nav);
    EXPECT_EQ(StyleSheet::text_color(&nav, S::HOVER), PhoneThemeUtil::COLOR_ACCENT);

    QPushButton card("card");
    PhoneThemeUtil::apply_notif_card(&card);
    // The card has its own pressed box but none for focus, unlike the tile above, whose focus box
    // is the hover one.
    EXPECT_EQ(StyleSheet::box(&card, S::PRESSED), PhoneThemeUtil::style_app_tile_pressed());
    EXPECT_FALSE(StyleSheet::box(&card, S::FOCUS).has_value());

    QLabel label("9:41");
    // Passing true selects the smaller form with 10-pixel text. The second call dresses the same
    // label again and must replace that size with 12.
    PhoneThemeUtil::apply_status_label(&label, true);
    EXPECT_EQ(label.font().pixelSize(), 10);
    EXPECT_EQ(StyleSheet::text_color(&label, S::NORMAL), PhoneThemeUtil::COLOR_TEXT_SECONDARY);
    PhoneThemeUtil::apply_status_label(&label);
    EXPECT_EQ(label.font().pixelSize(), 12);

    QWidget panel;
    auto* bg = new QWidget(&panel);
    bg->setObjectName("Bg");
    // Shown first because a child of a hidden window is never visible, and the check below would
    // then pass even if the helper did nothing.
    panel.show();
    PhoneThemeUtil::hide_panel_bg(&panel);
    EXPECT_FALSE(bg->isVisible());
    // Null controls must be accepted; these calls have no expectation, so getting through them
    // without a crash is the test.
    PhoneThemeUtil::hide_panel_bg(nullptr);
    PhoneThemeUtil::apply_app_launcher(nullptr);
}

// Initials come from the first two words, not the first and last: three names give AM. Runs of
// spaces separate like one, and a blank name gives a question mark. The last row starts with a
// character that takes two UTF-16 units, so cutting by QChar would split it.
TEST(MailTheme, Initials) {
    const std::pair<const char*, const char*> table[] = {
        {"anna maria lopez", "AM"}, {"  zoë  ", "Z"},    {"élodie durand", "ÉD"}, {"", "?"},
        {"    ", "?"},              {"a     b", "AB"},    {"Bob", "B"},           {"\U0001D49C x", "\U0001D49C" "X"},
    };
    for (const auto& [name, initials] : table) {
        EXPECT_EQ(MailTheme::initials_for(QString::fromUtf8(name)), QString::fromUtf8(initials)) << name;
    }
}

TEST(MailTheme, AvatarColoursAreStableAcrossRuns) {
    // Pinned values: the colour of a sender must not change between runs or platforms.
    EXPECT_EQ(MailTheme::stable_hash(""), 2166136261u);
    // Both pinned hashes fit an index of hash mod 8: 3955990900 leaves 4, the entry for Bob below,
    // and 2166136261 leaves 5, the entry for the empty seed.
    EXPECT_EQ(MailTheme::stable_hash("Bob"), 3955990900u);  // above 2^31: no signed overflow
    const std::pair<const char*, int> table[] = {
        {"Alice Martin", 6}, {"Bob", 4}, {"", 5}, {"msg_001", 2}, {"Zoë Ångström", 2}, {"anna.k@mail.example", 7},
    };
    // The table reaches index 7, so the palette must keep at least eight colours; changing its
    // length or order could give known senders new colours.
    const auto palette = MailTheme::AVATAR_PALETTE();
    for (const auto& [seed, index] : table) {
        EXPECT_EQ(MailTheme::avatar_color(QString::fromUtf8(seed)), palette[index]) << seed;
    }
    EXPECT_EQ(ColorUtil::to_hex(palette[0]), "#C25B4A");
    EXPECT_EQ(ColorUtil::to_hex(palette[7]), "#5E6B99");
}

TEST(MailTheme, ButtonsAndChips) {
    // The margin is not a fixed fraction of the size: a quarter fits 24 and 6, but would give 11
    // for 44.
    EXPECT_EQ(MailTheme::icon_button_margin(24), 6);
    EXPECT_EQ(MailTheme::icon_button_margin(44), 12);
    QPushButton icon;
    MailTheme::apply_icon_button(&icon, 44);
    EXPECT_EQ(StyleSheet::box(&icon, S::NORMAL)->margin_top, 12);
    EXPECT_EQ(icon.minimumSize(), QSize(44, 44));
    // Zero alpha: at rest the button shows no background of its own.
    EXPECT_EQ(ColorUtil::alpha8(StyleSheet::box(&icon, S::NORMAL)->background), 0);

    QPushButton chip("inbox");
    MailTheme::style_chip(&chip, false);
    EXPECT_EQ(StyleSheet::text_color(&chip, S::NORMAL), MailTheme::COLOR_TEXT_DIM);
    EXPECT_EQ(StyleSheet::text_color(&chip, S::HOVER), MailTheme::COLOR_TEXT);
    // Restyling the same chip must overwrite the earlier look, here the hover text colour.
    MailTheme::style_chip(&chip, true);
    EXPECT_EQ(StyleSheet::text_color(&chip, S::HOVER), MailTheme::COLOR_ACCENT_BRIGHT);
    EXPECT_EQ(StyleSheet::box(&chip, S::NORMAL)->radius_top_left, 14);

    QPushButton segment("all");
    QFont sized = segment.font();
    // An unusual size, set beforehand to show that changing the weight edits the button's existing
    // font and does not start from a new one. Switching the segment off restores the default
    // weight and still keeps 19.
    sized.setPixelSize(19);
    segment.setFont(sized);
    MailTheme::apply_segment_button(&segment, true);
    EXPECT_EQ(segment.font().weight(), QFont::DemiBold);
    EXPECT_EQ(segment.font().pixelSize(), 19);
    MailTheme::apply_segment_button(&segment, false);
    EXPECT_EQ(segment.font().weight(), QFont().weight());
    EXPECT_EQ(segment.font().pixelSize(), 19);
    EXPECT_EQ(StyleSheet::text_color(&segment, S::NORMAL), MailTheme::COLOR_TEXT_MUTED);

    QPushButton reply;
    MailTheme::apply_reply_button(&reply);
    // Pressed, the background is 71 of 255 opaque, about 28 percent.
    EXPECT_EQ(ColorUtil::alpha8(StyleSheet::box(&reply, S::PRESSED)->background), 71);
    EXPECT_EQ(StyleSheet::box(&reply, S::NORMAL)->border_top, 1);

    const StyleBox disc = MailTheme::avatar_panel_style(Qt::red, 41);
    // Half the size makes the panel a disc, with the fraction dropped: 41 gives 20.
    EXPECT_EQ(disc.radius_bottom_left, 20);
    EXPECT_FALSE(disc.has_border());
}

// The same kind of checks for the third theme, whose icon button also gets a margin of 6 at size
// 24.
TEST(ZivediTheme, PaletteAndButtons) {
    EXPECT_EQ(ColorUtil::to_hex(ZivediTheme::COLOR_BG), "#1E1E24");
    EXPECT_EQ(ColorUtil::to_hex(ZivediTheme::COLOR_SURFACE_BRIGHT), "#3B3B47");
    EXPECT_EQ(ColorUtil::to_hex(ZivediTheme::COLOR_TEXT), "#EDE3E4");
    QPushButton card;
    ZivediTheme::apply_card_button(&card);
    EXPECT_TRUE(card.isFlat());
    EXPECT_EQ(StyleSheet::text_color(&card, S::DISABLED), ZivediTheme::COLOR_TEXT_DIM);
    // The disabled background is derived from the surface colour, so a new surface shade carries
    // over without a change here.
    EXPECT_EQ(ColorUtil::to_hex(StyleSheet::box(&card, S::DISABLED)->background),
              ColorUtil::to_hex(ColorUtil::darkened(ZivediTheme::COLOR_SURFACE, 0.25)));
    QPushButton icon;
    ZivediTheme::apply_icon_button(&icon, 24);
    EXPECT_EQ(StyleSheet::box(&icon, S::NORMAL)->margin_left, 6);
    EXPECT_EQ(StyleSheet::box(&icon, S::NORMAL)->background, ZivediTheme::COLOR_SURFACE);
    QPushButton chip;
    ZivediTheme::style_chip(&chip, false);
    EXPECT_EQ(StyleSheet::text_color(&chip, S::NORMAL), ZivediTheme::COLOR_TEXT_DIM);
    EXPECT_EQ(StyleSheet::text_color(&chip, S::HOVER), ZivediTheme::COLOR_TEXT);
}

}  // namespace
