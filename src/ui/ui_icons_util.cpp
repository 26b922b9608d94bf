/*
 * Turns icon ids into pictures or glyphs, puts them on controls, and sets a few shared control
 * looks. An id goes through the registry to a checked file path, then through UiAssetCache to a
 * pixmap. Whichever step fails, the result is a null pixmap, and the control builders then take
 * the glyph instead. The only state kept here is the fixed glyph table and a marker attached to
 * buttons whose click sound is connected. Widgets made here for icons, dots and legend entries are
 * handed out for the caller to place.
 */
#include "ui/ui_icons_util.h"

#include "core/content_loader.h"
#include "engine/engine.h"
#include "engine/sound_manager.h"
#include "platform/color_util.h"
#include "platform/safe_path.h"
#include "platform/widgets/attached_state.h"
#include "platform/widgets/color_rect.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/gesture_filter.h"
#include "platform/widgets/picture_box.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "ui/label_util.h"
#include "ui/press_fx.h"
#include "ui/ui_asset_cache.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using S = ControlLook::State;

namespace {

// Marks a button whose clicks already play the interface click.
struct UiClickConnected {};

// Built on the first call and shared afterwards. Ids must match exactly, including case, and an id
// missing here has no glyph at all.
const QHash<QString, QString>& fallbacks() {
    static const QHash<QString, QString> table = {
        {QStringLiteral("status_signal"), QStringLiteral("\U0001F4F6")},
        {QStringLiteral("status_wifi"), QStringLiteral("\U0001F4E1")},
        {QStringLiteral("status_battery"), QStringLiteral("\U0001F50B")},
        {QStringLiteral("nav_back"), QStringLiteral("\u25C0")},
        {QStringLiteral("nav_home"), QStringLiteral("\u25CF")},
        {QStringLiteral("back"), QStringLiteral("\u2190")},
        {QStringLiteral("chevron_left"), QStringLiteral("\u2039")},
        {QStringLiteral("star_filled"), QStringLiteral("\u2605")},
        {QStringLiteral("star_outline"), QStringLiteral("\u2606")},
        {QStringLiteral("notify"), QStringLiteral("\U0001F514")},
        {QStringLiteral("notify_off"), QStringLiteral("\U0001F515")},
        {QStringLiteral("bookmark"), QStringLiteral("\u2605")},
        {QStringLiteral("zizodu_home"), QStringLiteral("\U0001F3E0")},
        {QStringLiteral("zizodu_search"), QStringLiteral("\U0001F50D")},
        {QStringLiteral("zizodu_notif"), QStringLiteral("\U0001F514")},
        {QStringLiteral("spy_eye"), QStringLiteral("\U0001F441")},
        {QStringLiteral("audio_play"), QStringLiteral("\u25B6")},
        {QStringLiteral("audio_pause"), QStringLiteral("\u23F8")},
        {QStringLiteral("audio_rewind"), QStringLiteral("\u23EA")},
        {QStringLiteral("audio_forward"), QStringLiteral("\u23E9")},
        {QStringLiteral("highlight_default"), QStringLiteral("\U0001F4E6")},
        {QStringLiteral("wallpaper"), QStringLiteral("\U0001F5BC")},
        {QStringLiteral("send"), QStringLiteral("\u27A4")},
        {QStringLiteral("phone_missed"), QStringLiteral("\U0001F4F5")},
    };
    return table;
}

// Shrinks to the width limit and keeps the proportions, but never enlarges: 64 by 32 with a limit
// of 20 gives 20 by 32 * 20 / 64 = 10, while 16 by 16 stays as it is. The height is held at 1 or
// more, because integer division would turn 200 by 4 into 20 by 0. Sizes are device independent,
// so a high-density pixmap is measured as it appears on screen.
QSize fitted(const QPixmap& pixmap, int max_width) {
    QSize s = pixmap.deviceIndependentSize().toSize();
    if (s.width() > max_width && s.width() > 0) s = QSize(max_width, std::max(1, s.height() * max_width / s.width()));
    return s;
}

// The tint is read from the registry at the moment of the call, so a control tinted earlier keeps
// its old colour until it is tinted again.
void tint_secondary(QWidget* w) { TransformEffect::of(w)->set_tint(UiIconsUtil::secondary_modulate()); }

QColor grey(double g, double a = 1.0) { return ColorUtil::rgb(g, g, g, a); }

}  // namespace

// ---------------------------------------------------------------- registry and lookup

