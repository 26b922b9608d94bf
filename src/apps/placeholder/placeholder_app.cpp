/*
 * Builds a fixed screen in its constructor: a header row on top and a note that fills the rest.
 * The title stays empty until setup is called, and the back button only forwards its click as
 * back_pressed, leaving the closing to whoever listens.
 */
#include "apps/placeholder/placeholder_app.h"

#include "core/i18n.h"
#include "platform/widgets/style_sheet.h"
#include "ui/app_safe_area_util.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_icons_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Theme = PhoneThemeUtil;

PlaceholderApp::PlaceholderApp(QWidget* parent) : AppScreen(parent) {
    setObjectName(QStringLiteral("PlaceholderApp"));
    StyleSheet::set_panel(this, StyleBox::of(Theme::COLOR_BG_DEEP));
    auto* column = new QVBoxLayout(this);
    // The insets keep the header below the status area and the note above the bottom navigation.
    column->setContentsMargins(0, AppSafeAreaUtil::TOP_INSET, 0, AppSafeAreaUtil::BOTTOM_NAV_INSET);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Header"));
    header->setFixedHeight(52);
    StyleBox header_box = StyleBox::of(Theme::COLOR_BG_SURFACE);
    header_box.border_bottom = 1;
    header_box.border_color = Theme::COLOR_BORDER;
    StyleSheet::set_panel(header, header_box);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(8);
    _back = new QPushButton(header);
    _back->setObjectName(QStringLiteral("HeaderBackBtn"));
    _back->setFixedSize(40, 40);
    _back->setCursor(Qt::PointingHandCursor);
    // The button takes no keyboard focus, so a click on it leaves the focus where it was.
    _back->setFocusPolicy(Qt::NoFocus);
    Theme::apply_shell_nav_button(_back);
    LabelUtil::set_font(_back, 24);  // for the glyph shown when the icon has no picture
    UiIconsUtil::apply_button_icon(_back, QStringLiteral("chevron_left"), 20);
    PressFx::attach(_back, PressFx::ICON_PRESS_SCALE);
    row->addWidget(_back);
    _title = LabelUtil::make(header, QStringLiteral("Title"), QString(), 17, Theme::COLOR_TEXT, true);
    row->addWidget(_title, 1);
    column->addWidget(header);

    // Translated once, here: a later change of language does not reach this label.
    _centre = LabelUtil::make(this, QStringLiteral("CenterLabel"),
                              I18n::translate(QStringLiteral("app.in_development"), QStringLiteral("App en desarrollo")),
                              15, Theme::COLOR_TEXT_SECONDARY);
    _centre->setAlignment(Qt::AlignCenter);
    _centre->setWordWrap(true);
    // The stretch gives the label all the height below the header, so its centred text sits in the
    // middle of that area.
    column->addWidget(_centre, 1);

    // Signal to signal: no slot of this class runs in between.
    connect(_back, &QPushButton::clicked, this, &AppScreen::back_pressed);
}

void PlaceholderApp::setup(const QString& app_id, const QString& label) {
    _app_id = app_id;
    _label = label;
    _title->setText(label);
}
