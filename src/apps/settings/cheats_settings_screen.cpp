#include "apps/settings/cheats_settings_screen.h"

#include "content/gallery_content.h"
#include "engine/engine.h"
#include "core/game_state.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
bool cheat_on() {
    GameState* state = Engine::game_state();
    if (!state) return false;
    const json::value v = state->get_variable(QLatin1String(GalleryContent::CHEAT_KEY), false);
    return v.is_bool() && v.get_bool();
}
}  // namespace

CheatsSettingsScreen::CheatsSettingsScreen(QWidget* parent) : SettingsScreen(QStringLiteral("CheatsSettingsScreen"), parent) {
    _gallery = make_button(body(), QStringLiteral("GalleryCheatBtn"), true);
    body_layout()->addWidget(_gallery);
    body_layout()->addStretch(1);
    connect(_gallery, &QPushButton::clicked, this, [this] {
        if (GameState* state = Engine::game_state()) state->set_variable(QLatin1String(GalleryContent::CHEAT_KEY), !cheat_on());
        refresh();
    });
    refresh();
}

void CheatsSettingsScreen::refresh() {
    set_header(tr_text(QStringLiteral("settings.cheats"), QStringLiteral("Cheats")),
               tr_text(QStringLiteral("settings.cheats_hint"), QStringLiteral("Testing shortcuts. Doesn't affect your saves.")));
    const bool on = cheat_on();
    set_toggle(_gallery, check_text(tr_text(QStringLiteral("settings.gallery_cheat"), QStringLiteral("Gallery: show all (QA)")), on), on);
}
