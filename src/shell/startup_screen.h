#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// Common ground of the start-up screens (language picker, age gate, splash, first-run
// setup): a full-area screen over an opaque black background that lets pointer input
// through to the screen itself, the product logo, and a finish step that runs once: the
// screen emits its one result and then frees itself at the end of the frame.
class StartupScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* LOGO_PATH = "assets/free/global/ui/splash_logo_mono.png";

    explicit StartupScreen(const QString& name, QWidget* parent = nullptr);

    bool is_finished() const { return _finished; }

protected:
    // The logo kept at its aspect ratio and centred; an empty area of the minimum size when
    // the picture is missing.
    QWidget* make_logo(int min_width, int min_height);
    // Runs emit_result once, then detaches and frees the screen. Later calls do nothing.
    template <typename F>
    bool finish_once(F emit_result) {
        if (_finished) return false;
        _finished = true;
        emit_result();
        release();
        return true;
    }
    void resizeEvent(QResizeEvent* event) override;

private:
    void release();
    QWidget* _background = nullptr;
    bool _finished = false;
};
