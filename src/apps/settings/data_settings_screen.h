#pragma once

#include "apps/settings/settings_screen.h"

// Restarts the current protagonist's story from the beginning, keeping what the gallery has
// collected (ResetKeepBtn) or clearing it too (ResetFullBtn), after a confirmation that
// names the protagonist. The progress hint shows the done text for DONE_MS, or why the
// reset could not be written (nothing changed then).
class DataSettingsScreen : public SettingsScreen {
    Q_OBJECT
public:
    static constexpr int DONE_MS = 2500;

    explicit DataSettingsScreen(QWidget* parent = nullptr);

    void refresh() override;

    QLabel* progress_hint() const { return _progress; }

private:
    void on_reset(bool clear_gallery);
    void run_reset(bool clear_gallery);
    void set_hint_colour(const QColor& colour);

    QLabel* _progress = nullptr;
    QPushButton* _keep = nullptr;
    QPushButton* _full = nullptr;
};
