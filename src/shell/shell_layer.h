#pragma once

#include <QWidget>

// A drawing layer of the phone shell: a transparent child stacked by its level above the
// shell's screens. It takes pointer input only where its shown children are (the union of
// their rectangles, within their own masks), so an empty part of the layer never blocks
// the screens under it. An overlay layer also shows itself while it holds a shown child
// and hides itself when it holds none. Children that filled the layer keep filling it
// when the layer is resized.
class ShellLayer : public QWidget {
    Q_OBJECT
public:
    ShellLayer(const QString& name, int level, bool overlay, QWidget* parent);

    int level() const { return _level; }
    // The topmost shown child, or null.
    QWidget* top_child() const;
    // Recomputes the input mask (and, for an overlay layer, the visibility).
    void refresh();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int _level;
    bool _overlay;
    bool _refreshing = false;
};
