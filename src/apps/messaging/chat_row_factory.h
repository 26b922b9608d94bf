#pragma once

#include <QObject>
#include <QString>

struct ChatRow;
class GestureFilter;
class QWidget;

// Builds the widget of a chat row from its record (bubble, narration block, missed call,
// scene result, end label, rewind hint; the typing indicator is the screen's own) and guesses
// a row's height from its text until it is built and measured. The rows' presses come out as
// its signals.
class ChatRowFactory : public QObject {
    Q_OBJECT
public:
    // gestures: the screen's filter, which serves every row; typing: the typing indicator.
    ChatRowFactory(GestureFilter* gestures, QWidget* typing, QObject* parent = nullptr);

    QWidget* build(ChatRow& row, QWidget* parent);
    int estimate(const ChatRow& row, int width) const;
    // Fits a built row to the list's width before it is measured.
    static void fit(ChatRow& row, QWidget* widget, int width);

signals:
    void bubble_long_pressed(const QString& node_id, int group_index);
    void link_requested(const QString& address);

private:
    GestureFilter* _gestures;
    QWidget* _typing;
};