json::object UiIconsUtil::get_registry() {
    // An empty object stands for both no engine and no registry file, so callers can look up keys
    // in it without a separate check.
    ContentLoader* loader = Engine::content_loader();
    if (!loader) return {};
    // Without a registry file every icon falls back to its glyph, silently.
    if (loader->resolve_path(QStringLiteral("config/ui_icons.json"), QString(), false).isEmpty()) return {};
    return loader->load_ui_icons();
}

QString UiIconsUtil::resolve_path(const QString& icon_id) {
    ContentLoader* loader = Engine::content_loader();
    if (!loader) return {};
    const json::object registry = get_registry();
    // A missing "icons" object, an unknown id and an empty entry all end as an empty string here,
    // which means no icon.
    const QString relative = rec::text(rec::object(registry, "icons"), rec::str(icon_id));
    if (relative.isEmpty()) return {};
    const QString path = SafePath::join_inside(loader->packaged_root(), QString::fromLatin1(UI_BASE) + relative);
    // Requiring a regular file keeps a registry entry that names a folder or an absent image from
    // counting as an icon.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
    return path;
}

QPixmap UiIconsUtil::get_texture(const QString& icon_id) {
    UiAssetCache* cache = UiAssetCache::instance();  // subscribes to content changes once
    if (!cache) return {};
    // An unresolved id arrives as an empty path, for which the cache returns a null pixmap. The
    // path is worked out on every call; only the decoded picture is reused.
    return cache->image(resolve_path(icon_id));
}

// Decodes the image instead of only checking that the file exists, so a damaged picture counts as
// no icon, just as it does for the functions that show it.
bool UiIconsUtil::has_icon(const QString& icon_id) { return !get_texture(icon_id).isNull(); }

QString UiIconsUtil::emoji_fallback(const QString& icon_id) { return fallbacks().value(icon_id); }

QColor UiIconsUtil::secondary_modulate() {
    const json::object registry = get_registry();
    const json::value* v = rec::find(rec::object(registry, "defaults"), "secondary_modulate");
    // The colour is taken only when the first four entries are all numbers; a single wrong one
    // rejects the whole list in favour of the default. So [1, 1, 1, 0.5] is used, [1, 1, 1] is
    // not, and a fifth entry is ignored.
    if (v && v->is_array() && v->get_array().size() >= 4) {
        const json::array& a = v->get_array();
        bool numbers = true;
        for (size_t i = 0; i < 4; ++i) numbers = numbers && rec::is_number(a[i]);
        if (numbers) {
            return ColorUtil::rgb(rec::to_real(a[0]), rec::to_real(a[1]), rec::to_real(a[2]), rec::to_real(a[3]));
        }
    }
    return ColorUtil::rgb(1.0, 1.0, 1.0, 0.6);
}

// ---------------------------------------------------------------- icons on controls

bool UiIconsUtil::apply_button_icon(QAbstractButton* button, const QString& icon_id, int size, bool secondary) {
    if (!button) return false;
    const QPixmap pixmap = get_texture(icon_id);
    if (pixmap.isNull()) {
        button->setText(emoji_fallback(icon_id));
        return false;
    }
    button->setText(QString());
    button->setIcon(QIcon(pixmap));
    // The size limits only the width, so a tall picture may stand higher than the given size: 20
    // by 40 with size 20 stays 20 by 40.
    button->setIconSize(fitted(pixmap, size));
    if (secondary) tint_secondary(button);
    return true;
}

// Callers get a plain QWidget and need not know whether the picture or the glyph was used. The
// object name comes from the id in both cases, for example Icon_star_filled.
QWidget* UiIconsUtil::make_icon_rect(const QString& icon_id, int size, bool secondary) {
    const QPixmap pixmap = get_texture(icon_id);
    QWidget* out = nullptr;
    if (!pixmap.isNull()) {
        auto* box = new PictureBox();
        box->set_pixmap(pixmap);
        box->set_follow_height(true);
        box->set_minimum_side(size);
        out = box;
    } else {
        // The size doubles as the glyph's font size here, held at 1 or more so that a zero or
        // negative size still gives a valid font.
        QLabel* label = LabelUtil::make(nullptr, QString(), emoji_fallback(icon_id), std::max(1, size));
        label->setAlignment(Qt::AlignCenter);
        out = label;
    }
    out->setObjectName(QStringLiteral("Icon_") + icon_id);
    if (secondary) tint_secondary(out);
    return out;
}

void UiIconsUtil::play_ui_click() {
    if (SoundManager* sound = Engine::sound_manager()) sound->play_ui_click();
}

