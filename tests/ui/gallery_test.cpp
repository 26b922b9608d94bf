// Renders every style helper and the press effect offscreen into one PNG, so a reviewer can
// look at them: set UI_GALLERY_DIR to keep the picture (it goes to a temporary folder
// otherwise).

#include "platform/color_util.h"
#include "platform/json_record.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "support/ui_env.h"
#include "ui/mail_theme.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_icons_util.h"
#include "ui/zivedi_theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& text) {
    auto* b = new QPushButton(text);
    b->setMinimumHeight(36);
    return b;
}

QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet("color: #8888A8;");
    return l;
}

// The items come without a parent; the layout makes them children of the row, and adding the row
// to the window's layout passes it to the window, which frees them all. The fixed caption width
// lines the rows up, and the stretch at the end keeps the items packed to the left.
QWidget* row(const QString& title, std::initializer_list<QWidget*> items) {
    auto* w = new QWidget();
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(8, 4, 8, 4);
    auto* c = caption(title);
    c->setFixedWidth(110);
    h->addWidget(c);
    for (QWidget* item : items) h->addWidget(item);
    h->addStretch();
    return w;
}

// Both the initials and the colour come from the name, so the same name gives the same disc. The
// size of 36 is given to the label and to its style, and the two have to be changed together.
QWidget* disc(const QString& name) {
    auto* l = new QLabel(MailTheme::initials_for(name));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(36, 36);
    StyleSheet::set_panel(l, MailTheme::avatar_panel_style(MailTheme::avatar_color(name), 36));
    StyleSheet::apply(l, ControlLook().text(ControlLook::NORMAL, Qt::white));
    return l;
}

// Gives a bare style box something to be drawn on. The default size suits a short word; the badge
// and the swatches pass their own.
QWidget* panel(const StyleBox& box, const QString& text, QSize size = QSize(90, 32)) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(size);
    StyleSheet::set_panel(l, box);
    StyleSheet::apply(l, ControlLook().text(ControlLook::NORMAL, PhoneThemeUtil::COLOR_TEXT));
    return l;
}

