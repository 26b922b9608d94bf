#pragma once

#include "platform/json_record.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// What the lock screen's update card shows: a newer public version, or a newer early-access
// version for supporters. Every text comes from the manifest and is shown as plain text.
struct UpdateInfo {
    // "public" or "early"; "" for no information.
    QString type;
    QString latest_public;
    // Never lower than latest_public.
    QString latest_patreon;
    QString url_public;
    QString url_patreon;
    QString public_notes;
    QString patreon_notes;

    bool is_empty() const { return type.isEmpty(); }
    bool operator==(const UpdateInfo& o) const = default;
};

Q_DECLARE_METATYPE(UpdateInfo)

// Asks a web address for a small JSON manifest of the newest released versions, at most once
// every 6 hours, and announces a version newer than the running one. The address is the
// project setting update_check/url; when it is empty the checker does nothing at all.
//
// The manifest is an object whose values are read as text: latest_public (required),
// latest_patreon, url_public, url_patreon, public_notes, patreon_notes. The time of the last
// successful evaluation is the current protagonist's story variable update_check_last_epoch
// (Unix seconds), so it travels with the save slots.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    static constexpr const char* URL_SETTING = "update_check/url";
    static constexpr const char* VERSION_SETTING = "application/config/version";
    static constexpr const char* LAST_EPOCH_KEY = "update_check_last_epoch";
    static constexpr qint64 CHECK_INTERVAL_S = 6 * 3600;
    static constexpr int REQUEST_TIMEOUT_MS = 10000;

    explicit UpdateChecker(QObject* parent = nullptr);
    ~UpdateChecker() override;

    // Reads the address; when there is one, connects check_now to the engine's
    // boot_completed, which the main screen raises when its start-up screens are done.
    void start();

    // Runs a check when an address is set, none is running and the last one is 6 hours old.
    void check_now();

    // The last information announced and not dismissed; empty when none.
    UpdateInfo get_version_info() const { return _last_info; }
    // The card's close button: the version is not offered again in this run.
    void dismiss_public(const QString& version);
    void dismiss_early(const QString& version);

    // Dotted version order: parts compared from the left as whole numbers, a missing part
    // counting as 0 (1.2 equals 1.2.0, 1.10 is greater than 1.9). A part that is not a plain
    // number counts by its leading digits ("3rc1" as 3), or as 0 without any.
    static bool _version_greater(const QString& a, const QString& b);

    // Evaluates a fetched manifest: stores the check time and announces what is newer.
    void evaluate_manifest(const json::object& manifest);

    QString url() const { return _url; }
    bool is_checking() const { return _checking; }
    bool is_subscribed() const { return _subscribed; }

    // Tests: the Unix time in seconds (default: the system time).
    void set_now_source(std::function<qint64()> now) { _now = std::move(now); }

signals:
    void update_available(const UpdateInfo& info);

private:
    void on_reply(QNetworkReply* reply);
    void finish_request();
    qint64 now_s() const;
    QString running_version() const;

    QString _url;
    bool _started = false;
    bool _subscribed = false;
    bool _checking = false;
    QString _dismissed_public;
    QString _dismissed_early;
    UpdateInfo _last_info;
    QNetworkAccessManager* _network = nullptr;
    QPointer<QNetworkReply> _reply;
    quint64 _timeout_id = 0;
    std::function<qint64()> _now;
};
