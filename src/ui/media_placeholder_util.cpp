/*
 * Picks one control to stand for a node's media and falls back to a red panel when no picture can
 * be shown. append_narration_media tries sound, then a picture that decodes, and otherwise ends in
 * add_to, which reuses a panel the parent already holds. Both hand new widgets to append_child,
 * which adds them to whatever layout the parent has.
 */
#include "ui/media_placeholder_util.h"

#include "content/asset_content.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/color_util.h"
#include "platform/widgets/style_sheet.h"
#include "ui/label_util.h"
#include "ui/media_bridge.h"
#include "ui/media_picture.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The fallback is decoded as UTF-8 so that accented text survives; it is also the answer while the
// engine has no translator.
QString tr(const char* key, const char* fallback) {
    if (I18n* i18n = Engine::i18n()) return i18n->t(QString::fromLatin1(key), QString::fromUtf8(fallback));
    return QString::fromUtf8(fallback);
}

void append_child(QWidget* parent, QWidget* child) {
    if (auto* box = qobject_cast<QBoxLayout*>(parent->layout())) {
        box->addWidget(child);
    } else if (QLayout* layout = parent->layout()) {
        layout->addWidget(child);
    }
    // A child made under a visible parent stays hidden until shown, and without a layout nothing
    // else would show it.
    child->show();
}

}  // namespace

QWidget* MediaPlaceholderUtil::add_to(QWidget* parent, bool is_image) {
    if (!parent) return nullptr;
    // Only direct children count, so a panel inside a nested box is not mistaken for this parent's
    // own.
    if (auto* existing = parent->findChild<QWidget*>(QString::fromLatin1(PANEL_NAME), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(PANEL_NAME));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setMinimumSize(IMAGE_MIN_W, is_image ? IMAGE_MIN_H : AUDIO_MIN_H);
    StyleBox box;
    box.background = ColorUtil::rgb(0.38, 0.07, 0.07, 1.0);
    box.set_border_all(2, ColorUtil::rgb(0.95, 0.22, 0.18, 1.0));
    box.set_radius_all(8);
    StyleSheet::set_panel(panel, box);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 6, 6, 6);
    QLabel* label = LabelUtil::make(panel, QStringLiteral("Label"),
                                    is_image ? tr("gallery.media_missing", "Sin imagen") : tr("audio.missing", "Sin audio"),
                                    12, ColorUtil::rgb(1.0, 0.5, 0.45));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    append_child(parent, panel);
    return panel;
}

void MediaPlaceholderUtil::append_narration_media(QWidget* vbox, const json::object& node_data) {
    if (!vbox) return;
    const QString path = rec::raw_text(node_data, "media_path");
    const bool include = rec::flag(node_data, "include_media", false);
    // An empty path with include_media set goes on to the placeholder; an empty path without it
    // adds nothing.
    if (path.isEmpty() && !include) return;
    // Sound is settled before the existence test, so a missing audio file still gets its row, not
    // the picture placeholder.
    if (!path.isEmpty() && AssetContent::is_audio(path)) {
        MediaBridge::create_audio_row(vbox, path);
        return;
    }
    if (!path.isEmpty() && AssetContent::exists(path)) {
        if (AssetContent::is_image(path)) {
            const QImage image = AssetContent::load_texture(path);
            // A file that exists but does not decode falls through to the placeholder.
            if (!image.isNull()) {
                auto* picture = new MediaPicture(vbox);
                picture->setObjectName(QStringLiteral("NarrationPicture"));
                picture->set_media(path);
                picture->setMinimumSize(NARRATION_IMAGE_MIN_W, NARRATION_IMAGE_MIN_H);
                picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
                picture->set_pixmap(QPixmap::fromImage(image));
                append_child(vbox, picture);
                return;
            }
        }
    }
    // A picture that does not load, another kind of media, or no file at all.
    // add_to reuses an existing panel; the box gets a fresh one when it holds none.
    add_to(vbox, true);
}
