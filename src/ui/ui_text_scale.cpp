#include "ui/ui_text_scale.h"

#include "engine/engine.h"
#include "platform/user_preferences.h"
#include "platform/widgets/attached_state.h"

#include <QFontInfo>
#include <QWidget>

#include <cmath>
#include <vector>

double UiTextScale::factor() {
    UserPreferences* prefs = Engine::user_preferences();
    return prefs && prefs->get_large_text() ? LARGE_FACTOR : 1.0;
}

int UiTextScale::scaled_size(double base, double f) {
    return std::max(1, int(std::round(base * f)));
}

double UiTextScale::effective_size(const QWidget* w) {
    const QFont font = w->font();
    if (font.pixelSize() > 0) return font.pixelSize();
    if (font.pointSizeF() > 0) return font.pointSizeF() * w->logicalDpiY() / 72.0;
    return QFontInfo(font).pixelSize();
}

namespace {

// The size a scaled control had before any scaling.
struct TextScaleBase {
    double px = 0.0;
};

// The size the control would have without any scaling: a control that inherits its font
// from a scaled parent inherits that parent's base, not its enlarged size.
double natural_size(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (const TextScaleBase* base = AttachedState<TextScaleBase>::find(p)) return base->px;
        if (p->testAttribute(Qt::WA_SetFont) && (p->font().resolveMask() & QFont::SizeResolved)) break;
        if (p->isWindow()) break;
    }
    return UiTextScale::effective_size(w);
}

void collect(QWidget* w, std::vector<QWidget*>& out) {
    out.push_back(w);
    for (QObject* child : w->children()) {
        if (auto* cw = qobject_cast<QWidget*>(child)) {
            collect(cw, out);
        } else {
            for (QWidget* nested : child->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                collect(nested, out);
            }
        }
    }
}

}  // namespace

std::optional<double> UiTextScale::base_size(const QWidget* w) {
    if (const TextScaleBase* base = AttachedState<TextScaleBase>::find(w)) return base->px;
    return std::nullopt;
}

void UiTextScale::apply_to(QWidget* root) { apply_to(root, factor()); }

void UiTextScale::apply_to(QWidget* root, double f) {
    if (!root || f == 1.0) return;
    rescale(root, f);
}

void UiTextScale::rescale(QWidget* root, double f) {
    if (!root) return;
    std::vector<QWidget*> controls;
    collect(root, controls);
    // Every base is taken before any size changes: a parent's new font would otherwise
    // reach the children that inherit it.
    for (QWidget* w : controls) {
        if (!AttachedState<TextScaleBase>::find(w)) {
            const double natural = natural_size(w);
            AttachedState<TextScaleBase>::on(w).px = natural;
        }
    }
    for (QWidget* w : controls) {
        const double base = AttachedState<TextScaleBase>::on(w).px;
        if (base <= 0.0) continue;
        QFont font = w->font();
        const int size = scaled_size(base, f);
        if (font.pixelSize() == size) continue;
        font.setPixelSize(size);
        w->setFont(font);
    }
}
