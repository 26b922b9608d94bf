#pragma once

#include <QObject>

// Optionally checks for a newer version of the game.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    explicit UpdateChecker(QObject* parent = nullptr);
    void start();
};
