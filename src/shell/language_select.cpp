#include "shell/language_select.h"

#include "shell/shell_palette.h"
#include "shell/shell_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

LanguageSelect::LanguageSelect(QWidget* parent) : StartupScreen(QStringLiteral("LanguageSelect"), parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(44, 52, 44, 44);
    column->setSpacing(14);

    column->addWidget(make_logo(220, 92), 0, Qt::AlignHCenter);

    QLabel* hint = make_label(QString::fromUtf8(HINT), 13, ShellPalette::TEXT_SECONDARY, this);
    hint->setObjectName(QStringLiteral("Hint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("LanguageList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"
                                         "QScrollBar:vertical { background: transparent; width: 4px; margin: 0px; }"
                                         "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 0.25);"
                                         " border-radius: 2px; min-height: 24px; }"
                                         "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                                         "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("Rows"));
    list->setStyleSheet(QStringLiteral("#Rows { background: transparent; }"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    for (const QString& code : ShellSupport::supported_languages()) rows->addWidget(make_row(code, list));
    rows->addStretch(1);
    scroll->setWidget(list);
    scroll->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
    column->addWidget(scroll, 1);
}

QPushButton* LanguageSelect::make_row(const QString& code, QWidget* parent) {
    auto* row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("Lang_") + code);
    row->setMinimumHeight(60);
    row->setCursor(Qt::PointingHandCursor);
    row->setFocusPolicy(Qt::NoFocus);
    row->setStyleSheet(QStringLiteral("QPushButton { background: rgb(26, 26, 33); border: 1px solid %1; border-radius: 12px; }"
                                      "QPushButton:hover, QPushButton:pressed { background: rgb(38, 38, 48); }")
                           .arg(ShellPalette::s(ShellPalette::BORDER)));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 6, 14, 6);
    line->setSpacing(12);

    const QString flag = ShellSupport::language_flag(code);
    if (!flag.isEmpty()) {
        QLabel* flag_label = make_label(flag, 24, ShellPalette::TEXT, row);
        flag_label->setObjectName(QStringLiteral("Flag"));
        flag_label->setMinimumWidth(40);
        flag_label->setAlignment(Qt::AlignCenter);
        flag_label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        line->addWidget(flag_label, 0, Qt::AlignVCenter);
    }
    QLabel* name = make_label(ShellSupport::language_name(code), 18, ShellPalette::TEXT, row);
    name->setObjectName(QStringLiteral("Name"));
    name->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    line->addWidget(name, 1, Qt::AlignVCenter);
    if (ShellSupport::language_is_new(code)) line->addWidget(make_pill(QStringLiteral("New"), true, row), 0, Qt::AlignVCenter);
    if (ShellSupport::language_is_ui_only(code)) {
        line->addWidget(make_pill(QStringLiteral("UI only"), false, row), 0, Qt::AlignVCenter);
    }
    connect(row, &QPushButton::clicked, this, [this, code] { on_row_pressed(code); });
    return row;
}

QWidget* LanguageSelect::make_pill(const QString& text, bool accent, QWidget* parent) {
    QLabel* pill = make_label(text, 10, accent ? ShellPalette::ACCENT : ShellPalette::TEXT_MUTED, parent);
    pill->setObjectName(accent ? QStringLiteral("PillNew") : QStringLiteral("PillUiOnly"));
    pill->setAlignment(Qt::AlignCenter);
    pill->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    pill->setStyleSheet(QStringLiteral("color: %1; font-size: 10px; background: %2; border: 1px solid %3;"
                                       " border-radius: %4px; padding: 1px 8px;")
                            .arg(ShellPalette::s(accent ? ShellPalette::ACCENT : ShellPalette::TEXT_MUTED),
                                 accent ? ShellPalette::s(ShellPalette::ACCENT_SOFT) : QStringLiteral("transparent"),
                                 ShellPalette::s(accent ? ShellPalette::ACCENT : ShellPalette::TEXT_MUTED))
                            .arg(ShellPalette::RADIUS_SM));
    return pill;
}

bool LanguageSelect::choose(const QString& code) {
    auto* row = findChild<QPushButton*>(QStringLiteral("Lang_") + code);
    if (!row) return false;
    row->click();
    return true;
}

void LanguageSelect::on_row_pressed(const QString& code) {
    finish_once([&] {
        ShellSupport::set_language(code);
        emit language_selected(code);
    });
}
