#pragma once

#include "apps/settings/settings_screen.h"

#include <QColor>
#include <QList>
#include <QPair>

// Character bubble colours on or off, the colour of the player's own bubbles (ten swatches
// Swatch_<key>) and the chat input bar; the current protagonist's story variables.
class MessagingSettingsScreen : public SettingsScreen {
    Q_OBJECT
public:
    static constexpr const char* BUBBLE_COLORS_KEY = "settings:bubble_colors";
    static constexpr const char* CHAT_INPUT_KEY = "settings:chat_input";
    static constexpr int SWATCH_SIZE = 56;

    explicit MessagingSettingsScreen(QWidget* parent = nullptr);

    void refresh() override;
    // Re-texts the two toggles and the colour label and re-draws the swatch highlight.
    void refresh_bubble_state();

    // The stored player colour ("#2673D9" when none is stored).
    static QString stored_player_color();

private:
    QPushButton* _bubble_colors = nullptr;
    QLabel* _color_label = nullptr;
    QPushButton* _chat_input = nullptr;
    QList<QPair<QPushButton*, QColor>> _swatches;
};