// Builds the rows, shows the window, brings one button into its pressed state and only then takes
// the picture. The pixel checks ask the live widgets for their positions, so rows can be added or
// moved without new coordinates.
TEST(Gallery, RendersEveryStyleHelper) {
    UiEnv env;
    QWidget window;
    window.setObjectName("Gallery");
    StyleSheet::set_panel(&window, StyleBox::of(PhoneThemeUtil::COLOR_BG_DEEP));
    auto* v = new QVBoxLayout(&window);
    v->setSpacing(2);

    auto* launcher = button("Launcher");
    PhoneThemeUtil::apply_app_launcher(launcher);
    auto* tile = button("Tile");
    PhoneThemeUtil::apply_app_tile(tile);
    auto* tile_down = button("Tile down");
    PhoneThemeUtil::apply_app_tile(tile_down);
    // Holds the button in its pressed look without a mouse, so the picture can show that state
    // beside the normal one.
    tile_down->setDown(true);
    auto* tile_locked = button("Locked");
    PhoneThemeUtil::apply_app_tile(tile_locked, false);
    tile_locked->setEnabled(false);
    v->addWidget(row("phone tiles", {launcher, tile, tile_down, tile_locked}));

    auto* nav = button("Nav");
    PhoneThemeUtil::apply_nav_button(nav);
    auto* nav_down = button("Nav down");
    PhoneThemeUtil::apply_nav_button(nav_down);
    nav_down->setDown(true);
    auto* card = button("Notification card");
    PhoneThemeUtil::apply_notif_card(card);
    auto* status = new QLabel("9:41");
    PhoneThemeUtil::apply_status_label(status);
    auto* secondary = new QLabel("secondary");
    PhoneThemeUtil::apply_status_label(secondary, true);
    v->addWidget(row("phone controls", {nav, nav_down, card, status, secondary}));

    v->addWidget(row("phone boxes", {panel(PhoneThemeUtil::style_status_bar(), "status"),
                                     panel(PhoneThemeUtil::style_nav_bar(), "nav bar"),
                                     panel(PhoneThemeUtil::style_dock_bar(), "dock"),
                                     panel(PhoneThemeUtil::style_badge(), "3", QSize(24, 20)),
                                     panel(PhoneThemeUtil::flat(PhoneThemeUtil::COLOR_BG_ELEVATED, 16), "flat")}));
    QList<QWidget*> swatches;
    // Only the first colour is drawn with true, so the row shows both forms of a swatch.
    bool first = true;
    for (const auto& [key, color] : PhoneThemeUtil::PLAYER_BUBBLE_COLORS()) {
        swatches << panel(PhoneThemeUtil::style_swatch(color, first), "", QSize(28, 28));
        first = false;
    }
    // Starts without items because the colours are gathered in a list at run time, while row takes
    // an initializer list.
    auto* swatch_row = row("bubble swatches", {});
    // The caption sits at index 0 and the stretch comes last, so swatch 0 goes in at 1, swatch 1
    // at 2 and so on, always before the stretch. addWidget would put them behind it. The cast
    // holds because row gives its widget a QHBoxLayout.
    for (QWidget* s : swatches) static_cast<QHBoxLayout*>(swatch_row->layout())->insertWidget(1 + int(swatches.indexOf(s)), s);
    v->addWidget(swatch_row);

    auto* mail_card = button("Mail card");
    MailTheme::apply_card_button(mail_card);
    auto* mail_bright = button("Bright card");
    MailTheme::apply_card_button(mail_bright, true);
    auto* mail_icon = button("\u2605");
    MailTheme::apply_icon_button(mail_icon);
    auto* seg_on = button("Inbox");
    MailTheme::apply_segment_button(seg_on, true);
    auto* seg_off = button("Sent");
    MailTheme::apply_segment_button(seg_off, false);
    v->addWidget(row("mail buttons", {mail_card, mail_bright, mail_icon, seg_on, seg_off}));

    auto* chip_on = button("Starred");
    MailTheme::style_chip(chip_on, true);
    auto* chip_off = button("All");
    MailTheme::style_chip(chip_off, false);
    auto* reply = button("Reply");
    MailTheme::apply_reply_button(reply);
    auto* attach = button("photo.jpg");
    MailTheme::apply_attachment_button(attach);
    // The three names cover two words, a single word in lower case and no name at all.
    v->addWidget(row("mail chips", {chip_on, chip_off, reply, attach, disc("Anna Maria"), disc("bob"), disc("")}));

    auto* z_card = button("Forum card");
    ZivediTheme::apply_card_button(z_card);
    auto* z_off = button("Disabled");
    ZivediTheme::apply_card_button(z_off);
    // Styled by the same helper as the card before it, so the difference in the picture comes from
    // the enabled state alone.
    z_off->setEnabled(false);
    auto* z_surface = button("Surface");
    ZivediTheme::apply_surface_button(z_surface);
    auto* z_icon = button("\u2190");
    ZivediTheme::apply_icon_button(z_icon);
    auto* z_chip = button("Board");
    ZivediTheme::style_chip(z_chip, true);
    v->addWidget(row("forum", {z_card, z_off, z_surface, z_icon, z_chip}));

    auto* follow = button("Follow");
    UiIconsUtil::style_follow_button(follow);
    auto* search = new QLineEdit();
    search->setPlaceholderText("Search");
    UiIconsUtil::style_pill_input(search);
    auto* shared_card = button("Card button");
    UiIconsUtil::style_card_button(shared_card);
    auto* back = button("");
    UiIconsUtil::apply_back_button(back);
    v->addWidget(row("shared styles", {follow, search, shared_card, back}));

    auto* status_row = new QWidget();
    UiIconsUtil::setup_status_row(status_row, new QLabel());
    auto* dots = new QWidget();
    auto* dots_layout = new QHBoxLayout(dots);
    // The second argument runs through 0.3, 0.6 and 0.9, so the three dots differ from each other.
    for (int i = 0; i < 3; ++i) dots_layout->addWidget(UiIconsUtil::make_typing_dot(8.0, 0.3 + 0.3 * i));
    v->addWidget(row("status, dots", {status_row, dots, UiIconsUtil::make_legend_entry("main route", Qt::green)}));

    auto* rest = button("At rest");
    PhoneThemeUtil::apply_app_tile(rest);
    // Has the same style and the same effect as the button at rest, so that apart from the caption
    // only the press sets them apart.
    auto* squashed = button("Pressed");
    PhoneThemeUtil::apply_app_tile(squashed);
    PressFx::attach(rest);
    PressFx::attach(squashed);
    v->addWidget(row("press effect", {rest, squashed}));

    window.resize(820, 560);
    window.show();
    // Lets the layout give the buttons their final sizes before the press is set off and measured.
    QApplication::processEvents();
    squashed->setDown(true);
    // setDown changes the state without emitting pressed(), so the signal is sent by hand for the
    // effect to react to.
    emit squashed->pressed();
    // The full press scale is expected right after the signal, with no clock step in between.
    ASSERT_EQ(TransformEffect::find(squashed)->scale(), PressFx::PRESS_SCALE);

    // Draws at once instead of waiting for a queued update, so the grab holds the squashed button.
    window.repaint();
    QApplication::processEvents();
    // The window as the screen shows it (QWidget::render misplaces controls with effects).
    const QImage image = window.screen()->grabWindow(window.winId()).toImage();
    // Image pixels must match widget coordinates one to one, because the checks below use
    // positions in the window as pixel positions. A scaled screen would break that, and this stops
    // the test first.
    ASSERT_EQ(image.size(), window.size());

    QTemporaryDir temp;
    // The temporary folder is deleted together with temp, so the picture outlives the test only in
    // a folder named by the variable.
    const QString dir = qEnvironmentVariableIsSet("UI_GALLERY_DIR") ? qEnvironmentVariable("UI_GALLERY_DIR") : temp.path();
    QDir().mkpath(dir);
    ASSERT_TRUE(image.save(dir + "/ui_gallery.png"));

    // The squashed button draws differently from the one at rest.
    const QRect a(rest->mapTo(&window, QPoint(0, 0)), rest->size());
    // The button lies inside a row, so its own position is relative to that row; mapTo turns it
    // into window coordinates, which are also those of the image.
    const QRect b(squashed->mapTo(&window, QPoint(0, 0)), squashed->size());
    // Compares a strip of 12 pixels at the left edge, since whole buttons would differ by their
    // captions anyway.
    EXPECT_NE(image.copy(a.x(), a.y(), 12, a.height()), image.copy(b.x(), b.y(), 12, b.height()));
    // The effect shrinks the drawing and not the widget's rectangle, so this pixel is still within
    // b but shows the window behind it.
    EXPECT_EQ(ColorUtil::to_hex(QColor(image.pixel(b.x() + 1, b.y() + 1))),
              ColorUtil::to_hex(PhoneThemeUtil::COLOR_BG_DEEP));  // the shrunk button leaves its corner
    // A tile draws its style box's background.
    const QPoint inside = tile->mapTo(&window, QPoint(tile->width() / 2, 4));
    // The point lies 4 pixels below the top edge, to keep it off the caption in the middle.
    EXPECT_EQ(ColorUtil::to_hex(QColor(image.pixel(inside))), ColorUtil::to_hex(PhoneThemeUtil::COLOR_BG_ELEVATED));
}

