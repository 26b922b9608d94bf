// The phone shell's push banners and notification taps: one banner at a time over every
// screen, a short queue behind it, refreshes of the banner on screen for the same chat
// character or app, and the road from a tapped banner or lock-screen card to the item.

#include "shell/phone_shell.h"

#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "engine/notification_manager.h"
#include "engine/vn_manager.h"
#include "platform/clock.h"
#include "shell/shell_layer.h"
#include "ui/push_banner.h"

#include <QChildEvent>

QString PhoneShell::banner_group_key(const json::object& record) {
    const QString app_id = rec::text(record, "app_id");
    const QString character_id = rec::text(record, "character_id");
    if (app_id == QLatin1String("messaging") && !character_id.isEmpty()) return app_id + QChar(u':') + character_id;
    return app_id;
}

PushBanner* PhoneShell::active_banner() const { return _active_banner.data(); }

void PhoneShell::subscribe_notifications() {
    if (_notifications_subscribed) return;
    NotificationManager* notifications = Engine::notification_manager();
    if (!notifications) return;
    _notifications_subscribed = true;
    connect(notifications, &NotificationManager::notification_added, this, &PhoneShell::on_notification_added);
    watch_stage();
}

void PhoneShell::on_notification_added(const json::object& record) {
    if (record.empty()) return;
    const QString dialogue_id = rec::text(record, "dialogue_id");
    // The player is reading that chat: no banner.
    if (!dialogue_id.isEmpty() && MessagingFocus::is_viewing_dialogue(dialogue_id)) return;
    const QString key = banner_group_key(record);
    if (_active_banner && banner_group_key(_active_banner->notification_data()) == key &&
        _active_banner->update_content(record)) {
        return;
    }
    _banner_queue.append(record);
    while (_banner_queue.size() > MAX_BANNER_QUEUE_SIZE) _banner_queue.removeFirst();
    if (!_active_banner) show_next_banner();
}

void PhoneShell::show_next_banner() {
    if (_banner_queue.isEmpty() || _active_banner) return;
    // Nothing may be tapped open over a running visual-novel stage: the queue waits.
    if (is_stage_playing()) return;
    const json::object record = _banner_queue.takeFirst();
    if (!_push_layer) _push_layer = layer(QStringLiteral("PushNotifLayer"));
    const int offset = _state == ShellState::APP ? STATUS_BAR_HEIGHT + 8 : 8 + 8;
    // Made on its layer (hidden until shown) so that its anchors place it there.
    auto* banner = new PushBanner(_push_layer);
    banner->setup(record, offset);
    connect(banner, &QAbstractButton::pressed, this, [this, banner] { on_banner_pressed(banner); });
    connect(banner, &PushBanner::banner_finished, this, [this, banner] { on_banner_finished(banner); });
    banner->show();
    _active_banner = banner;
    banner->play_entrance();
}

void PhoneShell::on_banner_finished(PushBanner* banner) {
    if (banner == _active_banner) _active_banner = nullptr;
    show_next_banner();
}

void PhoneShell::on_banner_pressed(PushBanner* banner) {
    if (!banner || banner->is_finished()) return;
    // A press during the exit (a second press, or one after the timer ran out) is not a
    // second tap.
    if (banner->is_exiting()) return;
    const json::object record = banner->notification_data();
    banner->play_exit();
    notification_tap(record);
}

// ---- the notification tap ----

void PhoneShell::notification_tap(const json::object& record) {
    if (!_lock_screen) return;
    if (is_stage_playing()) {
        // Held until the stage has ended; then the latest held tap runs as if it came now.
        _held_tap = record;
        return;
    }
    Clock* clock = Engine::clock();
    if (_state == ShellState::LOCKED) {
        unlock();
        if (clock) {
            clock->after(TAP_UNLOCK_WAIT_MS, this, [this, record] { tap_after_unlock(record); });
            return;
        }
    }
    tap_after_unlock(record);
}

void PhoneShell::tap_after_unlock(const json::object& record) {
    const QString app_id = rec::text(record, "app_id");
    if (app_id.isEmpty()) return;
    if (_state == ShellState::APP && _current_app && _current_app_id == app_id) {
        apply_deep_link(record);
        clear_item_notifications(record);
        return;
    }
    if (_state == ShellState::APP) {
        request_close();
        if (Clock* clock = Engine::clock()) {
            clock->after(TAP_CLOSE_WAIT_MS, this, [this, record] { tap_open(record); });
            return;
        }
    }
    tap_open(record);
}

void PhoneShell::tap_open(const json::object& record) {
    if (is_stage_playing()) {
        _held_tap = record;
        return;
    }
    const QString app_id = rec::text(record, "app_id");
    set_state(ShellState::APP);
    apply_bar_visibility();
    show_app(app_id, {});
    apply_deep_link(record);
    clear_item_notifications(record);
}

void PhoneShell::apply_deep_link(const json::object& record) {
    AppScreen* app = _current_app;
    if (!app) return;
    const QString app_id = rec::text(record, "app_id");
    const QString item = rec::text(record, "dialogue_id");
    const QString second = rec::text(record, "character_id");
    if (item.isEmpty()) return;
    if (app_id == QLatin1String("messaging")) {
        app->open_chat(item, second);
    } else if (app_id == QLatin1String("email")) {
        app->open_email(item);
    } else if (app_id == QLatin1String("zizodu")) {
        app->open_post(item, second);
    } else if (app_id == QLatin1String("forums")) {
        app->open_thread(second, item);
    }
}

void PhoneShell::clear_item_notifications(const json::object& record) {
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

void PhoneShell::set_stage_probe(StageProbe probe) { _stage_probe = std::move(probe); }

bool PhoneShell::is_stage_playing() const {
    if (_stage_probe) return _stage_probe();
    if (VNManager* vn = Engine::vn_manager(); vn && vn->is_playing()) return true;
    // A stage put up without the manager still sits on the media overlay layer.
    if (!_media_layer) return false;
    for (QObject* child : _media_layer->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w->objectName() == QLatin1String("VNStage") && !w->isHidden()) return true;
    }
    return false;
}

void PhoneShell::stage_ended() {
    if (is_stage_playing()) return;
    const json::object held = std::exchange(_held_tap, json::object());
    if (!held.empty()) notification_tap(held);
    if (!_active_banner) show_next_banner();
}

namespace {
// Tells the shell, one frame later, that a child of the media overlay layer went away or was
// hidden, so that banners and taps held back by a visual-novel stage can go on.
class StageWatcher : public QObject {
public:
    StageWatcher(PhoneShell* shell, QWidget* layer) : QObject(layer), _shell(shell) {
        setObjectName(QStringLiteral("StageWatcher"));
        layer->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildRemoved || event->type() == QEvent::Hide ||
            event->type() == QEvent::ChildAdded) {
            const QPointer<PhoneShell> shell = _shell;
            if (Clock* clock = Engine::clock()) {
                clock->next_frame(this, [shell] {
                    if (shell) shell->stage_ended();
                });
            }
        }
        return false;
    }

private:
    QPointer<PhoneShell> _shell;
};
}  // namespace

void PhoneShell::watch_stage() {
    if (VNManager* vn = Engine::vn_manager()) {
        // The manager forgets its stage before it reports the end.
        connect(vn, &VNManager::vn_finished, this, [this] { stage_ended(); });
    }
    if (!_media_layer || _media_layer->findChild<QObject*>(QStringLiteral("StageWatcher"), Qt::FindDirectChildrenOnly)) {
        return;
    }
    new StageWatcher(this, _media_layer);
}
