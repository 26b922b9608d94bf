/*
 * Shows one master toggle and one toggle for each category that MotionPrefs lists, with
 * MotionPrefs as the single holder of their state. A press writes the opposite of the stored
 * value, then refresh_fx reads everything back and redraws the buttons. The set of categories is
 * read once, in the constructor.
 */
#include "apps/settings/effects_settings_screen.h"

#include "ui/motion_prefs.h"

#include <QPushButton>
#include <QVBoxLayout>

EffectsSettingsScreen::EffectsSettingsScreen(QWidget* parent)
    : SettingsScreen(QStringLiteral("EffectsSettingsScreen"), parent) {
    _master = make_button(body(), QStringLiteral("FxMasterBtn"), true);
    body_layout()->addWidget(_master);
    _list = new QWidget(body());
    _list->setObjectName(QStringLiteral("CategoryList"));
    auto* rows = new QVBoxLayout(_list);
    rows->setContentsMargins(12, 0, 0, 0);
    rows->setSpacing(8);
    for (const QString& category : MotionPrefs::categories()) {
        QPushButton* b = make_button(_list, button_name(category), true);
        rows->addWidget(b);
        _categories.insert(category, b);
        connect(b, &QPushButton::clicked, this, [this, category] {
            MotionPrefs::set_category_enabled(category, !MotionPrefs::category_enabled(category));
            refresh_fx();
        });
    }
    body_layout()->addWidget(_list);
    body_layout()->addStretch(1);
    connect(_master, &QPushButton::clicked, this, [this] {
        MotionPrefs::set_master_enabled(!MotionPrefs::master_enabled());
        refresh_fx();
    });
    // Comes last because refresh_fx uses _master, _list and the filled _categories.
    refresh();
}

QString EffectsSettingsScreen::button_name(const QString& category) {
    if (category.isEmpty()) return QStringLiteral("Button");
    return category.left(1).toUpper() + category.mid(1) + QStringLiteral("Button");
}

void EffectsSettingsScreen::refresh() {
    set_header(tr_text(QStringLiteral("settings.effects")), tr_text(QStringLiteral("settings.fx_hint")));
    refresh_fx();
}

void EffectsSettingsScreen::refresh_fx() {
    const bool master = MotionPrefs::master_enabled();
    set_toggle(_master,
               state_text(tr_text(QStringLiteral("settings.fx_master"), QStringLiteral("UI effects")),
                          tr_text(master ? QStringLiteral("settings.fx_on") : QStringLiteral("settings.fx_off"))),
               master);
    // Hiding the container hides its rows with it. The loop below still brings the hidden rows up
    // to date, so they are right when the master comes back on.
    _list->setVisible(master);
    // The hash has no fixed order, which does not matter here: the constructor has already set the
    // order on screen.
    for (auto it = _categories.constBegin(); it != _categories.constEnd(); ++it) {
        const bool on = MotionPrefs::category_enabled(it.key());
        set_toggle(it.value(), check_text(tr_text(QStringLiteral("settings.fx_") + it.key(), it.key()), on), on);
    }
}
