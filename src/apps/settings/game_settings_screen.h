#pragma once

#include "apps/settings/settings_screen.h"

#include <QStringList>

// The chat speed (shown only; it is changed from the chat header), the cap on messages that
// arrive in chats not on screen, and the blinking of posts that await a weighty reply.
class GameSettingsScreen : public SettingsScreen {
    Q_OBJECT
public:
    static constexpr const char* CHAT_SPEED_KEY = "settings:chat_speed";
    static constexpr const char* BG_CAP_KEY = "settings:bg_message_cap";
    static constexpr const char* INTERACTIVE_POSTS_KEY = "settings:zizodu_interactive_posts";
    static const QStringList BG_CAP_OPTIONS;

    explicit GameSettingsScreen(QWidget* parent = nullptr);

    void refresh() override;

    // The cap after the given one, "until_choice" wrapping to "3"; anything else gives "3".
    static QString next_cap(const QString& cap);

private:
    QLabel* _speed = nullptr;
    QPushButton* _bg_messages = nullptr;
    QPushButton* _interactive = nullptr;
};
