#pragma once

#include "ui/app_screen.h"

class QLabel;
class QPushButton;

// The screen of an app that has none of its own yet: a header with a back button and the
// app's title, and a centred "in development" note. It offers no go_back, so every back
// request closes it.
class PlaceholderApp : public AppScreen {
    Q_OBJECT
public:
    explicit PlaceholderApp(QWidget* parent = nullptr);

    // Stores the app id and writes the label into the header's title.
    void setup(const QString& app_id, const QString& label);

    QString app_id() const { return _app_id; }
    QString label() const { return _label; }
    QPushButton* back_button() const { return _back; }
    QLabel* title() const { return _title; }

private:
    QString _app_id;
    QString _label;
    QPushButton* _back = nullptr;
    QLabel* _title = nullptr;
    QLabel* _centre = nullptr;
};
