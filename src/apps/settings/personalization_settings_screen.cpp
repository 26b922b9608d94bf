/*
 * Shows the device and reading settings as buttons and passes on presses that lead to other
 * screens. A setting's handler writes the new value to its store, calls refresh_platform_ui to
 * read the stores back into the buttons and, where the change shows outside this screen, tells the
 * shell or rescales the text. Four settings live in UserPreferences, while the typewriter goes
 * through stored_flag and store_flag. The dock, effects and messaging buttons merely emit signals,
 * so opening those screens is up to whoever connects to them.
 */
#include "apps/settings/personalization_settings_screen.h"

#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/shell_services.h"
#include "platform/user_preferences.h"
#include "ui/ui_text_scale.h"

#include <QPushButton>
#include <QVBoxLayout>

PersonalizationSettingsScreen::PersonalizationSettingsScreen(QWidget* parent)
    : SettingsScreen(QStringLiteral("PersonalizationSettingsScreen"), parent) {
    // The order of the calls is the order on screen. Pass true for a button that
    // refresh_platform_ui updates with set_toggle, and false for one that only gets a text.
    auto add = [this](const QString& name, bool toggle) {
        QPushButton* b = make_button(body(), name, toggle);
        body_layout()->addWidget(b);
        return b;
    };
    _back_position = add(QStringLiteral("BackPositionBtn"), false);
    _phone_mode = add(QStringLiteral("PhoneModeBtn"), true);
    _home_grid = add(QStringLiteral("HomeGridBtn"), true);
    _large_text = add(QStringLiteral("LargeTextBtn"), true);
    _typewriter = add(QStringLiteral("TypewriterBtn"), true);
    body_layout()->addSpacing(8);
    _dock = add(QStringLiteral("DockBtn"), false);
    _effects = add(QStringLiteral("EffectsBtn"), false);
    _messaging = add(QStringLiteral("MessagingBtn"), false);
    body_layout()->addStretch(1);

    // Connects signal to signal: the click comes out as this screen's own signal with no slot in
    // between.
    connect(_dock, &QPushButton::clicked, this, &PersonalizationSettingsScreen::dock_pressed);
    connect(_effects, &QPushButton::clicked, this, &PersonalizationSettingsScreen::effects_pressed);
    connect(_messaging, &QPushButton::clicked, this, &PersonalizationSettingsScreen::messaging_pressed);
    connect(_back_position, &QPushButton::clicked, this, &PersonalizationSettingsScreen::on_back_position);
    connect(_phone_mode, &QPushButton::clicked, this, &PersonalizationSettingsScreen::on_phone_mode);
    connect(_home_grid, &QPushButton::clicked, this, &PersonalizationSettingsScreen::on_home_grid);
    connect(_large_text, &QPushButton::clicked, this, &PersonalizationSettingsScreen::on_large_text);
    connect(_typewriter, &QPushButton::clicked, this, &PersonalizationSettingsScreen::on_typewriter);
    // Must follow the creation of the buttons, since refresh and refresh_platform_ui use them
    // without a null check.
    refresh();
}

void PersonalizationSettingsScreen::refresh() {
    set_header(tr_text(QStringLiteral("settings.personalization")), tr_text(QStringLiteral("settings.personalization_hint")));
    _dock->setText(tr_text(QStringLiteral("settings.dock_title")));
    _effects->setText(tr_text(QStringLiteral("settings.effects")));
    _messaging->setText(tr_text(QStringLiteral("settings.messaging")));
    refresh_platform_ui();
}

