#pragma once

#include <QObject>

// Plays the interface, notification and music sounds.
class SoundManager : public QObject {
    Q_OBJECT
public:
    explicit SoundManager(QObject* parent = nullptr);
    void start();
};
