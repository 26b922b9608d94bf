#include "apps/placeholder/placeholder_app.h"

#include "shell/shell_palette.h"
#include "shell/shell_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlaceholderApp::PlaceholderApp(QWidget* parent) : AppScreen(parent) {
    setObjectName(QStringLiteral("PlaceholderApp"));
    setStyleSheet(QStringLiteral("PlaceholderApp { background: %1; }").arg(ShellPalette::s(ShellPalette::BG_DEEP)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, ShellSupport::TOP_INSET, 0, ShellSupport::BOTTOM_NAV_INSET);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Header"));
    header->setAttribute(Qt::WA_StyledBackground, true);
    header->setFixedHeight(52);
    header->setStyleSheet(QStringLiteral("#Header { background: %1; border-bottom: 1px solid %2; }")
                              .arg(ShellPalette::s(ShellPalette::BG_SURFACE), ShellPalette::s(ShellPalette::BORDER)));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(8);
    _back = new QPushButton(QStringLiteral("‹"), header);
    _back->setObjectName(QStringLiteral("HeaderBackBtn"));
    _back->setFixedSize(40, 40);
    _back->setCursor(Qt::PointingHandCursor);
    _back->setFocusPolicy(Qt::NoFocus);
    _back->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; font-size: 28px; }"
                                        "QPushButton:pressed { color: %2; }")
                             .arg(ShellPalette::s(ShellPalette::TEXT), ShellPalette::s(ShellPalette::ACCENT)));
    row->addWidget(_back);
    _title = new QLabel(header);
    _title->setObjectName(QStringLiteral("Title"));
    _title->setTextFormat(Qt::PlainText);
    _title->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 600; background: transparent;")
                              .arg(ShellPalette::s(ShellPalette::TEXT)));
    row->addWidget(_title, 1);
    column->addWidget(header);

    _centre = new QLabel(this);
    _centre->setObjectName(QStringLiteral("CenterLabel"));
    _centre->setTextFormat(Qt::PlainText);
    _centre->setAlignment(Qt::AlignCenter);
    _centre->setWordWrap(true);
    _centre->setText(ShellSupport::tr_text(QStringLiteral("app.in_development"), QStringLiteral("App en desarrollo")));
    _centre->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; background: transparent;")
                               .arg(ShellPalette::s(ShellPalette::TEXT_SECONDARY)));
    column->addWidget(_centre, 1);

    connect(_back, &QPushButton::clicked, this, &AppScreen::back_pressed);
}

void PlaceholderApp::setup(const QString& app_id, const QString& label) {
    _app_id = app_id;
    _label = label;
    _title->setText(label);
}
