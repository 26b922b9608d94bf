/*
 * Connects the VNManager to real widgets. create_stage() looks the shell up afresh on each call,
 * picks the layer inside it and builds a VNStage there, whose finished signal goes on to the
 * caller's handler. Stages come back later as plain QObjects, so they are cast before use.
 */
#include "vn/vn_widget_stage_host.h"

#include "engine/engine.h"
#include "engine/vn_manager.h"
#include "vn/vn_stage.h"

#include <QApplication>
#include <QWidget>

namespace {
const QString SHELL = QStringLiteral("PhoneShell");
const QString OVERLAY = QStringLiteral("MediaOverlayLayer");
}  // namespace

VNWidgetStageHost::~VNWidgetStageHost() {
    // Another host may have been registered since, so only this one's own registration is cleared.
    VNManager* manager = Engine::vn_manager();
    if (manager && manager->stage_host() == this) manager->set_stage_host(nullptr);
}

void VNWidgetStageHost::install() {
    if (VNManager* manager = Engine::vn_manager()) manager->set_stage_host(this);
}

QWidget* VNWidgetStageHost::find_shell() {
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops) {
        if (top->objectName() == SHELL) return top;
    }
    // Direct children are tried in every window before the deep search, so a shallow match wins
    // over a nested one in an earlier window.
    for (QWidget* top : tops) {
        if (QWidget* w = top->findChild<QWidget*>(SHELL, Qt::FindDirectChildrenOnly)) return w;
    }
    for (QWidget* top : tops) {
        if (QWidget* w = top->findChild<QWidget*>(SHELL)) return w;
    }
    return nullptr;
}

QWidget* VNWidgetStageHost::overlay_parent(QWidget* shell) {
    if (!shell) return nullptr;
    QWidget* layer = shell->findChild<QWidget*>(OVERLAY, Qt::FindDirectChildrenOnly);
    return layer ? layer : shell;
}

bool VNWidgetStageHost::has_shell() const { return find_shell() != nullptr; }

QObject* VNWidgetStageHost::create_stage(const json::object& data, const json::object& context,
                                         FinishedHandler on_finished) {
    QWidget* parent = overlay_parent(find_shell());
    if (!parent) return nullptr;
    auto* stage = new VNStage(parent);
    stage->show();
    // Connected before setup(), so that a scene which ends during setup still reports its ending.
    QObject::connect(stage, &VNStage::finished, stage,
                     [on_finished](const QString& vn_id, const QString& ending_id) {
                         if (on_finished) on_finished(vn_id, ending_id);
                     });
    stage->setup(data, context);
    return stage;
}

QString VNWidgetStageHost::stage_last_ending(QObject* stage) const {
    auto* s = qobject_cast<VNStage*>(stage);
    return s ? s->get_last_ending() : QString();
}

void VNWidgetStageHost::free_stage(QObject* stage) {
    if (auto* s = qobject_cast<VNStage*>(stage)) s->dismiss();
    else if (stage) stage->deleteLater();
}
