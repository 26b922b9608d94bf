/*
 * Assembles the chat's narration, missed-call and scene-result rows from their JSON records. Each
 * constructor fills a panel that has no parent yet, then centre_panel hands it to the row, the
 * marks are set as properties and the text scale is applied last. The record is read only during
 * construction, so a changed record needs a new row. Link presses leave as a signal, picture taps
 * go through the shared gesture filter, and the replay button calls the scene manager directly.
 */
#include "apps/messaging/chat_rows.h"

#include "apps/messaging/chat_bubble.h"
#include "apps/messaging/reveal_label.h"
#include "content/asset_content.h"
#include "content/vn_content.h"
#include "core/content_loader.h"
#include "engine/engine.h"
#include "core/i18n.h"
#include "engine/vn_manager.h"
#include "platform/color_util.h"
#include "platform/widgets/gesture_filter.h"
#include "platform/widgets/style_sheet.h"
#include "ui/label_util.h"
#include "ui/media_bridge.h"
#include "ui/media_picture.h"
#include "ui/media_placeholder_util.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_icons_util.h"
#include "ui/ui_text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using S = ControlLook::State;

namespace {

// Taken from the bubbles, so a tap on a picture here allows the same drag as one there.
constexpr double TAP_DRAG_THRESHOLD = ChatBubble::TAP_DRAG_THRESHOLD;

// The row lays its panel out centred.
void centre_panel(QWidget* row, QWidget* panel, const QString& row_name) {
    row->setObjectName(row_name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->addStretch(1);
    // The panel was created without a parent; from here the row owns it and deletes it. The equal
    // stretches on both sides share the spare width.
    panel->setParent(row);
    layout->addWidget(panel);
    layout->addStretch(1);
}

// The caller must pass the result to centre_panel, which gives it an owner. The maximum width is
// 420 unless the minimum is larger: a minimum of 280 gives 280 to 420, one of 500 fixes the width
// at 500. A min_width of 0 sets no minimum.
QWidget* dark_panel(const QString& name, int min_width, int radius = 14) {
    auto* panel = new QWidget();
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground, true);
    StyleBox box = StyleBox::of(ColorUtil::rgb(0.12, 0.12, 0.16, 0.92));
    box.set_radius_all(radius);
    box.set_border_all(1, ColorUtil::rgb(1.0, 1.0, 1.0, 0.08));
    // The padding comes from the layout each caller puts on the panel, so the box adds none of its
    // own.
    box.set_margins_all(0);
    StyleSheet::set_panel(panel, box);
    if (min_width > 0) panel->setMinimumWidth(min_width);
    panel->setMaximumWidth(std::max(min_width, 420));
    return panel;
}

// The accent pill of the buttons inside rows (narration links, scene replays).
void style_row_button(QPushButton* button) {
    StyleBox pill = StyleBox::of(ColorUtil::with_alpha(PhoneThemeUtil::COLOR_ACCENT, 0.16));
    pill.set_radius_all(10);
    pill.set_border_all(1, ColorUtil::with_alpha(PhoneThemeUtil::COLOR_ACCENT, 0.6));
    pill.set_margins(12, 12, 6, 6);
    // Only the background differs from the resting look, so border and margins stay the same on
    // hover and press.
    StyleBox pill_down = pill;
    pill_down.background = ColorUtil::with_alpha(PhoneThemeUtil::COLOR_ACCENT, 0.3);
    StyleSheet::apply(button, ControlLook()
                                  .box({S::NORMAL, S::FOCUS, S::DISABLED}, pill)
                                  .box({S::HOVER, S::PRESSED}, pill_down)
                                  .text({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, ColorUtil::rgb(0.72, 0.7, 1.0)));
    LabelUtil::set_font(button, 13);
    // A press leaves the keyboard focus where it was, for instance in a text field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
}

// A picture inside a row that opens the media viewer on a tap.
void make_tappable(GestureFilter* gestures, MediaPicture* picture, const QString& ref, const QString& caption) {
    // The reference and caption are set even without a filter; only the watching is skipped then.
    picture->set_media(ref, caption);
    if (!gestures) return;
    GestureFilter::Options tap;
    tap.tap_distance = int(TAP_DRAG_THRESHOLD);
    tap.long_press_ms = 0;
    gestures->watch(picture, tap);
}

}  // namespace

// Adds the parts from top to bottom: main text, the node's own media, the blocks in their order,
// then the link. Each is optional, and a node with none of them still gives an empty panel.
NarrationBlock::NarrationBlock(const QString& node_id, const json::object& node, GestureFilter* gestures, QWidget* parent)
    : QWidget(parent) {
    QWidget* panel = dark_panel(QStringLiteral("NarrationPanel"), 280);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(16, 12, 16, 12);
    box->setSpacing(8);

    // Trimming only decides whether there is text at all. Spaces alone count as none and leave
    // _main_text null, while text with leading spaces or line breaks is kept exactly as written.
    const QString text = rec::raw_text(node, "text").trimmed().isEmpty() ? QString() : rec::raw_text(node, "text");
    if (!text.isEmpty()) {
        _main_text = new RevealLabel(panel);
        _main_text->setObjectName(QStringLiteral("NarrationText"));
        _main_text->setAlignment(Qt::AlignCenter);
        LabelUtil::set_font(_main_text, 13);
        LabelUtil::set_colour(_main_text, ColorUtil::rgb(0.86, 0.86, 0.92));
        _main_text->set_full_text(text);
        box->addWidget(_main_text);
    }

    // The helper is given only the panel, so comparing the count before and after is how this code
    // learns that an item was added to the layout.
    const int before = box->count();
    MediaPlaceholderUtil::append_narration_media(panel, node);
    const QString media_path = rec::raw_text(node, "media_path");
    if (box->count() > before && !media_path.isEmpty() && AssetContent::exists(media_path) && AssetContent::is_image(media_path)) {
        // The new item may be something other than a picture; the cast then gives null and nothing
        // is made tappable.
        if (auto* added = qobject_cast<MediaPicture*>(box->itemAt(box->count() - 1)->widget())) {
            make_tappable(gestures, added, media_path, QString());
        }
    }

    for (const json::value& v : rec::array(node, "blocks")) {
        if (!v.is_object()) continue;
        const json::object& block = v.get_object();
        // A block without a type counts as text, and so does one with an unknown type, since only
        // audio and image have branches of their own.
        const QString type = rec::text(block, "type", QStringLiteral("text"));
        const QString path = rec::raw_text(block, "media_path").trimmed();
        // An image block whose path is an audio file is played as audio, so the file decides over
        // the declared type. An audio block without a path adds nothing.
        if (type == QLatin1String("audio") || (type == QLatin1String("image") && !path.isEmpty() && AssetContent::is_audio(path))) {
            if (!path.isEmpty()) MediaBridge::create_audio_row(panel, path);
            continue;
        }
        if (type == QLatin1String("image")) {
            const QString caption = rec::text(block, "caption");
            // A missing or unreadable file leaves the image null. The picture is then left out,
            // but a caption below is still shown.
            const QImage image = (!path.isEmpty() && AssetContent::exists(path)) ? AssetContent::load_texture(path) : QImage();
            if (!image.isNull()) {
                auto* picture = new MediaPicture(panel);
                picture->setObjectName(QStringLiteral("BlockImage"));
                picture->setMinimumSize(260, 140);
                picture->setMaximumHeight(220);
                picture->set_pixmap(QPixmap::fromImage(image));
                box->addWidget(picture);
                // The caption goes to the viewer as well as into the label under the picture.
                make_tappable(gestures, picture, path, caption);
            }
            if (!caption.isEmpty()) {
                QLabel* label = LabelUtil::make(panel, QStringLiteral("BlockCaption"), caption, 11,
                                                PhoneThemeUtil::COLOR_TEXT_SECONDARY);
                label->setAlignment(Qt::AlignCenter);
                label->setWordWrap(true);
                box->addWidget(label);
            }
            continue;
        }
        const QString block_text = rec::raw_text(block, "text");
        // Blank blocks are skipped so that they add no empty line and no extra spacing.
        if (block_text.trimmed().isEmpty()) continue;
        QLabel* label = LabelUtil::make(panel, QStringLiteral("BlockText"), block_text, 12, ColorUtil::rgb(0.86, 0.86, 0.92));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        box->addWidget(label);
    }

    const QString link = rec::text(node, "link_url");
    if (!link.isEmpty()) {
        auto* button = new QPushButton(panel);
        button->setObjectName(QStringLiteral("LinkButton"));
        const QString label = rec::text(node, "link_label");
        // Without a label the button shows the link as written, not the completed address.
        button->setText(label.isEmpty() ? link : label);
        style_row_button(button);
        QString address = link;
        // A link that already contains :// is passed on unchanged.
        if (!address.contains(QStringLiteral("://"))) address = QStringLiteral("https://") + address;
        button->setProperty("link_address", address);
        // The block opens nothing itself; whoever listens to the signal does. The address is
        // captured by value because the local variable is gone by the time of a press.
        connect(button, &QPushButton::clicked, this, [this, address] { emit link_requested(address); });
        box->addWidget(button, 0, Qt::AlignHCenter);
    }

    centre_panel(this, panel, QStringLiteral("NarrationBlock"));
    setProperty("node_id", node_id);
    setProperty("row_kind", QStringLiteral("narration"));
    // Comes after centre_panel because until then the panel, and every label in it, is not yet
    // among the row's children.
    UiTextScale::apply_to(this);
}

MissedCallRow::MissedCallRow(const QString& node_id, const json::object& node, QWidget* parent) : QWidget(parent) {
    auto* pill = new QWidget();
    pill->setObjectName(QStringLiteral("MissedCallPill"));
    pill->setAttribute(Qt::WA_StyledBackground, true);
    StyleBox box = StyleBox::of(ColorUtil::rgb(0.45, 0.1, 0.12, 0.35));
    box.set_radius_all(16);
    box.set_border_all(1, ColorUtil::rgb(0.95, 0.35, 0.35, 0.45));
    box.set_margins_all(0);
    StyleSheet::set_panel(pill, box);
    auto* column = new QVBoxLayout(pill);
    column->setContentsMargins(16, 7, 16, 7);
    column->setSpacing(2);
    auto* line = new QHBoxLayout();
    line->setSpacing(6);
    QWidget* icon = UiIconsUtil::make_icon_rect(QStringLiteral("phone_missed"), 16, true);
    // The line is not attached to the pill until addLayout below, so the icon is given its parent
    // by hand.
    icon->setParent(pill);
    line->addStretch(1);
    line->addWidget(icon, 0, Qt::AlignVCenter);
    // Any direction other than "out", including none, counts as incoming. The two keys share a
    // fallback text but can be translated differently.
    const bool outgoing = rec::text(node, "direction") == QLatin1String("out");
    QString label = outgoing ? I18n::translate(QStringLiteral("missed_call.label_out"), QStringLiteral("Llamada perdida"))
                             : I18n::translate(QStringLiteral("missed_call.label"), QStringLiteral("Llamada perdida"));
    // A missing, zero or negative count becomes 1, and the number is shown only from 2 up: a count
    // of 3 adds " (3)", a count of 1 adds nothing.
    const int count = std::max<int>(1, int(rec::integer(node, "count", 1)));
    if (count > 1) label += QString::asprintf(" (%d)", count);
    QLabel* text = LabelUtil::make(pill, QStringLiteral("MissedCallLabel"), label, 13, ColorUtil::rgb(1.0, 0.62, 0.6));
    line->addWidget(text, 0, Qt::AlignVCenter);
    line->addStretch(1);
    column->addLayout(line);

    // Collects what is known, so the separator appears only between two parts: a name and a time
    // give "Ana · 21:40", a time alone gives "21:40". With neither, the second line is not created
    // and the pill stays one line high.
    QStringList parts;
    const QString sender = rec::text(node, "sender");
    // The player is not named as the caller.
    if (!sender.isEmpty() && sender != QLatin1String("player")) {
        ContentLoader* loader = Engine::content_loader();
        const QString name = loader ? rec::text(loader->load_character(sender), "display_name") : QString();
        // Without a loader or a display name the sender's id is shown instead.
        parts << (name.isEmpty() ? sender : name);
    }
    const QString stamp = rec::text(node, "timestamp");
    if (!stamp.isEmpty()) parts << stamp;
    if (!parts.isEmpty()) {
        QLabel* sub = LabelUtil::make(pill, QStringLiteral("MissedCallDetail"), parts.join(QStringLiteral(" · ")), 11,
                                      PhoneThemeUtil::COLOR_TEXT_SECONDARY);
        sub->setAlignment(Qt::AlignCenter);
        column->addWidget(sub);
    }
    centre_panel(this, pill, QStringLiteral("MissedCallRow"));
    setProperty("node_id", node_id);
    setProperty("row_kind", QStringLiteral("missed_call"));
    UiTextScale::apply_to(this);
}

VnResultRow::VnResultRow(const QString& scene_id, const json::object& scene, GestureFilter* gestures, QWidget* parent)
    : QWidget(parent) {
    QWidget* panel = dark_panel(QStringLiteral("VNResultPanel"), 280);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(16, 12, 16, 12);
    box->setSpacing(8);
    // Used twice: in the heading and as the poster's caption in the viewer.
    const QString title = VNContent::title(scene);
    QLabel* heading = LabelUtil::make(panel, QStringLiteral("VNTitle"), QStringLiteral("🎬 ") + title, 14,
                                      PhoneThemeUtil::COLOR_TEXT, true);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    box->addWidget(heading);
    const QString poster = VNContent::poster_ref(scene);
    const QImage image = poster.isEmpty() ? QImage() : AssetContent::load_texture(poster);
    // A scene without a poster, or with one that fails to load, still gets its title and replay
    // button.
    if (!image.isNull()) {
        auto* picture = new MediaPicture(panel);
        picture->setObjectName(QStringLiteral("VNPoster"));
        picture->setMinimumSize(240, 135);
        picture->setMaximumHeight(200);
        picture->set_pixmap(QPixmap::fromImage(image));
        make_tappable(gestures, picture, poster, title);
        box->addWidget(picture);
    }
    auto* replay = new QPushButton(panel);
    replay->setObjectName(QStringLiteral("VNReplayBtn"));
    replay->setText(I18n::translate(QStringLiteral("vn.replay"), QStringLiteral("▶ Ver de nuevo")));
    style_row_button(replay);
    // The manager is looked up at the press, not when the row is built, so the row can exist
    // before it does; without a manager the press does nothing. The scene id is copied into the
    // lambda, as the constructor's reference may not outlive this call.
    connect(replay, &QPushButton::clicked, this, [scene_id] {
        json::object context;
        context["source"] = "chat_replay";
        if (VNManager* vn = Engine::vn_manager()) vn->play(scene_id, context);
    });
    box->addWidget(replay, 0, Qt::AlignHCenter);
    centre_panel(this, panel, QStringLiteral("VNResultRow"));
    // The scene id takes the place of a node id, and the prefix keeps the two apart: scene "s1" is
    // marked "vn:s1".
    setProperty("node_id", QStringLiteral("vn:") + scene_id);
    setProperty("row_kind", QStringLiteral("vn"));
    UiTextScale::apply_to(this);
}
