/*
 * Shows the stored chat speed as a line of text and changes two stored settings by button: the
 * background message cap, which steps through BG_CAP_OPTIONS, and the interactive posts flag. A
 * press reads the stored value, writes the next one and calls refresh, which reads all three
 * again, so the widgets hold no state of their own.
 */
#include "apps/settings/game_settings_screen.h"

#include "core/game_state.h"
#include "engine/engine.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const QStringList GameSettingsScreen::BG_CAP_OPTIONS = {QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("until_choice")};

namespace {
// Reads a variable as trimmed text. The fallback stands in when there is no game state, when the
// variable is not set (it goes to get_variable as the default) and when the value is blank after
// trimming.
QString stored_text(const char* key, const QString& fallback) {
    GameState* state = Engine::game_state();
    if (!state) return fallback;
    const QString text = rec::text_of(state->get_variable(QLatin1String(key), json::string(rec::str(fallback)))).trimmed();
    return text.isEmpty() ? fallback : text;
}
}  // namespace

GameSettingsScreen::GameSettingsScreen(QWidget* parent) : SettingsScreen(QStringLiteral("GameSettingsScreen"), parent) {
    _speed = LabelUtil::make(body(), QStringLiteral("SpeedLabel"), QString(), 14, PhoneThemeUtil::COLOR_TEXT_SECONDARY);
    _speed->setWordWrap(true);
    body_layout()->addWidget(_speed);
    _bg_messages = make_button(body(), QStringLiteral("BgMessagesBtn"));
    body_layout()->addWidget(_bg_messages);
    _interactive = make_button(body(), QStringLiteral("InteractivePostsBtn"), true);
    body_layout()->addWidget(_interactive);
    body_layout()->addStretch(1);

    connect(_bg_messages, &QPushButton::clicked, this, [this] {
        if (GameState* state = Engine::game_state()) {
            // The "3" must match the fallback in refresh, so that a press steps on from the value
            // on show: with nothing stored, "3" is shown and the first press stores "5".
            state->set_variable(QLatin1String(BG_CAP_KEY), json::string(rec::str(next_cap(stored_text(BG_CAP_KEY, QStringLiteral("3"))))));
        }
        refresh();
    });
    connect(_interactive, &QPushButton::clicked, this, [this] {
        store_flag(INTERACTIVE_POSTS_KEY, !stored_flag(INTERACTIVE_POSTS_KEY, true));
        refresh();
    });
    refresh();
}

QString GameSettingsScreen::next_cap(const QString& cap) {
    const qsizetype at = BG_CAP_OPTIONS.indexOf(cap);
    // "until_choice" is at index 2, so (2 + 1) % 3 leads back to index 0. A cap that is not in the
    // list has index -1 and takes the first option.
    return at < 0 ? BG_CAP_OPTIONS.first() : BG_CAP_OPTIONS.at((at + 1) % BG_CAP_OPTIONS.size());
}

void GameSettingsScreen::refresh() {
    set_header(tr_text(QStringLiteral("settings.game"), QStringLiteral("Gameplay")),
               tr_text(QStringLiteral("settings.game_hint"), QStringLiteral("Chat speed and background messages.")));
    const QString speed = stored_text(CHAT_SPEED_KEY, QStringLiteral("normal"));
    // The stored value is part of the key, and also the fallback text, so a speed without a
    // translation shows as it is stored.
    const QString speed_name = tr_text(QStringLiteral("settings.chat_speed_") + speed, speed);
    _speed->setText(tf_text(QStringLiteral("settings.chat_speed_info"), {{QStringLiteral("speed"), speed_name}},
                            QStringLiteral("Chat speed: {speed} (tap → in chat header)")));
    const QString cap = stored_text(BG_CAP_KEY, QStringLiteral("3"));
    _bg_messages->setText(state_text(tr_text(QStringLiteral("settings.bg_messages"), QStringLiteral("Background messages")),
                                     tr_text(QStringLiteral("settings.bg_messages_") + cap, cap)));
    const bool on = stored_flag(INTERACTIVE_POSTS_KEY, true);
    set_toggle(_interactive, check_text(tr_text(QStringLiteral("settings.zizodu_interactive"), QStringLiteral("Weighty reply blinking")), on),
               on);
}
