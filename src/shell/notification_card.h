#pragma once

#include <QPushButton>
#include <QString>

// A card of the lock screen's notification list: one notification group, which knows the app
// and the second id (character, sender, account or board) that a tap opens.
class NotificationCard : public QPushButton {
    Q_OBJECT
public:
    NotificationCard(const QString& app_id, const QString& character_id, QWidget* parent)
        : QPushButton(parent), _app_id(app_id), _character_id(character_id) {}

    const QString& app_id() const { return _app_id; }
    const QString& character_id() const { return _character_id; }

private:
    QString _app_id;
    QString _character_id;
};
