#include "ui/app_safe_area_util.h"

#include "platform/widgets/anchors.h"
#include "platform/widgets/color_rect.h"

#include <QWidget>

bool AppSafeAreaUtil::qualifies(const QWidget* w) {
    // A window has nothing to be anchored in.
    if (!w || !w->parentWidget()) return false;
    const QString name = w->objectName();
    if (name == QLatin1String("Background") || name == QLatin1String("Bg")) return false;
    if (qobject_cast<const ColorRect*>(w)) return false;
    if (Anchors::is_in_layout(w)) return false;
    const AnchorSpec anchor = Anchors::of(w);
    if (anchor.top != 0.0) return false;
    const int top = anchor.offset_top;
    if ((name == QLatin1String("MainVBox") || name == QLatin1String("Main") || name == QLatin1String("Content")) &&
        top < 40) {
        return true;
    }
    if (anchor.bottom < 1.0 && top < 120) return true;
    if (anchor.bottom == 1.0 && top >= 40 && top < 220) return true;
    return false;
}

namespace {

void visit(QWidget* w) {
    if (AppSafeAreaUtil::qualifies(w)) {
        AnchorSpec anchor = Anchors::of(w);
        anchor.offset_top += AppSafeAreaUtil::TOP_INSET;
        Anchors::set(w, anchor);
    }
    // Children are tested whether or not their parent moved; elements that are not controls
    // are passed through. A copy of the list: moving a control may add children as it goes.
    const QObjectList children = w->children();
    for (QObject* child : children) {
        if (auto* cw = qobject_cast<QWidget*>(child)) {
            visit(cw);
        } else {
            for (QWidget* nested : child->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) visit(nested);
        }
    }
}

}  // namespace

void AppSafeAreaUtil::apply_to_app(QWidget* app) {
    if (app) visit(app);
}
