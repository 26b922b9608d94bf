#pragma once

#include "apps/settings/settings_screen.h"

#include <QList>
#include <QStringList>

class QComboBox;

// Which app stands in each slot of the home screen's dock: one row per slot (as many as the
// dock had slots when the screen was built), each a drop-down DockSlot_<n> (n from 1) of
// "none" and the apps the dock may hold; a reset button empties the stored dock.
class DockSettingsScreen : public SettingsScreen {
    Q_OBJECT
public:
    explicit DockSettingsScreen(QWidget* parent = nullptr);

    void refresh() override;

    // The id each slot shows, "" for none: a stored app stays in its slot; a slot stored empty
    // (or past the stored list) shows the resolved dock at its place when the stored apps the
    // dock takes end before it, else none, so that a choice keeps it empty. An app stored
    // twice shows in its first slot only.
    static QStringList shown_ids(int slot_count);
    // The list a choice stores: "none" and apps already chosen for an earlier slot become "".
    static QStringList stored_ids(const QStringList& chosen);

    QList<QComboBox*> slot_lists() const { return _lists; }

private:
    void on_chosen();

    QList<QComboBox*> _lists;
    QList<QLabel*> _labels;
    QPushButton* _reset = nullptr;
};
