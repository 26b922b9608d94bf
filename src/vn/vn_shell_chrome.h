#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// What a full-screen stage does to the phone shell around it: while it plays, the shell
// holds the status and navigation bars hidden for it (a shell that does not offer the hold
// gets them hidden by name), and the floating back button and the push-banner layer are
// hidden too. Banners may get their layer only once one arrives, so the layers are looked
// for again on every frame until release, which puts everything back as it was.
class VNShellChrome : public QObject {
    Q_OBJECT
public:
    // The stage is the holder the shell's bars are held for.
    explicit VNShellChrome(QWidget* stage);
    ~VNShellChrome() override;

    // Hides the bars and layers of the PhoneShell the stage sits in; nothing without one.
    void hide();
    // Shows again what hide() hid and releases the bars; safe to call more than once.
    void release();

private:
    QWidget* find_shell() const;
    void hide_layers();

    QWidget* _stage = nullptr;
    QPointer<QWidget> _shell;
    // The layers hidden by name, with whether each showed before.
    struct HiddenLayer {
        QPointer<QWidget> layer;
        bool was_visible = false;
    };
    QList<HiddenLayer> _hidden;
    // The shell holds the status and navigation bars for the stage (counted with its other
    // holders).
    bool _bars_held = false;
};
