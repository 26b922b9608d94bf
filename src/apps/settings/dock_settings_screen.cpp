/*
 * Edits the player's dock with one drop-down list per slot. Display and storage use different
 * forms: shown_ids merges the stored choice with the dock as resolved, and stored_ids turns the
 * lists' contents back into slots with an explicit marker for none. A choice saves all slots at
 * once and then refills the lists from what was stored. The slot order is the order of _lists, and
 * _labels runs parallel to it.
 */
#include "apps/settings/dock_settings_screen.h"

#include "platform/color_util.h"
#include "ui/home_apps_util.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_text_scale.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

using Theme = PhoneThemeUtil;

DockSettingsScreen::DockSettingsScreen(QWidget* parent) : SettingsScreen(QStringLiteral("DockSettingsScreen"), parent) {
    // The rows stay as built: the number of slots at this moment.
    const int count = HomeAppsUtil::get_max_dock_slots();
    // Slots count from 0 in code but from 1 in object names and labels.
    for (int i = 0; i < count; ++i) {
        auto* row = new QWidget(body());
        row->setObjectName(QStringLiteral("DockRow_") + QString::number(i + 1));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        QLabel* label = LabelUtil::make(row, QStringLiteral("DockSlotLabel_") + QString::number(i + 1), QString(), 14,
                                        Theme::COLOR_TEXT);
        label->setMinimumWidth(72);
        line->addWidget(label);
        auto* list = new QComboBox(row);
        list->setObjectName(QStringLiteral("DockSlot_") + QString::number(i + 1));
        list->setMinimumHeight(40);
        list->setFocusPolicy(Qt::NoFocus);
        list->setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                                           " padding: 0 10px; } QComboBox QAbstractItemView { background: %1; color: %2;"
                                           " selection-background-color: %5; }")
                                .arg(ColorUtil::css(Theme::COLOR_BG_SURFACE), ColorUtil::css(Theme::COLOR_TEXT),
                                     ColorUtil::css(Theme::COLOR_BORDER), QString::number(Theme::RADIUS_SM),
                                     ColorUtil::css(Theme::COLOR_ACCENT_SOFT)));
        line->addWidget(list, 1);
        body_layout()->addWidget(row);
        _labels << label;
        _lists << list;
        // The lists are filled anew after a choice: not inside the list's own signal.
        connect(list, &QComboBox::activated, this, [this] { on_chosen(); });
    }
    _reset = make_button(body(), QStringLiteral("DockResetBtn"));
    body_layout()->addWidget(_reset);
    body_layout()->addStretch(1);
    connect(_reset, &QPushButton::clicked, this, [this] {
        HomeAppsUtil::clear_player_dock();
        // Once the player's dock is cleared, the lists are filled from whatever the dock now
        // resolves to.
        refresh();
    });
    refresh();
}

// Returns exactly slot_count ids, empty for a free slot. For example, with A stored, A, B and C
// resolved and four slots, taken becomes 1 and the result is A, B, C and an empty id.
QStringList DockSettingsScreen::shown_ids(int slot_count) {
    QStringList stored;
    // An entry that is not a string becomes an empty id instead of being dropped, so later entries
    // keep their slot.
    for (const json::value& v : HomeAppsUtil::get_player_dock_raw()) stored << (v.is_string() ? rec::text_of(v).trimmed() : QString());
    QStringList resolved;
    for (const HomeAppsUtil::AppEntry& e : HomeAppsUtil::resolve_dock_apps()) resolved << HomeAppsUtil::id_of(e);
    // The stored apps the dock takes lead the resolved dock in their order.
    QStringList eligible;
    for (const HomeAppsUtil::AppEntry& e : HomeAppsUtil::get_dock_eligible_unlocked()) eligible << HomeAppsUtil::id_of(e);
    int taken = 0;
    QSet<QString> seen;
    for (const QString& id : stored) {
        if (id.isEmpty() || seen.contains(id)) continue;
        seen.insert(id);
        // Counts how many resolved apps come from the player's own choice; the resolved apps after
        // them are fill-ins.
        if (eligible.contains(id) && taken < resolved.size() && resolved.at(taken) == id) ++taken;
    }
    QStringList out;
    QSet<QString> used;
    for (int i = 0; i < slot_count; ++i) {
        QString id = i < stored.size() ? stored.at(i) : QString();
        // A repeated id counts only in its first slot.
        if (!id.isEmpty() && used.contains(id)) id.clear();
        // Fill-ins start at index taken, so a gap before it stays empty. With A, nothing, B stored
        // and A, B, C resolved, taken is 2 and the second slot remains free.
        if (id.isEmpty() && i >= taken && i < resolved.size()) id = resolved.at(i);
        if (!id.isEmpty()) used.insert(id);
        out << id;
    }
    return out;
}

// Keeps positions and the first use of each app: A, empty, A, B becomes A, none, none, B. Picking
// an app that an earlier slot already holds therefore leaves the later slot empty.
QStringList DockSettingsScreen::stored_ids(const QStringList& chosen) {
    QStringList out;
    QSet<QString> used;
    for (const QString& id : chosen) {
        const bool keep = !id.isEmpty() && !used.contains(id);
        if (keep) used.insert(id);
        out << (keep ? id : QString::fromLatin1(HomeAppsUtil::NONE_SLOT_ID));
    }
    return out;
}

void DockSettingsScreen::refresh() {
    set_header(tr_text(QStringLiteral("settings.dock_title")), tr_text(QStringLiteral("settings.dock_hint")));
    _reset->setText(tr_text(QStringLiteral("settings.dock_reset")));
    for (int i = 0; i < _labels.size(); ++i) {
        _labels.at(i)->setText(tf_text(QStringLiteral("settings.dock_slot"), {{QStringLiteral("num"), i + 1}}));
    }
    const QList<HomeAppsUtil::AppEntry> apps = HomeAppsUtil::get_dock_eligible_unlocked();
    const QStringList shown = shown_ids(int(_lists.size()));
    for (int i = 0; i < _lists.size(); ++i) {
        QComboBox* list = _lists.at(i);
        // Keeps the list silent while it is emptied and refilled.
        const QSignalBlocker hold(list);
        list->clear();
        // The entry for none comes first and carries an empty id, which stored_ids later turns
        // into the marker.
        list->addItem(tr_text(QStringLiteral("settings.dock_none")), QString());
        for (const HomeAppsUtil::AppEntry& app : apps) {
            const QString id = HomeAppsUtil::id_of(app);
            const QString key = rec::text(app, "label_key", id);
            list->addItem(tr_text(key, id), id);
        }
        // An id missing from the items, such as the none marker or an app that is not eligible,
        // gives -1 and falls back to the none entry at index 0.
        const int at = shown.at(i).isEmpty() ? 0 : list->findData(shown.at(i));
        list->setCurrentIndex(at < 0 ? 0 : at);
    }
}

// Runs only on a choice by the user, because QComboBox does not emit activated for changes made in
// code; refresh therefore never triggers a save.
void DockSettingsScreen::on_chosen() {
    QStringList chosen;
    // Reads all lists, so a slot that shows none is saved as none even if another slot was
    // changed.
    for (QComboBox* list : std::as_const(_lists)) chosen << list->currentData().toString();
    HomeAppsUtil::save_player_dock(stored_ids(chosen));
    // The list whose signal this is keeps its items until the signal has returned.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}
