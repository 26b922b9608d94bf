/*
 * Runs a reset in two steps: a click asks for confirmation, and only the confirmed callback
 * changes the game state. The result is written into the same label that normally holds the hint,
 * told apart by colour. After a success a timer restores the hint; a failure text has no timer of
 * its own.
 */
#include "apps/settings/data_settings_screen.h"

#include "core/game_state.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/color_util.h"
#include "platform/widgets/style_sheet.h"
#include "ui/label_util.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor HINT_COLOUR = ColorUtil::rgb(1.0, 1.0, 1.0, 0.45);
const QColor DONE_COLOUR = ColorUtil::rgb(0.4, 1.0, 0.6);
const QColor FAILED_COLOUR = ColorUtil::rgb(1.0, 0.45, 0.45);
}  // namespace

DataSettingsScreen::DataSettingsScreen(QWidget* parent) : SettingsScreen(QStringLiteral("DataSettingsScreen"), parent) {
    _progress = LabelUtil::make(body(), QStringLiteral("ProgressHint"), QString(), 13, HINT_COLOUR);
    _progress->setWordWrap(true);
    body_layout()->addWidget(_progress);
    _keep = make_button(body(), QStringLiteral("ResetKeepBtn"));
    body_layout()->addWidget(_keep);
    _full = make_button(body(), QStringLiteral("ResetFullBtn"));
    body_layout()->addWidget(_full);
    body_layout()->addStretch(1);
    connect(_keep, &QPushButton::clicked, this, [this] { on_reset(false); });
    connect(_full, &QPushButton::clicked, this, [this] { on_reset(true); });
    // Fills in the texts, so it has to follow the creation of the label and both buttons.
    refresh();
}

// Sets texts but not the hint's colour, which is why the code that restores the hint also calls
// set_hint_colour.
void DataSettingsScreen::refresh() {
    set_header(tr_text(QStringLiteral("settings.data"), QStringLiteral("Data")),
               tr_text(QStringLiteral("settings.data_hint"), QStringLiteral("Protagonist progress and reset options.")));
    _progress->setText(tr_text(QStringLiteral("settings.progress_hint")));
    _keep->setText(tr_text(QStringLiteral("settings.reset_keep_gallery")));
    _full->setText(tr_text(QStringLiteral("settings.reset_full")));
}

void DataSettingsScreen::set_hint_colour(const QColor& colour) {
    ControlLook look;
    look.text(ControlLook::NORMAL, colour);
    StyleSheet::apply(_progress, look);
}

void DataSettingsScreen::on_reset(bool clear_gallery) {
    GameState* state = Engine::game_state();
    // Without a current protagonist there is no story to reset and no name for the message, so the
    // click does nothing.
    if (!state || state->current_protagonist_id.isEmpty()) return;
    const QString message_key = clear_gallery ? QStringLiteral("settings.reset_full_confirm_message")
                                              : QStringLiteral("settings.reset_keep_gallery_confirm_message");
    // The lambda carries the chosen kind of reset along, so the message the player confirmed and
    // the reset that runs match.
    confirm(tr_text(QStringLiteral("settings.reset_confirm_title")),
            tf_text(message_key, {{QStringLiteral("name"), state->get_current_protagonist_display_name()}}),
            tr_text(QStringLiteral("settings.reset_confirm_action")), [this, clear_gallery] { run_reset(clear_gallery); });
}

// Looks the state up again instead of keeping the pointer on_reset used, since this runs from the
// confirmation's callback.
void DataSettingsScreen::run_reset(bool clear_gallery) {
    GameState* state = Engine::game_state();
    if (!state) return;
    if (!state->reset_protagonist_narrative(clear_gallery)) {
        // Nothing was changed: the story stays as it was.
        set_hint_colour(FAILED_COLOUR);
        // The reason is read straight after the failed reset, before another save could replace
        // it.
        _progress->setText(tf_text(QStringLiteral("settings.reset_failed"), {{QStringLiteral("reason"), state->last_save_error()}}));
        return;
    }
    set_hint_colour(DONE_COLOUR);
    _progress->setText(tr_text(clear_gallery ? QStringLiteral("settings.reset_done_full")
                                             : QStringLiteral("settings.reset_done_keep_gallery")));
    // Each reset's timer ends its own 2.5 s by bringing the hint back.
    if (Clock* clock = Engine::clock()) {
        // Colour and text are restored together; refresh alone would leave the hint in the done
        // colour.
        clock->after(DONE_MS, this, [this] {
            set_hint_colour(HINT_COLOUR);
            refresh();
        });
    }
}
