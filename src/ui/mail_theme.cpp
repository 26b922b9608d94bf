/*
 * Gives mail controls their look by building boxes and text colours per control state and handing
 * them to StyleSheet::apply. surface_style is the common base box, which the button functions vary
 * in margins, border and background. Functions with an active argument are called again to switch
 * a control between its two looks. The rest finds the semibold font among the packaged files and
 * derives an avatar's colour and initials from text.
 */
#include "ui/mail_theme.h"

#include "core/content_loader.h"
#include "engine/engine.h"
#include "platform/safe_path.h"
#include "platform/widgets/style_sheet.h"
#include "ui/ui_asset_cache.h"

#include <QAbstractButton>
#include <QPushButton>

#include <algorithm>

using S = ControlLook::State;

// The order and number of colours matter: avatar_color picks by hash modulo the size, so adding,
// removing or moving one gives existing names other colours.
QList<QColor> MailTheme::AVATAR_PALETTE() {
    return {
        ColorUtil::rgb(0.761, 0.357, 0.29), ColorUtil::rgb(0.424, 0.388, 1.0),  ColorUtil::rgb(0.18, 0.6, 0.72),
        ColorUtil::rgb(0.478, 0.549, 0.29), ColorUtil::rgb(0.549, 0.29, 0.549), ColorUtil::rgb(0.851, 0.627, 0.235),
        ColorUtil::rgb(0.78, 0.278, 0.42),  ColorUtil::rgb(0.369, 0.42, 0.6),
    };
}

QFont MailTheme::semibold_font_from(const QString& relative_path) {
    QFont font;
    font.setWeight(QFont::DemiBold);
    ContentLoader* loader = Engine::content_loader();
    UiAssetCache* cache = UiAssetCache::instance();
    if (!loader || !cache) return font;
    // The path is tried with each extension and then as given, and the first file that yields a
    // family wins. When none does, the result is the default family in semibold weight.
    for (const QString& ext : {QStringLiteral(".ttf"), QStringLiteral(".otf"), QString()}) {
        const QString path = SafePath::join_inside(loader->packaged_root(), relative_path + ext);
        if (path.isEmpty()) continue;
        const QString family = cache->font_family(path);
        if (!family.isEmpty()) {
            font.setFamilies({family});
            return font;
        }
    }
    return font;
}

QFont MailTheme::bold_font() { return semibold_font_from(QString::fromLatin1(FONT_SEMIBOLD_PATH)); }

StyleBox MailTheme::surface_style(double radius, const QColor& background, bool border) {
    StyleBox b;
    b.background = background;
    b.set_radius_all(int(radius));
    if (border) b.set_border_all(1, COLOR_BORDER);
    // These margins are a default; the icon buttons replace all four, the segment buttons only the
    // vertical pair.
    b.set_margins(12, 12, 10, 10);
    return b;
}

namespace {

void set_flat(QAbstractButton* button) {
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setFlat(true);
}

}  // namespace

// Takes only family and weight from the face, so the widget keeps its own size, including one
// enlarged for large text.
void MailTheme::set_font_face(QWidget* w, const QFont& face) {
    if (!w) return;
    QFont f = w->font();
    f.setFamilies(face.families());
    f.setWeight(face.weight());
    w->setFont(f);
}

void MailTheme::clear_font_face(QWidget* w) {
    if (!w) return;
    // A size set on the control (large text) stays; family and weight are inherited again.
    QFont f;
    const QFont current = w->font();
    // The size is carried over only when it was set on the widget itself and in pixels; pixelSize
    // is -1 for a font sized in points.
    if (w->testAttribute(Qt::WA_SetFont) && (current.resolveMask() & QFont::SizeResolved) && current.pixelSize() > 0) {
        f.setPixelSize(current.pixelSize());
    }
    w->setFont(f);
}

void MailTheme::apply_card_button(QAbstractButton* button, bool bright) {
    if (!button) return;
    const QColor b = bright ? COLOR_SURFACE_BRIGHT : COLOR_SURFACE;
    ControlLook look;
    // Hover and pressed shades derive from the same base colour, so the bright and the normal card
    // react alike.
    look.box(S::NORMAL, surface_style(12, b))
        .box({S::HOVER, S::FOCUS}, surface_style(12, ColorUtil::lightened(b, 0.03)))
        .box(S::PRESSED, surface_style(12, ColorUtil::darkened(b, 0.05)));
    look.text({S::NORMAL, S::HOVER, S::PRESSED}, COLOR_TEXT);
    StyleSheet::apply(button, look);
    set_flat(button);
}

// Leaves 20 pixels for the content but keeps at least 6 as margin: a side of 40 gives 10, while a
// side of 28 would give 4 and gets 6.
int MailTheme::icon_button_margin(int side) { return std::max((side - 20) / 2, 6); }

void MailTheme::apply_icon_button(QAbstractButton* button, int side) {
    if (!button) return;
    const int m = icon_button_margin(side);
    ControlLook look;
    look.box(S::NORMAL, surface_style(9, Qt::transparent).set_margins_all(m))
        .box({S::HOVER, S::FOCUS}, surface_style(9, COLOR_SURFACE_BRIGHT).set_margins_all(m))
        .box(S::PRESSED, surface_style(9, COLOR_SURFACE).set_margins_all(m));
    StyleSheet::apply(button, look);
    button->setMinimumSize(side, side);
}

