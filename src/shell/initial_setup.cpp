/*
 * Builds a centred column of buttons and writes each choice to UserPreferences as soon as it is
 * pressed. The screen keeps no copy of the choices: after a press, retext_phone_mode and
 * refresh_highlight read the preferences again, so the buttons show what is stored. Continue does
 * its work through finish_once, and the other buttons check is_finished first, so a late press
 * changes nothing. Without a UserPreferences object the screen still works, but shows default
 * values and stores nothing.
 */
#include "shell/initial_setup.h"

#include "engine/engine.h"
#include "platform/user_preferences.h"
#include "platform/widgets/transform_effect.h"
#include "shell/shell_support.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Gives the Spanish caption used as the fallback for a position's translation. A position that is
// not in the table gives an empty string, so a new entry in BACK_BUTTON_POSITIONS needs a line
// here too.
QString position_fallback(const QString& position) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("bottom_left"), QStringLiteral("Abajo a la izquierda")},
        {QStringLiteral("bottom_right"), QStringLiteral("Abajo a la derecha")},
        {QStringLiteral("middle_left"), QStringLiteral("En medio a la izquierda")},
        {QStringLiteral("middle_right"), QStringLiteral("En medio a la derecha")},
        {QStringLiteral("top_left"), QStringLiteral("Arriba a la izquierda")},
        {QStringLiteral("top_right"), QStringLiteral("Arriba a la derecha")},
    };
    return texts.value(position);
}
}  // namespace

InitialSetup::InitialSetup(QWidget* parent) : StartupScreen(QStringLiteral("InitialSetup"), parent) {
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("Column"));
    box->setMinimumWidth(320);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    QLabel* title = LabelUtil::make(
        box, QString(), ShellSupport::tr_text(QStringLiteral("setup.title"), QStringLiteral("Configuración inicial")),
        22, PhoneThemeUtil::COLOR_TEXT);
    title->setObjectName(QStringLiteral("Title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* hint = LabelUtil::make(
        box, QString(),
        ShellSupport::tr_text(QStringLiteral("setup.hint"), QStringLiteral("Puedes cambiarlo después en Ajustes.")), 12,
        PhoneThemeUtil::COLOR_TEXT_SECONDARY);
    hint->setObjectName(QStringLiteral("Hint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addSpacing(8);

    // Made without a caption, because the text depends on the stored mode; retext_phone_mode sets
    // it at the end of the constructor.
    _phone_mode = make_button(QStringLiteral("PhoneModeBtn"), QString(), 0, 56, box);
    column->addWidget(_phone_mode);

    QLabel* position_label = LabelUtil::make(
        box, QString(),
        ShellSupport::tr_text(QStringLiteral("setup.back_position"), QStringLiteral("Posición del botón atrás")), 12,
        PhoneThemeUtil::COLOR_TEXT_SECONDARY);
    position_label->setObjectName(QStringLiteral("BackPositionLabel"));
    position_label->setAlignment(Qt::AlignCenter);
    column->addWidget(position_label);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    int index = 0;
    for (const QString& position : UserPreferences::BACK_BUTTON_POSITIONS) {
        const QString key = QStringLiteral("settings.position_") + position;
        QPushButton* button = make_button(QStringLiteral("Pos_") + position,
                                          ShellSupport::tr_text(key, position_fallback(position)), 150, 56, box);
        // Keyed by the same string that is stored in the preferences, so refresh_highlight can
        // compare key and stored value directly.
        _positions.insert(position, button);
        // Two columns, filled row by row: index 3 goes to row 1, column 1.
        grid->addWidget(button, index / 2, index % 2);
        connect(button, &QPushButton::clicked, this, [this, position] {
            if (is_finished()) return;
            if (UserPreferences* prefs = Engine::user_preferences()) prefs->set_back_button_position(position);
            refresh_highlight();
        });
        ++index;
    }
    column->addLayout(grid);
    column->addSpacing(8);

    _continue = make_button(QStringLiteral("ContinueBtn"),
                            ShellSupport::tr_text(QStringLiteral("setup.continue"), QStringLiteral("Continuar")), 0, 56, box);
    column->addWidget(_continue);

    // Equal stretches on both sides keep the box in the middle instead of letting it fill the
    // screen's width.
    auto* centre = new QHBoxLayout();
    centre->addStretch(1);
    centre->addWidget(box);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);

    connect(_phone_mode, &QPushButton::clicked, this, [this] {
        if (is_finished()) return;
        // Flips the stored value, not the caption, so the two cannot drift apart.
        if (UserPreferences* prefs = Engine::user_preferences()) prefs->set_phone_mode(!prefs->get_phone_mode());
        retext_phone_mode();
    });
    connect(_continue, &QPushButton::clicked, this, [this] {
        // The setup is marked done before the signal goes out, so a slot that reads the preference
        // already finds it set. The signal is sent even when there are no preferences to write to.
        finish_once([this] {
            if (UserPreferences* prefs = Engine::user_preferences()) prefs->set_initial_setup_done(true);
            emit setup_done();
        });
    });
    // Both calls need the buttons made above: the first writes to _phone_mode, the second walks
    // _positions.
    retext_phone_mode();
    refresh_highlight();
}

// Reads the opacity from the effect on the button instead of working it out from the preferences.
// An unknown position, or a button without an effect, gives 1.0.
double InitialSetup::position_opacity(const QString& position) const {
    QPushButton* button = _positions.value(position);
    const TransformEffect* effect = button ? TransformEffect::find(button) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

void InitialSetup::retext_phone_mode() {
    UserPreferences* prefs = Engine::user_preferences();
    // Without preferences the caption says that phone mode is on.
    const bool on = prefs ? prefs->get_phone_mode() : true;
    const QString state = on ? ShellSupport::tr_text(QStringLiteral("setup.phone_mode_on"), QStringLiteral("activado"))
                             : ShellSupport::tr_text(QStringLiteral("setup.phone_mode_off"), QStringLiteral("desactivado"));
    _phone_mode->setText(ShellSupport::tr_text(QStringLiteral("setup.phone_mode"), QStringLiteral("Modo teléfono")) +
                         QStringLiteral(": ") + state);
}

void InitialSetup::refresh_highlight() {
    UserPreferences* prefs = Engine::user_preferences();
    const QString current = prefs ? prefs->get_back_button_position() : QString::fromLatin1(UserPreferences::BACK_BUTTON_DEFAULT);
    for (auto it = _positions.cbegin(); it != _positions.cend(); ++it) {
        // Exactly one button is at full opacity if the stored position is among the keys; if it
        // matches none, all of them are dimmed to 0.4.
        TransformEffect::of(it.value())->set_opacity(it.key() == current ? 1.0 : 0.4);
    }
}

// A min_w of 0 leaves the width to the layout, as for the two full-width buttons; the position
// buttons ask for 150. The name becomes the object name, by which the button can be looked up.
QPushButton* InitialSetup::make_button(const QString& name, const QString& text, int min_w, int min_h, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumSize(min_w, min_h);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    PhoneThemeUtil::apply_nav_button(button);
    LabelUtil::set_font(button, 14);
    return button;
}
