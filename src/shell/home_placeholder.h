#pragma once

#include <QStringList>
#include <QWidget>

// A plain home screen that stands in until the real one is built: one launcher button per
// app of the app table.
class HomePlaceholder : public QWidget {
    Q_OBJECT
public:
    static const QStringList APP_IDS;

    explicit HomePlaceholder(QWidget* parent = nullptr);

public slots:
    void play_entrance() {}

signals:
    void app_opened(const QString& app_id);
};