TEST(Gallery, RendersTheShippedIcons) {
    TestRoots roots;
    // Held until the end although it is not used by name again: dropping the result would end the
    // engine before the registry is read.
    const auto engine = roots.make_sample_engine();
    const json::object registry = UiIconsUtil::get_registry();
    QStringList ids;
    for (const auto& kv : rec::object(registry, "icons")) ids << rec::qs(kv.key());
    // An empty registry would otherwise save an empty picture and pass.
    ASSERT_FALSE(ids.isEmpty());
    QWidget window;
    StyleSheet::set_panel(&window, StyleBox::of(PhoneThemeUtil::COLOR_BG_DEEP));
    auto* grid = new QGridLayout(&window);
    // Seven icons go side by side, and each line of icons takes two grid rows: the plain form
    // above and the one made with true below. Icon 9 has 9 / 7 = 1 and 9 % 7 = 2, so it lands in
    // rows 2 and 3 of column 2.
    for (int i = 0; i < ids.size(); ++i) {
        grid->addWidget(UiIconsUtil::make_icon_rect(ids[i], 24), (i / 7) * 2, i % 7, Qt::AlignCenter);
        grid->addWidget(UiIconsUtil::make_icon_rect(ids[i], 24, true), (i / 7) * 2 + 1, i % 7, Qt::AlignCenter);
    }
    window.resize(360, 320);
    window.show();
    QApplication::processEvents();
    window.repaint();
    const QImage image = window.screen()->grabWindow(window.winId()).toImage();
    QTemporaryDir temp;
    const QString dir = qEnvironmentVariableIsSet("UI_GALLERY_DIR") ? qEnvironmentVariable("UI_GALLERY_DIR") : temp.path();
    QDir().mkpath(dir);
    // No pixel is compared here: the test asks for a picture that can be saved, and the look of
    // the icons is left to the eye.
    ASSERT_TRUE(image.save(dir + "/ui_icons.png"));
}

}  // namespace
