#pragma once

#include <QString>
#include <QToolButton>

// A launcher button of the home screen (grid tile or dock button): it knows the app it opens,
// so badges land on their own app whatever order the buttons are in.
class HomeAppButton : public QToolButton {
    Q_OBJECT
public:
    HomeAppButton(const QString& app_id, QWidget* parent) : QToolButton(parent), _app_id(app_id) {}

    const QString& app_id() const { return _app_id; }

private:
    QString _app_id;
};
