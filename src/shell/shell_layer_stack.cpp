/*
 * Creates the layers as children of the host and keeps them above its other widgets. An event
 * filter on the host raises all layers again whenever a widget joins it.
 */
#include "shell/shell_layer_stack.h"

#include "shell/shell_layer.h"

#include <QChildEvent>
#include <QWidget>

#include <algorithm>

ShellLayerStack::ShellLayerStack(QWidget* host) : _host(host) {
    setObjectName(QStringLiteral("ShellLayerStack"));
    _host->installEventFilter(this);
}

ShellLayer* ShellLayerStack::add(const QString& name, int level, bool overlay) {
    auto* layer = new ShellLayer(name, level, overlay, _host);
    _layers.append(layer);
    // The host reports the new child while the layer is still being constructed, before it is in
    // the list, so it needs this raise to reach its place.
    raise_all();
    return layer;
}

ShellLayer* ShellLayerStack::find(const QString& name) const {
    for (const QPointer<ShellLayer>& layer : _layers) {
        if (layer && layer->objectName() == name) return layer;
    }
    return nullptr;
}

void ShellLayerStack::raise_all() {
    QList<ShellLayer*> ordered;
    for (const QPointer<ShellLayer>& layer : _layers) {
        if (layer) ordered.append(layer);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ShellLayer* a, const ShellLayer* b) { return a->level() < b->level(); });
    // Each raise puts a layer on top of the ones before, so the highest level comes last.
    for (ShellLayer* layer : ordered) layer->raise();
}

bool ShellLayerStack::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && event->type() == QEvent::ChildAdded) {
        if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) raise_all();
    }
    return QObject::eventFilter(watched, event);
}
