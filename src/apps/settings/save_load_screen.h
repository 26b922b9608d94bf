#pragma once

#include "apps/settings/settings_screen.h"
#include "platform/json_record.h"


// The three save slots of the game: slot numbers 0 to 2, shown to the player as 1 to 3 (slot
// 1 is also the autosave). Each item shows who was playing, when and in which format, with
// Save, and for a slot that holds a save Load and Delete. Every action on a slot that holds
// a save is confirmed first. Buttons are named by the shown number: SlotSave_1 ... SlotDelete_3.
class SaveLoadScreen : public SettingsScreen {
    Q_OBJECT
public:
    static constexpr int SLOT_COUNT = 3;

    explicit SaveLoadScreen(QWidget* parent = nullptr);

    // Re-texts the title and the help label (the items keep theirs until rebuilt).
    void refresh() override;
    // Rebuilds the slot items from the slot files.
    void _refresh();

    // The header texts an item shows for a slot's meta record: protagonist name, date (empty
    // without a usable time stamp) and version ("v" and the version, "v?" without one).
    struct Header {
        QString name;
        QString date;
        QString version;
    };
    static Header header_for(const json::object& meta);

signals:
    void loaded();

private:
    QWidget* make_item(int slot, const json::object& meta);
    void on_save(int slot);
    void on_load(int slot);
    void on_delete(int slot);
    void save_now(int slot);

    QLabel* _help = nullptr;
    QWidget* _list = nullptr;
};
