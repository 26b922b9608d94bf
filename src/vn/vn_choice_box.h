#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

// The stack of a choice's prompt and option buttons, its content kept at the bottom. Each
// offer replaces the previous prompt and buttons.
class VNChoiceBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int SPACING = 10;
    static constexpr int PROMPT_SIZE = 14;
    static constexpr int OPTION_SIZE = 15;
    static constexpr int OPTION_MIN_HEIGHT = 48;

    explicit VNChoiceBox(QWidget* parent = nullptr);

    // A blank prompt shows none; one button per option text, in order.
    void offer(const QString& prompt, const QStringList& options);
    // The buttons of the offer on screen, in option order.
    QList<QPushButton*> buttons() const;

signals:
    void option_clicked(int index);

private:
    void clear();

    QVBoxLayout* _layout = nullptr;
};
