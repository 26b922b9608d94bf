#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class AppScreen;
class QWidget;

// App id -> function creating that app's screen, held by the phone shell; register_apps()
// fills it. An id without a screen opens the placeholder app.
class AppScreenRegistry {
public:
    using Factory = std::function<AppScreen*(QWidget* parent)>;

    // Adds or replaces the screen of an app id (an empty id or factory is ignored).
    void add(const QString& app_id, Factory factory);
    bool has(const QString& app_id) const;
    // The registered ids in sorted order.
    QStringList ids() const;
    // A new screen, or null when the id has no screen.
    AppScreen* create(const QString& app_id, QWidget* parent = nullptr) const;

private:
    QMap<QString, Factory> _factories;
};
