#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class VNLineView;

// The dark translucent rounded panel across the bottom of the stage: the speaker's name
// plate above the line text. Taps go through it to the tap catcher.
class VNTextBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int NAME_SIZE = 15;
    static constexpr int LINE_SIZE = 17;

    explicit VNTextBox(QWidget* parent = nullptr);

    // Hides the name plate for the narrator (a blank name).
    void set_speaker(const QString& name, const QColor& color);
    void set_line(const QString& text, const QColor& color);
    VNLineView* line_view() const { return _line; }
    QLabel* name_plate() const { return _name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* _name = nullptr;
    VNLineView* _line = nullptr;
};
