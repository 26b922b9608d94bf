/*
 * Picks the wallpaper for the current protagonist, loads it and shows it through two stacked
 * widgets. The id is looked up first in the game state and then in the protagonists'
 * configuration; the id becomes a pixmap, and the pixmap decides how both layers look. Failures
 * along the way collapse into an empty id or a null pixmap, so apply() has a single fallback to
 * handle. build_layers() creates the widgets that apply() later fills.
 */
#include "shell/shell_wallpaper.h"

#include "content/asset_content.h"
#include "core/content_loader.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "platform/color_util.h"
#include "platform/widgets/color_rect.h"
#include "ui/cover_picture.h"
#include "ui/phone_theme_util.h"

namespace {
// Accepts an id with or without the asset prefix, because load_wallpaper_texture() puts the prefix
// on again.
QString bare_asset_id(const QString& value) {
    const QString v = value.trimmed();
    const QString prefix = QString::fromLatin1(AssetContent::ASSET_PREFIX);
    return v.startsWith(prefix) ? v.mid(prefix.size()).trimmed() : v;
}
}  // namespace

QString ShellWallpaper::wallpaper_asset() {
    GameState* state = Engine::game_state();
    if (!state || state->current_protagonist_id.isEmpty()) return {};
    // A stored choice wins and is returned as it stands; the configuration is read just when it is
    // empty.
    const QString chosen = rec::text_of(state->get_variable(QString::fromLatin1(WALLPAPER_KEY), ""));
    if (!chosen.isEmpty()) return chosen;
    ContentLoader* loader = Engine::content_loader();
    if (!loader) return {};
    // The local keeps hold of the loaded document while the entry is read from it.
    const auto protagonists = loader->load_json_shared(QStringLiteral("config/protagonists.json"), QString(), false);
    const json::object& entry = rec::object(rec::object(*protagonists, "protagonists"), rec::str(state->current_protagonist_id));
    return bare_asset_id(rec::text(entry, "default_wallpaper"));
}

QPixmap ShellWallpaper::load_wallpaper_texture() {
    const QString id = wallpaper_asset();
    if (id.isEmpty()) return {};
    const QImage image = AssetContent::load_texture(QString::fromLatin1(AssetContent::ASSET_PREFIX) + id);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

void ShellWallpaper::build_layers(QWidget* screen, CoverPicture** picture, ColorRect** veil) {
    *picture = new CoverPicture(screen);
    (*picture)->setObjectName(QStringLiteral("Wallpaper"));
    *veil = new ColorRect(PhoneThemeUtil::COLOR_BG_DEEP, screen);
    (*veil)->setObjectName(QStringLiteral("Veil"));
    (*veil)->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void ShellWallpaper::apply(CoverPicture* picture, ColorRect* veil, double veil_opacity) {
    const QPixmap texture = load_wallpaper_texture();
    if (picture) {
        picture->set_pixmap(texture);
        picture->setVisible(!texture.isNull());
    }
    if (veil) {
        // veil_opacity counts only when there is a picture to dim.
        veil->set_color(texture.isNull() ? PhoneThemeUtil::COLOR_BG_DEEP : ColorUtil::rgb(0.02, 0.02, 0.04, veil_opacity));
    }
}