void PersonalizationSettingsScreen::refresh_platform_ui() {
    UserPreferences* prefs = Engine::user_preferences();
    // Without preferences the buttons still show a state: the default position here, phone mode
    // on, and the compact layout and large text off.
    const QString position = prefs ? prefs->get_back_button_position() : QString::fromLatin1(UserPreferences::BACK_BUTTON_DEFAULT);
    _back_position->setText(state_text(tr_text(QStringLiteral("settings.handedness"), QStringLiteral("Floating back button")),
                                       tr_text(QStringLiteral("settings.position_") + position)));
    const bool phone = prefs ? prefs->get_phone_mode() : true;
    set_toggle(_phone_mode,
               state_text(tr_text(QStringLiteral("settings.phone_mode"), QStringLiteral("Phone mode")),
                          tr_text(phone ? QStringLiteral("setup.phone_mode_on") : QStringLiteral("setup.phone_mode_off"))),
               phone);
    const bool compact = prefs && prefs->get_home_compact();
    set_toggle(_home_grid,
               state_text(tr_text(QStringLiteral("settings.home_grid"), QStringLiteral("Home layout")),
                          tr_text(compact ? QStringLiteral("settings.home_grid_on") : QStringLiteral("settings.home_grid_off"))),
               compact);
    const bool large = prefs && prefs->get_large_text();
    set_toggle(_large_text,
               state_text(tr_text(QStringLiteral("settings.large_text"), QStringLiteral("Large text")),
                          tr_text(large ? QStringLiteral("settings.large_text_on") : QStringLiteral("settings.large_text_off"))),
               large);
    // Read from the story variables and not from prefs, so it can differ between protagonists
    // while the settings above stay the same.
    const bool typing = stored_flag(TYPEWRITER_KEY, false);
    set_toggle(_typewriter,
               state_text(tr_text(QStringLiteral("settings.typewriter"), QStringLiteral("Narration typewriter")),
                          tr_text(typing ? QStringLiteral("settings.typewriter_on") : QStringLiteral("settings.typewriter_off"))),
               typing);
}

QString PersonalizationSettingsScreen::next_position(const QString& position) {
    const QStringList& all = UserPreferences::BACK_BUTTON_POSITIONS;
    const qsizetype at = all.indexOf(position);
    // For the last of n positions the index is n - 1, and n % n leads back to 0. An unknown
    // position has index -1 and gives the first. The list must not be empty, as there would be no
    // element to return.
    return all.at(at < 0 ? 0 : (at + 1) % all.size());
}

void PersonalizationSettingsScreen::on_back_position() {
    UserPreferences* prefs = Engine::user_preferences();
    // Without preferences there is nowhere to store the choice, so the press changes nothing. The
    // next three handlers do the same.
    if (!prefs) return;
    prefs->set_back_button_position(next_position(prefs->get_back_button_position()));
    refresh_platform_ui();
    // The shell is given no value, so the preference has to be written before this call. The same
    // order holds for phone mode and the home layout.
    if (ShellServices* shell = Engine::shell_services()) shell->apply_mobile_back_position();
}

void PersonalizationSettingsScreen::on_phone_mode() {
    UserPreferences* prefs = Engine::user_preferences();
    if (!prefs) return;
    prefs->set_phone_mode(!prefs->get_phone_mode());
    refresh_platform_ui();
    if (ShellServices* shell = Engine::shell_services()) shell->refresh_device_mode();
}

void PersonalizationSettingsScreen::on_home_grid() {
    UserPreferences* prefs = Engine::user_preferences();
    if (!prefs) return;
    prefs->set_home_compact(!prefs->get_home_compact());
    refresh_platform_ui();
    if (ShellServices* shell = Engine::shell_services()) shell->refresh_home_layout();
}

void PersonalizationSettingsScreen::on_large_text() {
    UserPreferences* prefs = Engine::user_preferences();
    if (!prefs) return;
    prefs->set_large_text(!prefs->get_large_text());
    refresh_platform_ui();
    // Screens already built follow at once, both ways; later ones scale as they are built.
    UiTextScale::rescale(window(), UiTextScale::factor());
}

void PersonalizationSettingsScreen::on_typewriter() {
    // Uses the same default, false, as refresh_platform_ui, so with nothing stored the first press
    // turns the typewriter on. It needs no UserPreferences and no call to the shell.
    store_flag(TYPEWRITER_KEY, !stored_flag(TYPEWRITER_KEY, false));
    refresh_platform_ui();
}
