#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class ShellLayer;

// The drawing layers of the phone shell. Qt stacks later children on top, so every time a
// child joins the shell (a screen, an app, a new layer) the layers are raised again in level
// order: app screens < status and navigation bars < mobile controls < media overlays <
// debug < push banners. Layers of one level keep the order they were added in.
class ShellLayerStack : public QObject {
    Q_OBJECT
public:
    static constexpr int BAR_LEVEL = 10;
    static constexpr int MOBILE_CONTROLS_LEVEL = 11;
    static constexpr int MEDIA_OVERLAY_LEVEL = 12;
    static constexpr int DEBUG_LEVEL = 13;
    static constexpr int PUSH_NOTIF_LEVEL = 20;

    // Watches host for new children; the layers are children of host.
    explicit ShellLayerStack(QWidget* host);

    // A new layer named name on the host at level, raised into place. An overlay layer shows
    // itself only while it holds a shown child (ShellLayer).
    ShellLayer* add(const QString& name, int level, bool overlay);
    // The layer of that name, or null.
    ShellLayer* find(const QString& name) const;
    // Raises every layer in level order.
    void raise_all();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _host;
    QList<QPointer<ShellLayer>> _layers;
};
