#pragma once

#include <QObject>

// Starts the visual-novel stage over the phone.
class VNManager : public QObject {
    Q_OBJECT
public:
    explicit VNManager(QObject* parent = nullptr);
    void start();
};
