/*
 * Shows one stored flag as a toggle button. A click stores the opposite of the stored value and
 * then calls refresh, which reads it back, so the button shows what is stored and no copy is kept
 * here.
 */
#include "apps/settings/cheats_settings_screen.h"

#include "content/gallery_content.h"
#include "core/game_state.h"
#include "engine/engine.h"

#include <QPushButton>
#include <QVBoxLayout>

CheatsSettingsScreen::CheatsSettingsScreen(QWidget* parent) : SettingsScreen(QStringLiteral("CheatsSettingsScreen"), parent) {
    _gallery = make_button(body(), QStringLiteral("GalleryCheatBtn"), true);
    body_layout()->addWidget(_gallery);
    body_layout()->addStretch(1);
    connect(_gallery, &QPushButton::clicked, this, [this] {
        // A flag never stored counts as off, so the first click turns it on.
        store_flag(GalleryContent::CHEAT_KEY, !stored_flag(GalleryContent::CHEAT_KEY, false));
        refresh();
    });
    // Needs _gallery to exist already.
    refresh();
}

void CheatsSettingsScreen::refresh() {
    set_header(tr_text(QStringLiteral("settings.cheats"), QStringLiteral("Cheats")),
               tr_text(QStringLiteral("settings.cheats_hint"), QStringLiteral("Testing shortcuts. Doesn't affect your saves.")));
    const bool on = stored_flag(GalleryContent::CHEAT_KEY, false);
    set_toggle(_gallery, check_text(tr_text(QStringLiteral("settings.gallery_cheat"), QStringLiteral("Gallery: show all (QA)")), on), on);
}
