/*
 * Builds two pages in a stacked layout, the age question and the refusal, and shows one at a time.
 * Yes hands the emission of age_gate_passed to finish_once(), while No switches to the refusal
 * page, whose button calls the stored quit handler. No connection made here leads back from the
 * refusal to the question. Both pages get their buttons from make_button(), so these share size,
 * margins and font.
 */
#include "shell/age_gate.h"

#include "platform/color_util.h"
#include "platform/widgets/style_sheet.h"
#include "shell/shell_support.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

AgeGate::AgeGate(QWidget* parent) : StartupScreen(QStringLiteral("AgeGate"), parent) {
    // Set first as the default. The click handler reads _quit when it is clicked, so a handler set
    // later takes effect without a new connection.
    _quit = [] { QCoreApplication::quit(); };
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackOne);

    _main = new QWidget(this);
    _main->setObjectName(QStringLiteral("MainContent"));
    auto* column = new QVBoxLayout(_main);
    column->setContentsMargins(40, 80, 40, 80);
    column->setSpacing(16);
    // This stretch and the equal one at the end of the column share the spare height, which
    // centres the content vertically.
    column->addStretch(1);
    column->addWidget(make_logo(240, 106), 0, Qt::AlignHCenter);
    QLabel* warning = LabelUtil::make(_main, QString(),
                                      ShellSupport::tr_text(QStringLiteral("age_gate.warning"),
                                                            QStringLiteral("Este juego contiene temas para adultos.")),
                                      14, PhoneThemeUtil::COLOR_TEXT_SECONDARY);
    warning->setObjectName(QStringLiteral("Warning"));
    warning->setAlignment(Qt::AlignCenter);
    warning->setWordWrap(true);
    column->addWidget(warning);
    QLabel* question = LabelUtil::make(
        _main, QString(),
        ShellSupport::tr_text(QStringLiteral("age_gate.question"), QStringLiteral("¿Eres mayor de 18 años?")), 16,
        PhoneThemeUtil::COLOR_TEXT);
    question->setObjectName(QStringLiteral("Question"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    column->addWidget(question);
    column->addSpacing(16);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(24);
    // Stretches on both sides keep the two buttons together in the middle, 24 pixels apart,
    // instead of spreading them over the row.
    buttons->addStretch(1);
    _yes = make_button(QStringLiteral("YesBtn"), ShellSupport::tr_text(QStringLiteral("age_gate.yes"), QStringLiteral("Sí")),
                       ColorUtil::rgb(0.12, 0.45, 0.18), ColorUtil::rgb(0.25, 0.6, 0.3), _main);
    _no = make_button(QStringLiteral("NoBtn"), ShellSupport::tr_text(QStringLiteral("age_gate.no"), QStringLiteral("No")),
                      ColorUtil::rgb(0.5, 0.12, 0.12), ColorUtil::rgb(0.65, 0.25, 0.25), _main);
    buttons->addWidget(_yes);
    buttons->addWidget(_no);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    // The refusal page is built up front along with the question, so No only has to switch pages
    // and quit_button() is valid from construction on.
    _reject = new QWidget(this);
    _reject->setObjectName(QStringLiteral("RejectPanel"));
    auto* reject_column = new QVBoxLayout(_reject);
    reject_column->setContentsMargins(40, 0, 40, 0);
    reject_column->setSpacing(12);
    reject_column->addStretch(1);
    QLabel* reject = LabelUtil::make(
        _reject, QString(),
        ShellSupport::tr_text(QStringLiteral("age_gate.reject"), QStringLiteral("Debes ser mayor de edad para jugar.")),
        14, PhoneThemeUtil::COLOR_TEXT_SECONDARY);
    reject->setObjectName(QStringLiteral("RejectText"));
    reject->setAlignment(Qt::AlignCenter);
    reject->setWordWrap(true);
    reject_column->addWidget(reject);
    _quit_button = make_button(QStringLiteral("QuitBtn"),
                               ShellSupport::tr_text(QStringLiteral("age_gate.quit"), QStringLiteral("Salir")),
                               ColorUtil::rgb(0.12, 0.12, 0.16), PhoneThemeUtil::COLOR_BORDER, _reject);
    // The alignment keeps the button at its own width; without it the column would stretch it from
    // margin to margin.
    reject_column->addWidget(_quit_button, 0, Qt::AlignHCenter);
    reject_column->addStretch(1);

    stack->addWidget(_main);
    stack->addWidget(_reject);
    // The first widget added is already current; naming it keeps the question in front even if the
    // pages are added in another order.
    stack->setCurrentWidget(_main);

    connect(_yes, &QPushButton::clicked, this, [this] { finish_once([this] { emit age_gate_passed(); }); });
    // The layout belongs to this screen, which is also the context of the connection, so the
    // captured pointer is valid whenever the handler runs.
    connect(_no, &QPushButton::clicked, this, [stack, this] {
        // Once the screen has finished, a further click on No must not swap in the refusal page.
        if (is_finished()) return;
        stack->setCurrentWidget(_reject);
    });
    connect(_quit_button, &QPushButton::clicked, this, [this] {
        // An empty handler can be set from outside, and calling an empty std::function would
        // throw; the button then does nothing.
        if (_quit) _quit();
    });
}

// Creates the button under the given page and leaves placing it in a layout to the caller.
QPushButton* AgeGate::make_button(const QString& name, const QString& text, const QColor& bg, const QColor& border,
                                  QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // A lower bound only: a longer translated label can still widen the button.
    button->setMinimumSize(120, 44);
    button->setCursor(Qt::PointingHandCursor);
    // Neither a click nor the Tab key gives the button focus, so it cannot be triggered from the
    // keyboard through focus.
    button->setFocusPolicy(Qt::NoFocus);
    StyleBox box = PhoneThemeUtil::flat(bg, 12, border, 1);
    box.set_margins(24, 24, 10, 10);
    ControlLook look;
    // Only the normal state is set. Its rule carries no pseudo-state and so holds in the others
    // too: hovering or pressing does not change the colours.
    look.box(ControlLook::NORMAL, box).text(ControlLook::NORMAL, PhoneThemeUtil::COLOR_TEXT);
    StyleSheet::apply(button, look);
    LabelUtil::set_font(button, 15);
    return button;
}
