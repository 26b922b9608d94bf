#pragma once

#include <QWidget>

// The typing indicator `TypingIndicator`: a character's bubble holding three dots that pulse,
// one after the other, for as long as it runs. One instance is moved in and out of the chat's
// rows by its owner.
class TypingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit TypingIndicator(QWidget* parent = nullptr);

    // Starts the dots' pulse (nothing when it runs).
    void start();
    void stop();
};