void UiIconsUtil::apply_icon_label_button(QAbstractButton* button, const QString& icon_id, const QString& label_text,
                                          int icon_size) {
    if (!button) return;
    DeferredFree::free_children(button);
    const QPixmap pixmap = get_texture(icon_id);
    if (!pixmap.isNull()) {
        button->setIcon(QIcon(pixmap));
        button->setIconSize(fitted(pixmap, icon_size));
        button->setText(label_text);
    } else {
        // Clears the picture left by an earlier call, which would otherwise show beside the glyph
        // once the image is gone.
        button->setIcon(QIcon());
        button->setText(emoji_fallback(icon_id) + QChar(u' ') + label_text);
    }
    // One click sound per button, however often its icon changes.
    if (!AttachedState<UiClickConnected>::find(button)) {
        AttachedState<UiClickConnected>::on(button);
        // The button is also the context object, so the connection ends when the button is
        // destroyed.
        QObject::connect(button, &QAbstractButton::clicked, button, [] { play_ui_click(); });
    }
}

void UiIconsUtil::apply_back_button(QAbstractButton* button, const QString& label_text, int icon_size) {
    Q_UNUSED(label_text);  // a back button shows the chevron alone
    if (!button) return;
    // Passing an empty label keeps the button to its icon, and the shared function also connects
    // the click sound once.
    apply_icon_label_button(button, QStringLiteral("chevron_left"), QString(), icon_size);
    PressFx::attach(button, PressFx::ICON_PRESS_SCALE);
}

void UiIconsUtil::setup_status_row(QWidget* row, QLabel* battery_label, int icon_size) {
    if (!row) return;
    // The battery label is kept even when it already sits in the row, so that it is not
    // freed along with the old icons.
    QList<QWidget*> keep;
    if (battery_label) keep << battery_label;
    DeferredFree::free_children(row, keep);
    QLayout* layout = row->layout();
    // A layout constructed with the row as its parent installs itself on the row, so a second call
    // finds it and reuses it.
    if (!layout) layout = new QHBoxLayout(row);
    for (const char* id : {"status_signal", "status_wifi", "status_battery"}) {
        layout->addWidget(make_icon_rect(QString::fromLatin1(id), icon_size, true));
    }
    if (battery_label) {
        // A label kept from an earlier call stands before the icons just added. Taking it out and
        // adding it again moves it to the end, after the battery icon.
        layout->removeWidget(battery_label);
        battery_label->setTextFormat(Qt::PlainText);
        battery_label->setText(QString::fromLatin1(BATTERY_TEXT));
        layout->addWidget(battery_label);
        // Adding a widget to a layout does not reveal one that was hidden explicitly, so the label
        // is shown here.
        battery_label->show();
    }
}

QWidget* UiIconsUtil::make_typing_dot(double size, double opacity) {
    auto* dot = new QWidget();
    dot->setObjectName(QStringLiteral("TypingDot"));
    // Rounds up so that a fractional size is not cut: 6.5 gives a side of 7, and 6.0 stays 6.
    const int side = int(std::ceil(size));
    dot->setMinimumSize(side, side);
    // A plain widget has no size hint of its own, so the minimum size together with the Fixed
    // policy makes a layout hold the dot at exactly this side.
    dot->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    StyleBox box;
    box.background = ColorUtil::rgb(1.0, 1.0, 1.0, opacity);
    box.set_radius_all(int(size));  // fitted to the dot's side when drawn: a disc
    StyleSheet::set_panel(dot, box);
    return dot;
}

QWidget* UiIconsUtil::make_legend_entry(const QString& label_text, const QColor& dot_color, int font_size) {
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("LegendEntry"));
    auto* layout = new QHBoxLayout(row);
    // With no margins, an 8 pixel square and 4 pixels of spacing, the text begins 12 pixels from
    // the row's edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* square = new ColorRect(dot_color);
    square->setFixedSize(8, 8);
    layout->addWidget(square, 0, Qt::AlignVCenter);
    layout->addWidget(LabelUtil::make(nullptr, QString(), label_text, std::max(1, font_size)));
    return row;
}

// ---------------------------------------------------------------- shared control styles

