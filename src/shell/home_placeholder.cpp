/*
 * Builds one gradient page with a three-column grid of launcher buttons, all in the constructor.
 * After that the only thing that happens is a click, which emits app_opened with the id its button
 * was made for.
 */
#include "shell/home_placeholder.h"

#include "platform/widgets/color_util.h"
#include "ui/app_safe_area_util.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "shell/shell_support.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The order here is the order on screen. Each id is also the end of the translation key, the end
// of the button's object name and the fallback caption.
const QStringList HomePlaceholder::APP_IDS = {
    QStringLiteral("messaging"), QStringLiteral("zizodu"),   QStringLiteral("forums"),
    QStringLiteral("email"),     QStringLiteral("gallery"),  QStringLiteral("relations"),
    QStringLiteral("spy"),       QStringLiteral("timeline"), QStringLiteral("pov"),
    QStringLiteral("settings")};

HomePlaceholder::HomePlaceholder(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Home"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#Home { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #14213d, stop:1 %1); }")
                      .arg(ColorUtil::css(PhoneThemeUtil::COLOR_BG_DEEP)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 40, 24, AppSafeAreaUtil::BOTTOM_NAV_INSET + 24);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    int index = 0;
    for (const QString& id : APP_IDS) {
        auto* button = new QPushButton(ShellSupport::tr_text(QStringLiteral("app.") + id, id), this);
        button->setObjectName(QStringLiteral("Launch_") + id);
        button->setMinimumSize(96, 72);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        PhoneThemeUtil::apply_app_tile(button);
        PressFx::attach(button, PressFx::APP_PRESS_SCALE);
        // The lambda keeps its own copy of the id, so each button reports its own app.
        connect(button, &QPushButton::clicked, this, [this, id] { emit app_opened(id); });
        // Fills row by row: index 4 lands in row 1, column 1, and the tenth app (index 9) starts
        // row 3.
        grid->addWidget(button, index / 3, index % 3);
        ++index;
    }
    column->addLayout(grid);
    column->addStretch(1);
}
