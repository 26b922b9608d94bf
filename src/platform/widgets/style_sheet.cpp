/*
 * Keeps a ControlLook on each styled widget and renders it as a Qt style sheet aimed at that
 * widget through a key property. Changes are merged into a copy of the kept look, or replace it,
 * and then pass through restyle(), which stores the look, sets the key and writes the sheet. A
 * look with rounded boxes also gets an event filter that writes the sheet again from the kept look
 * on a resize, so the stored look has to be current before that happens.
 */
#include "platform/widgets/style_sheet.h"

#include "platform/color_util.h"
#include "platform/widgets/attached_state.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

// Box and text colour are merged separately for each state, so a change that sets only the hover
// colour leaves the hover box alone. An unset entry means no change, so merging cannot clear
// anything.
void ControlLook::merge(const ControlLook& other) {
    for (int i = 0; i < STATE_COUNT; ++i) {
        if (other.boxes[i]) boxes[i] = other.boxes[i];
        if (other.text_colors[i]) text_colors[i] = other.text_colors[i];
    }
}

bool ControlLook::is_empty() const {
    for (int i = 0; i < STATE_COUNT; ++i) {
        if (boxes[i] || text_colors[i]) return false;
    }
    return true;
}

namespace {

// Later rules win among equals: focus below hover below pressed below disabled.
constexpr ControlLook::State ORDER[] = {ControlLook::NORMAL, ControlLook::FOCUS, ControlLook::HOVER,
                                         ControlLook::PRESSED, ControlLook::DISABLED};

const char* pseudo(ControlLook::State s) {
    switch (s) {
    case ControlLook::NORMAL: return "";
    case ControlLook::HOVER: return ":hover";
    case ControlLook::PRESSED: return ":pressed";
    case ControlLook::FOCUS: return ":focus";
    case ControlLook::DISABLED: return ":disabled";
    }
    return "";
}

QSize known_size(const QWidget* w) {
    // A control not yet placed reports a made-up size.
    return w->testAttribute(Qt::WA_Resized) || w->isVisible() ? w->size() : QSize();
}

void write_sheet(QWidget* w, const ControlLook& look) {
    const QString sheet = StyleSheet::css(StyleSheet::selector_for(w), look, known_size(w));
    // Setting a style sheet makes Qt polish the widget again, so a resize that yields the same
    // text stops here.
    if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

// Writes the style sheet again when a resize changes how the corner radii fit.
class RadiusKeeper : public QObject {
public:
    // The keeper is a child of the widget and is destroyed with it. Its object name is what
    // restyle() looks for to avoid adding a second one.
    explicit RadiusKeeper(QWidget* w) : QObject(w) {
        setObjectName(QStringLiteral("StyleRadiusKeeper"));
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == parent()) {
            auto* w = static_cast<QWidget*>(watched);
            write_sheet(w, StyleSheet::look(w));
        }
        // Returning false lets the widget handle the resize itself.
        return false;
    }
};

void restyle(QWidget* w, const ControlLook& look) {
    AttachedState<ControlLook>::on(w) = look;
    // The key is the widget's address in hex: a widget at 0x1f40 gets k1f40. selector_for() has to
    // build the same form, or the rules match nothing.
    w->setProperty(StyleSheet::KEY_PROPERTY, QStringLiteral("k%1").arg(quintptr(w), 0, 16));
    // Plain widgets draw a style-sheet background only with this attribute.
    if (look.boxes[ControlLook::NORMAL]) w->setAttribute(Qt::WA_StyledBackground, true);
    bool rounded = false;
    for (const auto& box : look.boxes) rounded = rounded || (box && box->largest_radius() > 0);
    // Only direct children are searched, because a nested control may have a keeper of its own.
    if (rounded && !w->findChild<QObject*>(QStringLiteral("StyleRadiusKeeper"), Qt::FindDirectChildrenOnly)) {
        new RadiusKeeper(w);
    }
    write_sheet(w, look);
}

}  // namespace

ControlLook StyleSheet::look(const QWidget* w) {
    if (!w) return {};
    const ControlLook* kept = AttachedState<ControlLook>::find(w);
    return kept ? *kept : ControlLook();
}

void StyleSheet::apply(QWidget* w, const ControlLook& changes) {
    if (!w) return;
    ControlLook merged = look(w);
    merged.merge(changes);
    restyle(w, merged);
}

void StyleSheet::replace(QWidget* w, const ControlLook& l) {
    if (!w) return;
    restyle(w, l);
}

void StyleSheet::set_panel(QWidget* w, const StyleBox& b) {
    ControlLook l;
    l.box(ControlLook::NORMAL, b);
    apply(w, l);
}

// Goes to restyle() directly, since an unset colour passed through apply() would count as no
// change and leave the old one in place.
void StyleSheet::clear_text_color(QWidget* w, ControlLook::State s) {
    if (!w) return;
    ControlLook l = look(w);
    l.text_colors[s].reset();
    restyle(w, l);
}

std::optional<StyleBox> StyleSheet::box(const QWidget* w, ControlLook::State s) { return look(w).boxes[s]; }

std::optional<QColor> StyleSheet::text_color(const QWidget* w, ControlLook::State s) {
    return look(w).text_colors[s];
}

QString StyleSheet::selector_for(const QWidget* w) {
    return QStringLiteral("*[%1=\"k%2\"]").arg(QLatin1String(KEY_PROPERTY)).arg(quintptr(w), 0, 16);
}

// Emits one rule for each state that has a box or a colour, in the sequence of ORDER rather than
// of the enum. An invalid size, as for a control not yet placed, leaves the radii unfitted.
QString StyleSheet::css(const QString& selector, const ControlLook& l, const QSize& size) {
    QStringList rules;
    for (ControlLook::State s : ORDER) {
        QString body;
        if (l.boxes[s]) body += (size.isValid() ? l.boxes[s]->fitted_to(size) : *l.boxes[s]).to_css();
        if (l.text_colors[s]) {
            if (!body.isEmpty()) body += QChar(u' ');
            body += QStringLiteral("color: %1;").arg(ColorUtil::css(*l.text_colors[s]));
        }
        if (body.isEmpty()) continue;
        // One arg() call fills all three places, so a percent sign inside the body is not taken
        // for a placeholder.
        rules << QStringLiteral("%1%2 { %3 }").arg(selector, QLatin1String(pseudo(s)), body);
    }
    return rules.join(QChar(u'\n'));
}
