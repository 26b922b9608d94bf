/*
 * Lays out a logo, a hint in two languages and a scrolling list with one row for each code that
 * ShellSupport supports. A click on a row goes to on_row_pressed, which stores the language and
 * then reports it, both inside finish_once. A choice made from code through choose clicks the same
 * row, so it takes the same path as a tap.
 */
#include "shell/language_select.h"

#include "platform/color_util.h"
#include "platform/widgets/style_sheet.h"
#include "shell/shell_support.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_icons_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme = PhoneThemeUtil;

LanguageSelect::LanguageSelect(QWidget* parent) : StartupScreen(QStringLiteral("LanguageSelect"), parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(44, 52, 44, 44);
    column->setSpacing(14);

    column->addWidget(make_logo(220, 92), 0, Qt::AlignHCenter);

    QLabel* hint = LabelUtil::make(this, QString(), QString::fromUtf8(HINT), 13, Theme::COLOR_TEXT_SECONDARY);
    hint->setObjectName(QStringLiteral("Hint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("LanguageList"));
    // The list follows the width of the view, which it must, as there is no horizontal scroll bar
    // to reach anything wider.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("Rows"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    for (const QString& code : ShellSupport::supported_languages()) rows->addWidget(make_row(code, list));
    // Takes up the spare height, so that a short list stays at the top with its rows close
    // together.
    rows->addStretch(1);
    scroll->setWidget(list);
    // Transparent over the black background.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns the automatic background fill of its widget on.
    list->setAutoFillBackground(false);
    UiIconsUtil::thin_scrollbar(scroll);
    column->addWidget(scroll, 1);
}

QPushButton* LanguageSelect::make_row(const QString& code, QWidget* parent) {
    auto* row = new QPushButton(parent);
    // The object name is what choose searches for, so the two must be changed together.
    row->setObjectName(QStringLiteral("Lang_") + code);
    row->setMinimumHeight(60);
    row->setCursor(Qt::PointingHandCursor);
    row->setFocusPolicy(Qt::NoFocus);
    const StyleBox normal = Theme::flat(ColorUtil::rgb(0.1, 0.1, 0.13), 12, Theme::COLOR_BORDER, 1);
    const StyleBox hover = Theme::flat(ColorUtil::rgb(0.15, 0.15, 0.19), 12, Theme::COLOR_BORDER, 1);
    ControlLook look;
    look.box({ControlLook::NORMAL, ControlLook::FOCUS}, normal).box({ControlLook::HOVER, ControlLook::PRESSED}, hover);
    StyleSheet::apply(row, look);

    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 6, 14, 6);
    line->setSpacing(12);
    const QString flag = ShellSupport::language_flag(code);
    // A language without a flag gets no empty label; its name simply starts at the left edge.
    if (!flag.isEmpty()) {
        QLabel* flag_label = LabelUtil::make(row, QString(), flag, 24, Theme::COLOR_TEXT);
        flag_label->setObjectName(QStringLiteral("Flag"));
        flag_label->setMinimumWidth(40);
        flag_label->setAlignment(Qt::AlignCenter);
        // The label lies over the button, so the mouse passes through it and the row keeps its
        // hover look and its presses.
        flag_label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        line->addWidget(flag_label, 0, Qt::AlignVCenter);
    }
    QLabel* name = LabelUtil::make(row, QString(), ShellSupport::language_name(code), 18, Theme::COLOR_TEXT);
    name->setObjectName(QStringLiteral("Name"));
    name->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The name takes all the spare width, which pushes the pills to the right edge.
    line->addWidget(name, 1, Qt::AlignVCenter);
    if (ShellSupport::language_is_new(code)) line->addWidget(Theme::make_pill(QStringLiteral("New"), true, row), 0, Qt::AlignVCenter);
    if (ShellSupport::language_is_ui_only(code)) {
        line->addWidget(Theme::make_pill(QStringLiteral("UI only"), false, row), 0, Qt::AlignVCenter);
    }
    connect(row, &QPushButton::clicked, this, [this, code] { on_row_pressed(code); });
    return row;
}

// True means that the row exists and was clicked, not that the language was taken: a click after
// the screen has finished still returns true. The click is handled before this returns.
bool LanguageSelect::choose(const QString& code) {
    auto* row = findChild<QPushButton*>(QStringLiteral("Lang_") + code);
    if (!row) return false;
    row->click();
    return true;
}

// The language is set before the signal, so that slots already run in the new language. The lambda
// holds code by reference and therefore relies on finish_once calling it before it returns.
void LanguageSelect::on_row_pressed(const QString& code) {
    finish_once([&] {
        ShellSupport::set_language(code);
        emit language_selected(code);
    });
}
