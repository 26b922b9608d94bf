#pragma once

#include "platform/json_record.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class PhoneShell;
class PushBanner;
class QWidget;

// The phone shell's push banners and notification taps: one banner at a time over every
// screen on the PushNotifLayer, a short queue behind it, refreshes of the banner on screen
// for the same chat character or app, and the road from a tapped banner or lock-screen card
// to the item (unlocking, closing another app, opening the app at the item). Banners and taps
// wait while a visual-novel stage plays over the phone.
class BannerQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int MAX_BANNER_QUEUE_SIZE = 5;
    static constexpr int TAP_UNLOCK_WAIT_MS = 400;
    static constexpr int TAP_CLOSE_WAIT_MS = 300;

    explicit BannerQueue(PhoneShell* shell);

    // The grouping of banners (and lock-screen cards): "messaging:" + the character for a
    // chat with a character, else the app id.
    static QString group_key(const json::object& record);
    // Records waiting for a banner, oldest first; at most MAX_BANNER_QUEUE_SIZE.
    const QList<json::object>& queue() const { return _banner_queue; }
    PushBanner* active_banner() const;

    // Banners follow the notification manager's new notifications from now on (once).
    void subscribe_notifications();
    // A new notification: refreshes the banner on screen of the same grouping, or queues.
    void on_notification_added(const json::object& record);
    // A tapped banner or lock-screen card: unlocks when needed, opens the app at the item
    // and clears the item's notifications.
    void notification_tap(const json::object& record);

    // Whether a visual-novel stage plays over the phone. Tests replace the probe; by default
    // the manager's stage, or a shown VNStage on the media overlay layer.
    using StageProbe = std::function<bool()>;
    void set_stage_probe(StageProbe probe);
    bool is_stage_playing() const;
    // Lets held banners and taps go on once no stage plays.
    void stage_ended();

private:
    void watch_stage();
    QWidget* media_layer() const;
    void show_next_banner();
    void on_banner_finished(PushBanner* banner);
    void on_banner_pressed(PushBanner* banner);
    void tap_after_unlock(const json::object& record);
    void tap_open(const json::object& record);
    static void clear_item_notifications(const json::object& record);

    PhoneShell* _shell;
    QList<json::object> _banner_queue;
    QPointer<PushBanner> _active_banner;
    QPointer<QWidget> _push_layer;
    bool _notifications_subscribed = false;
    StageProbe _stage_probe;
    json::object _held_tap;
};