void UiIconsUtil::thin_scrollbar(QAbstractScrollArea* area, double a) {
    if (!area) return;
    // All four shades are white and differ only in opacity, derived from the one argument. With
    // 0.35 the track gets 0.0525, the handle 0.35, hover 0.5 and pressed 0.6. The last two are
    // capped at 1.0, so with 0.9 both become fully opaque.
    const QString track = ColorUtil::css(ColorUtil::rgb(1, 1, 1, a * 0.15));
    const QString grabber = ColorUtil::css(ColorUtil::rgb(1, 1, 1, a));
    const QString highlight = ColorUtil::css(ColorUtil::rgb(1, 1, 1, std::min(a + 0.15, 1.0)));
    const QString pressed = ColorUtil::css(ColorUtil::rgb(1, 1, 1, std::min(a + 0.25, 1.0)));
    // Builds the rules for one orientation. The step buttons and arrows are given no size, which
    // leaves only the track and the handle visible.
    auto sheet = [&](const char* orientation) {
        const QString bar = QStringLiteral("QScrollBar:%1").arg(QLatin1String(orientation));
        return QStringLiteral(
                   "%1 { background: %2; border: none; margin: 0px; padding-left: 4px; padding-right: 0px; }"
                   "%1::handle { background: %3; border: none; }"
                   "%1::handle:hover { background: %4; }"
                   "%1::handle:pressed { background: %5; }"
                   "%1::add-line, %1::sub-line { width: 0px; height: 0px; border: none; background: none; }"
                   "%1::add-page, %1::sub-page { background: none; }"
                   "%1::up-arrow, %1::down-arrow, %1::left-arrow, %1::right-arrow { image: none; width: 0px; "
                   "height: 0px; }")
            .arg(bar, track, grabber, highlight, pressed);
    };
    // Each sheet is set on the bar itself, so a style sheet already on the area is not
    // overwritten.
    area->verticalScrollBar()->setStyleSheet(sheet("vertical"));
    area->horizontalScrollBar()->setStyleSheet(sheet("horizontal"));
}

void UiIconsUtil::cancel_scroll_drag(QAbstractScrollArea* area) {
    if (!area) return;
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->value());
    // A drag that the gesture filter runs over this area stops too.
    for (GestureFilter* filter : area->window()->findChildren<GestureFilter*>()) {
        // The search covers the whole window, so filters busy elsewhere turn up as well. Only one
        // whose pressed control lies inside this area is cancelled; a filter with no pressed
        // control is passed over.
        QWidget* target = filter->pressed_target();
        if (target && area->isAncestorOf(target)) filter->cancel();
    }
}

void UiIconsUtil::style_follow_button(QAbstractButton* button) {
    if (!button) return;
    StyleBox normal;
    normal.background = grey(0.094);
    normal.set_border_all(1, grey(0.17));
    normal.set_radius_all(8);
    normal.set_margins(14, 14, 7, 7);
    // Copied after the normal box is complete, so the two differ only in border colour and the
    // button keeps its size when it lights up.
    StyleBox lit = normal;
    lit.border_color = grey(1.0);
    ControlLook look;
    look.box(S::NORMAL, normal).box({S::HOVER, S::PRESSED, S::FOCUS}, lit);
    look.text({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS, S::DISABLED}, grey(1.0));
    StyleSheet::apply(button, look);
}

void UiIconsUtil::style_pill_input(QLineEdit* field) {
    if (!field) return;
    StyleBox normal;
    normal.background = grey(0.12);
    normal.set_border_all(1, grey(0.18));
    normal.set_radius_all(20);
    normal.set_margins(16, 16, 9, 9);
    // Focus brightens the border alone, from 0.18 to 0.3 grey; width, radius and margins come from
    // the copy and stay equal, so the text does not move.
    StyleBox focus = normal;
    focus.border_color = grey(0.3);
    ControlLook look;
    look.box(S::NORMAL, normal).box(S::FOCUS, focus);
    look.text({S::NORMAL, S::FOCUS}, ColorUtil::rgb(1, 1, 1, 0.95));
    StyleSheet::apply(field, look);
    // The caret is drawn in the text colour; the placeholder has its own palette role.
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, ColorUtil::rgb(1, 1, 1, 0.35));
    // The palette is a copy, so the placeholder colour takes effect only once it is set back on
    // the field.
    field->setPalette(palette);
}

void UiIconsUtil::style_card_button(QAbstractButton* button, int radius) {
    if (!button) return;
    StyleBox normal;
    normal.background = grey(0.094);
    normal.set_border_all(1, grey(0.17));
    normal.set_radius_all(radius);
    normal.set_margins(14, 14, 12, 12);
    // Hover and pressed both start from the normal box, not from each other. Hover changes only
    // the border, while pressed changes the background as well.
    StyleBox hover = normal;
    hover.border_color = grey(0.26);
    StyleBox pressed = normal;
    pressed.background = grey(0.12);
    pressed.border_color = grey(0.3);
    ControlLook look;
    // Focus shares the normal box, so a card that merely holds the keyboard focus looks the same
    // as one at rest.
    look.box({S::NORMAL, S::FOCUS}, normal).box(S::HOVER, hover).box(S::PRESSED, pressed);
    StyleSheet::apply(button, look);
}
