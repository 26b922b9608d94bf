#pragma once

#include <QRect>
#include <QWidget>

class QPushButton;

// The stage's top bar: "‹" (back), "☰" (backlog), "AUTO" and "⏭" (skip), flat buttons on dark
// rounded chips, right-aligned at the top right. The buttons never take keyboard focus, and
// only the buttons take presses: a press between them reaches the tap catcher below.
class VNTopBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int TOP_GAP = 10;      // below the status-bar inset
    static constexpr int HEIGHT = 36;
    static constexpr int LEFT_FROM_RIGHT = 280;
    static constexpr int RIGHT_MARGIN = 12;
    static constexpr int SPACING = 8;
    static constexpr int MIN_BUTTON_WIDTH = 44;
    static constexpr int AUTO_WIDTH = 64;
    static constexpr int TEXT_SIZE = 14;

    explicit VNTopBar(QWidget* parent = nullptr);

    // Where the bar goes on a stage of the given size.
    static QRect geometry_for(const QSize& stage, int top_inset);
    // Recolours "AUTO": light blue when on, dimmed white when off.
    void set_auto(bool on);
    bool is_auto() const { return _auto_on; }
    // Places the buttons again (after their text size changed).
    void arrange();

    QPushButton* undo_button() const { return _undo; }
    QPushButton* backlog_button() const { return _backlog; }
    QPushButton* skip_button() const { return _skip; }

signals:
    void undo_clicked();
    void backlog_clicked();
    void auto_clicked();
    void skip_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* make_button(const QString& name, const QString& text);
    void style_button(QPushButton* button, const QColor& text_color);

    QPushButton* _undo = nullptr;
    QPushButton* _backlog = nullptr;
    QPushButton* _auto = nullptr;
    QPushButton* _skip = nullptr;
    bool _auto_on = false;
};
