#pragma once

// Content and helpers shared by the lock-screen, home-screen and banner tests: a character
// with an avatar, app icons, translations of the texts the tests read, and short ways to
// add notifications and drive the pointer.

#include "shell_harness.h"

#include "engine/notification_manager.h"
#include "shell/home.h"
#include "shell/lock_screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace lockhome {

inline void write_picture(const TestRoots& roots, const QString& relative, const QColor& colour, QSize size = {8, 8}) {
    const QString path = roots.packaged() + QChar(u'/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
}

// Two characters (one with an avatar), icons for messaging and email, translations.
inline void write_content(const TestRoots& roots) {
    roots.write_packaged("data/free/characters/vivav.json", R"({"display_name": "Vivav", "avatar": "asset:avatar_vivav"})");
    roots.write_packaged("data/free/characters/zozeda.json", R"({"display_name": "Zozeda"})");
    roots.write_packaged("data/free/config/asset_manifest.json",
                         R"({"assets": {"avatar_vivav": {"file": "characters/vivav/avatar.png", "media_type": "image"}}})");
    write_picture(roots, "assets/free/characters/vivav/avatar.png", Qt::red);
    write_picture(roots, "assets/free/global/ui/app_icons/messaging.png", Qt::green);
    write_picture(roots, "assets/free/global/ui/app_icons/email.png", Qt::blue);
    roots.write_packaged("data/translations/es.json", R"({
        "notifications.count": "{count} mensajes nuevos",
        "update_check.title": "Nueva versión",
        "update_check.early_title": "Acceso anticipado {version}",
        "update_check.subtitle": "Versión {version} disponible",
        "update_check.btn_download": "Descargar {version}",
        "update_check.btn_patreon": "Patreon",
        "update_check.early_pitch": "Prueba {version}",
        "app.messaging": "Mensajes"
    })");
}

inline LockScreen* lock_of(const ShellHarness& h) { return qobject_cast<LockScreen*>(h.shell()->lock_screen()); }
inline Home* home_of(const ShellHarness& h) { return qobject_cast<Home*>(h.shell()->home()); }
inline NotificationManager* notifications() { return Engine::notification_manager(); }

inline void notify(const QString& app, const QString& item, const QString& second, const QString& title,
                   const QString& body, const QString& time = {}) {
    if (!time.isEmpty()) Engine::game_state()->set_game_time(time);
    notifications()->add_notification(app, item, second, title, body);
}

// The cards of the lock screen's list, top to bottom.
inline QList<QPushButton*> cards(LockScreen* lock) {
    QList<QPushButton*> out;
    for (QPushButton* b : lock->list()->findChildren<QPushButton*>(QStringLiteral("NotifCard"))) {
        if (b->parentWidget() == lock->list()) out << b;
    }
    std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return out;
}

inline QString label_text(QWidget* in, const char* name) {
    auto* label = in->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// The badge count shown on an app's home tile (0 without a badge).
inline int badge_count(Home* home, const QString& app_id) {
    for (QWidget* tile : home->grid_tiles()) {
        if (Home::app_id_of(tile) != app_id) continue;
        auto* badge = tile->findChild<QWidget*>(QStringLiteral("Badge"), Qt::FindDirectChildrenOnly);
        auto* label = badge ? badge->findChild<QLabel*>() : nullptr;
        return label ? label->text().toInt() : 0;
    }
    return -1;
}

// A mouse event sent to a control at a screen point, as the window system delivers it.
inline void mouse_at(QWidget* target, QEvent::Type type, QPoint global) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// A press on the control at a point of its own, moves up in steps of 2 px to a total of up
// pixels (the pointer's screen position; the control may move along), and a release.
inline void drag_up(QWidget* target, QPoint from, int up, bool release = true) {
    const QPoint start = target->mapToGlobal(from);
    mouse_at(target, QEvent::MouseButtonPress, start);
    for (int moved = 2; moved <= up; moved += 2) mouse_at(target, QEvent::MouseMove, start - QPoint(0, moved));
    if (up % 2) mouse_at(target, QEvent::MouseMove, start - QPoint(0, up));
    if (release) mouse_at(target, QEvent::MouseButtonRelease, start - QPoint(0, up));
}

}  // namespace lockhome