void MailTheme::apply_segment_button(QAbstractButton* button, bool active) {
    if (!button) return;
    const StyleBox box = surface_style(9, active ? COLOR_SURFACE_BRIGHT : QColor(Qt::transparent)).set_margins_vertical(7, 7);
    ControlLook look;
    // One box serves all four states, so the background does not react to the pointer; on an
    // inactive segment only the text colour does.
    look.box({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, box);
    if (active) {
        look.text({S::NORMAL, S::HOVER, S::PRESSED}, COLOR_TEXT);
        StyleSheet::apply(button, look);
        set_font_face(button, bold_font());
    } else {
        look.text(S::NORMAL, COLOR_TEXT_MUTED).text({S::HOVER, S::PRESSED}, COLOR_TEXT_DIM);
        StyleSheet::apply(button, look);
        // Undoes the semibold face of the active look, which would otherwise stay on a segment
        // that was active before.
        clear_font_face(button);
    }
}

void MailTheme::style_chip(QAbstractButton* button, bool active) {
    if (!button) return;
    // Margins are the same in both looks and the font is not touched, so toggling a chip changes
    // its colours but not its size.
    const StyleBox box = surface_style(14, active ? COLOR_ACCENT_SOFT : COLOR_SURFACE).set_margins(12, 12, 5, 5);
    ControlLook look;
    look.box({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, box);
    if (active) {
        look.text({S::NORMAL, S::HOVER, S::PRESSED}, COLOR_ACCENT_BRIGHT);
    } else {
        look.text(S::NORMAL, COLOR_TEXT_DIM).text({S::HOVER, S::PRESSED}, COLOR_TEXT);
    }
    StyleSheet::apply(button, look);
}

void MailTheme::apply_reply_button(QAbstractButton* button) {
    if (!button) return;
    StyleBox normal = surface_style(9, COLOR_ACCENT_SOFT).set_margins_vertical(9, 9);
    normal.set_border_all(1, ColorUtil::with_alpha(COLOR_ACCENT, 0.35));
    // Copied after the border is set, so the pressed look keeps it and differs only in its
    // background.
    StyleBox pressed = normal;
    pressed.background = ColorUtil::with_alpha(COLOR_ACCENT, 0.28);
    ControlLook look;
    look.box({S::NORMAL, S::HOVER, S::FOCUS}, normal).box(S::PRESSED, pressed);
    look.text({S::NORMAL, S::HOVER, S::PRESSED}, COLOR_ACCENT_BRIGHT);
    StyleSheet::apply(button, look);
}

void MailTheme::apply_attachment_button(QAbstractButton* button) {
    if (!button) return;
    const StyleBox normal = surface_style(9, COLOR_SURFACE_BRIGHT).set_margins_vertical(8, 8);
    ControlLook look;
    look.box(S::NORMAL, normal)
        .box({S::HOVER, S::FOCUS}, StyleBox(normal).set_background(ColorUtil::lightened(COLOR_SURFACE_BRIGHT, 0.05)))
        .box(S::PRESSED, StyleBox(normal).set_background(ColorUtil::darkened(COLOR_SURFACE_BRIGHT, 0.06)));
    look.text({S::NORMAL, S::HOVER, S::PRESSED}, COLOR_TEXT);
    StyleSheet::apply(button, look);
}

StyleBox MailTheme::avatar_panel_style(const QColor& color, double diameter) {
    StyleBox b;
    b.background = color;
    // Half the diameter as radius makes a circle when the panel is a square of that size; a
    // fraction is cut off, so 41 gives 20.
    b.set_radius_all(int(diameter / 2.0));
    return b;
}

// This is 32-bit FNV-1a over the UTF-8 bytes, with the multiplication wrapping on overflow. The
// result is the same in every run, so a name keeps its colour, which a hash seeded per process
// would not ensure.
quint32 MailTheme::stable_hash(const QString& text) {
    quint32 h = 2166136261u;
    const QByteArray bytes = text.toUtf8();
    for (char c : bytes) {
        // char may be signed: without the quint8 step the byte 0xC3 would widen to 0xFFFFFFC3 and
        // change the hash.
        h ^= quint32(quint8(c));
        h *= 16777619u;
    }
    return h;
}

QColor MailTheme::avatar_color(const QString& seed) {
    const QList<QColor> palette = AVATAR_PALETTE();
    // The modulo is taken unsigned and only then cast, since a hash above the int range could turn
    // into a negative index. With eight colours a hash of 10 picks index 2.
    return palette.at(int(stable_hash(seed) % quint32(palette.size())));
}

// Uses the first two words, not the first and last: "ada maria lopez" gives "AM". A name that is
// empty or only spaces gives "?".
QString MailTheme::initials_for(const QString& display_name) {
    const QStringList pieces = display_name.trimmed().split(QChar(u' '), Qt::SkipEmptyParts);
    QString out;
    int count = 0;
    for (const QString& piece : pieces) {
        // The first character is the first code point (a surrogate pair stays whole).
        const int len = piece.at(0).isHighSurrogate() && piece.size() > 1 ? 2 : 1;
        out += piece.left(len).toUpper();
        // Words are counted instead of characters, because one initial can take two code units or
        // grow in upper case.
        if (++count == 2) break;
    }
    return count == 0 ? QStringLiteral("?") : out;
}
