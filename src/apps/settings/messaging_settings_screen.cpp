/*
 * Offers two toggles and a grid of colour swatches, all kept as stored variables. The constructor
 * builds the swatches from the theme's palette and remembers each button with its colour in
 * _swatches. A press stores the new value and calls refresh_bubble_state, which reads the stored
 * values again and restyles the toggles and the whole grid; refresh does the same after setting
 * the header.
 */
#include "apps/settings/messaging_settings_screen.h"

#include "core/game_state.h"
#include "engine/engine.h"
#include "platform/color_util.h"
#include "platform/widgets/style_sheet.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Theme = PhoneThemeUtil;

namespace {
// Four across fit the narrowest phone (320 px) beside the screen margins.
constexpr int SWATCH_COLUMNS = 4;

}  // namespace

MessagingSettingsScreen::MessagingSettingsScreen(QWidget* parent)
    : SettingsScreen(QStringLiteral("MessagingSettingsScreen"), parent) {
    _bubble_colors = make_button(body(), QStringLiteral("BubbleColorsBtn"), true);
    body_layout()->addWidget(_bubble_colors);
    _color_label =
        LabelUtil::make(body(), QStringLiteral("PlayerColorLabel"), QString(), 14, Theme::COLOR_TEXT_SECONDARY);
    body_layout()->addWidget(_color_label);

    auto* grid_box = new QWidget(body());
    grid_box->setObjectName(QStringLiteral("SwatchGrid"));
    auto* grid = new QGridLayout(grid_box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    const auto palette = Theme::PLAYER_BUBBLE_COLORS();
    for (int i = 0; i < palette.size(); ++i) {
        const QString key = palette.at(i).first;
        const QColor colour = palette.at(i).second;
        auto* swatch = new QPushButton(grid_box);
        swatch->setObjectName(QStringLiteral("Swatch_") + key);
        swatch->setFixedSize(SWATCH_SIZE, SWATCH_SIZE);
        swatch->setFocusPolicy(Qt::NoFocus);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->setToolTip(key);
        PressFx::attach(swatch);
        // Division gives the row and the remainder the column: with four columns, swatch 6 stands
        // in row 1, column 2, both counted from 0.
        grid->addWidget(swatch, i / SWATCH_COLUMNS, i % SWATCH_COLUMNS);
        _swatches << qMakePair(swatch, colour);
        connect(swatch, &QPushButton::clicked, this, [this, colour] {
            if (GameState* state = Engine::game_state()) {
                // The colour is stored as hex text, the form in which stored_player_color reads it
                // back and passes it on for the highlight.
                state->set_variable(QLatin1String(Theme::PLAYER_BUBBLE_KEY), json::string(rec::str(ColorUtil::to_hex(colour))));
            }
            refresh_bubble_state();
        });
    }
    // Aligned left, the grid keeps its own width; stretched over the body, the fixed-size swatches
    // would drift apart.
    body_layout()->addWidget(grid_box, 0, Qt::AlignLeft);

    _chat_input = make_button(body(), QStringLiteral("ChatInputBtn"), true);
    body_layout()->addWidget(_chat_input);
    body_layout()->addStretch(1);

    connect(_bubble_colors, &QPushButton::clicked, this, [this] {
        // The default passed here must be the one refresh_bubble_state uses, true for this flag
        // and false for the chat input. Otherwise the first press, with nothing stored, would
        // store the state already on show.
        store_flag(BUBBLE_COLORS_KEY, !stored_flag(BUBBLE_COLORS_KEY, true));
        refresh_bubble_state();
    });
    connect(_chat_input, &QPushButton::clicked, this, [this] {
        store_flag(CHAT_INPUT_KEY, !stored_flag(CHAT_INPUT_KEY, false));
        refresh_bubble_state();
    });
    refresh();
}

QString MessagingSettingsScreen::stored_player_color() {
    GameState* state = Engine::game_state();
    const QString fallback = QString::fromLatin1(Theme::PLAYER_BUBBLE_DEFAULT);
    if (!state) return fallback;
    const json::value v = state->get_variable(QLatin1String(Theme::PLAYER_BUBBLE_KEY), json::string(rec::str(fallback)));
    // A value that is not a string, such as a number, gives the default colour instead of being
    // turned into text.
    return v.is_string() ? rec::text_of(v) : fallback;
}

void MessagingSettingsScreen::refresh() {
    set_header(tr_text(QStringLiteral("settings.messaging")), tr_text(QStringLiteral("settings.messaging_hint")));
    refresh_bubble_state();
}

void MessagingSettingsScreen::refresh_bubble_state() {
    const bool colours = stored_flag(BUBBLE_COLORS_KEY, true);
    set_toggle(_bubble_colors,
               state_text(tr_text(QStringLiteral("settings.bubble_colors")),
                          tr_text(colours ? QStringLiteral("settings.bubble_colors_on") : QStringLiteral("settings.bubble_colors_off"))),
               colours);
    const bool input = stored_flag(CHAT_INPUT_KEY, false);
    set_toggle(_chat_input,
               state_text(tr_text(QStringLiteral("settings.chat_input"), QStringLiteral("Chat input bar")),
                          tr_text(input ? QStringLiteral("settings.chat_input_on") : QStringLiteral("settings.chat_input_off"))),
               input);
    _color_label->setText(tr_text(QStringLiteral("settings.player_bubble_color")));

    const QString stored = stored_player_color();
    // std::as_const keeps the loop from detaching the list, which a non-const range loop over a Qt
    // container can do.
    for (const auto& [swatch, colour] : std::as_const(_swatches)) {
        // The highlight is worked out from the stored text, not from the last press, so it also
        // follows a value changed elsewhere once the screen is refreshed.
        const bool active = Theme::is_swatch_active(colour, stored);
        // Hover borrows the active look for any swatch, so a swatch under the pointer looks like
        // the chosen one. At rest just the active swatch has it, and a press shows the active look
        // in a slightly lighter colour.
        const StyleBox on = Theme::style_swatch(colour, true);
        const StyleBox rest = Theme::style_swatch(colour, active);
        ControlLook look;
        look.box({ControlLook::NORMAL, ControlLook::FOCUS}, rest)
            .box(ControlLook::HOVER, on)
            .box(ControlLook::PRESSED, Theme::style_swatch(ColorUtil::lightened(colour, 0.08), true));
        StyleSheet::replace(swatch, look);
    }
}
