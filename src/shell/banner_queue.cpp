#include "shell/banner_queue.h"

#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "engine/notification_manager.h"
#include "engine/vn_manager.h"
#include "platform/clock.h"
#include "shell/app_host.h"
#include "shell/phone_shell.h"
#include "shell/shell_bars.h"
#include "ui/push_banner.h"

#include <QEvent>

namespace {
// Tells the banners, one frame later, that a child of the media overlay layer went away or
// was hidden, so that banners and taps held back by a visual-novel stage can go on.
class StageWatcher : public QObject {
public:
    StageWatcher(BannerQueue* banners, QWidget* layer) : QObject(layer), _banners(banners) {
        setObjectName(QStringLiteral("StageWatcher"));
        layer->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildRemoved || event->type() == QEvent::Hide ||
            event->type() == QEvent::ChildAdded) {
            const QPointer<BannerQueue> banners = _banners;
            if (Clock* clock = Engine::clock()) {
                clock->next_frame(this, [banners] {
                    if (banners) banners->stage_ended();
                });
            }
        }
        return false;
    }

private:
    QPointer<BannerQueue> _banners;
};
}  // namespace

BannerQueue::BannerQueue(PhoneShell* shell) : _shell(shell) { setObjectName(QStringLiteral("BannerQueue")); }

QString BannerQueue::group_key(const json::object& record) {
    const QString app_id = rec::text(record, "app_id");
    const QString character_id = rec::text(record, "character_id");
    if (app_id == QLatin1String("messaging") && !character_id.isEmpty()) return app_id + QChar(u':') + character_id;
    return app_id;
}

PushBanner* BannerQueue::active_banner() const { return _active_banner.data(); }

QWidget* BannerQueue::media_layer() const { return _shell->layer(QStringLiteral("MediaOverlayLayer")); }

void BannerQueue::subscribe_notifications() {
    if (_notifications_subscribed) return;
    NotificationManager* notifications = Engine::notification_manager();
    if (!notifications) return;
    _notifications_subscribed = true;
    connect(notifications, &NotificationManager::notification_added, this, &BannerQueue::on_notification_added);
    watch_stage();
}

void BannerQueue::on_notification_added(const json::object& record) {
    if (record.empty()) return;
    const QString dialogue_id = rec::text(record, "dialogue_id");
    // The player is reading that chat: no banner.
    if (!dialogue_id.isEmpty() && MessagingFocus::is_viewing_dialogue(dialogue_id)) return;
    const QString key = group_key(record);
    if (_active_banner && group_key(_active_banner->notification_data()) == key &&
        _active_banner->update_content(record)) {
        return;
    }
    _banner_queue.append(record);
    while (_banner_queue.size() > MAX_BANNER_QUEUE_SIZE) _banner_queue.removeFirst();
    if (!_active_banner) show_next_banner();
}

void BannerQueue::show_next_banner() {
    if (_banner_queue.isEmpty() || _active_banner) return;
    // Nothing may be tapped open over a running visual-novel stage: the queue waits.
    if (is_stage_playing()) return;
    const json::object record = _banner_queue.takeFirst();
    if (!_push_layer) _push_layer = _shell->layer(QStringLiteral("PushNotifLayer"));
    const int offset = _shell->state() == PhoneShell::ShellState::APP ? ShellBars::STATUS_BAR_HEIGHT + 8 : 8 + 8;
    // Made on its layer (hidden until shown) so that its anchors place it there.
    auto* banner = new PushBanner(_push_layer);
    banner->setup(record, offset);
    connect(banner, &QAbstractButton::pressed, this, [this, banner] { on_banner_pressed(banner); });
    connect(banner, &PushBanner::banner_finished, this, [this, banner] { on_banner_finished(banner); });
    banner->show();
    _active_banner = banner;
    banner->play_entrance();
}

void BannerQueue::on_banner_finished(PushBanner* banner) {
    if (banner == _active_banner) _active_banner = nullptr;
    show_next_banner();
}

void BannerQueue::on_banner_pressed(PushBanner* banner) {
    if (!banner || banner->is_finished()) return;
    // A press during the exit (a second press, or one after the timer ran out) is not a
    // second tap.
    if (banner->is_exiting()) return;
    const json::object record = banner->notification_data();
    banner->play_exit();
    notification_tap(record);
}

// ---- the notification tap ----

void BannerQueue::notification_tap(const json::object& record) {
    if (!_shell->lock_screen()) return;
    if (is_stage_playing()) {
        // Held until the stage has ended; then the latest held tap runs as if it came now.
        _held_tap = record;
        return;
    }
    Clock* clock = Engine::clock();
    if (_shell->state() == PhoneShell::ShellState::LOCKED) {
        _shell->unlock();
        if (clock) {
            clock->after(TAP_UNLOCK_WAIT_MS, this, [this, record] { tap_after_unlock(record); });
            return;
        }
    }
    tap_after_unlock(record);
}

void BannerQueue::tap_after_unlock(const json::object& record) {
    const QString app_id = rec::text(record, "app_id");
    if (app_id.isEmpty()) return;
    AppHost* host = _shell->app_host();
    const bool app_open = _shell->state() == PhoneShell::ShellState::APP;
    if (app_open && host->current_app() && host->current_app_id() == app_id) {
        host->apply_deep_link(record);
        clear_item_notifications(record);
        return;
    }
    if (app_open) {
        host->request_close();
        if (Clock* clock = Engine::clock()) {
            clock->after(TAP_CLOSE_WAIT_MS, this, [this, record] { tap_open(record); });
            return;
        }
    }
    tap_open(record);
}

void BannerQueue::tap_open(const json::object& record) {
    if (is_stage_playing()) {
        _held_tap = record;
        return;
    }
    AppHost* host = _shell->app_host();
    host->open_screen(rec::text(record, "app_id"));
    host->apply_deep_link(record);
    clear_item_notifications(record);
}

void BannerQueue::clear_item_notifications(const json::object& record) {
    NotificationManager* notifications = Engine::notification_manager();
    const QString item = rec::text(record, "dialogue_id");
    // A record without item id names no item: clearing "" would take every such record of
    // every app with it.
    if (!notifications || item.isEmpty()) return;
    if (rec::text(record, "app_id") == QLatin1String("email")) {
        notifications->clear_for_email(item);
    } else {
        notifications->clear_for_dialogue(item);
    }
}

// ---- the visual-novel stage ----

void BannerQueue::set_stage_probe(StageProbe probe) { _stage_probe = std::move(probe); }

bool BannerQueue::is_stage_playing() const {
    if (_stage_probe) return _stage_probe();
    if (VNManager* vn = Engine::vn_manager(); vn && vn->is_playing()) return true;
    // A stage put up without the manager still sits on the media overlay layer.
    QWidget* layer = media_layer();
    if (!layer) return false;
    for (QObject* child : layer->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w->objectName() == QLatin1String("VNStage") && !w->isHidden()) return true;
    }
    return false;
}

void BannerQueue::stage_ended() {
    if (is_stage_playing()) return;
    const json::object held = std::exchange(_held_tap, json::object());
    if (!held.empty()) notification_tap(held);
    if (!_active_banner) show_next_banner();
}

void BannerQueue::watch_stage() {
    if (VNManager* vn = Engine::vn_manager()) {
        // The manager forgets its stage before it reports the end.
        connect(vn, &VNManager::vn_finished, this, [this] { stage_ended(); });
    }
    QWidget* layer = media_layer();
    if (!layer || layer->findChild<QObject*>(QStringLiteral("StageWatcher"), Qt::FindDirectChildrenOnly)) return;
    new StageWatcher(this, layer);
}
