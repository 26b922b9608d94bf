/*
 * Fetches a version manifest and announces a newer public or early release through
 * update_available. The address comes from the project settings, and the check runs when the
 * engine has booted, unless the time kept in the story variables shows a recent one. The reply, a
 * failure and the time-out all end in on_reply, which frees the request state before it looks at
 * the result. A usable manifest then goes to evaluate_manifest, which compares its versions with
 * the running one and with those dismissed.
 */
#include "engine/update_checker.h"

#include "core/game_state.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/project_settings.h"

#include <QDateTime>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {
// A manifest value as text: strings as they stand, numbers and flags rendered (a version
// written as 1.2 is the text "1.2"); lists, records and null give "".
QString manifest_text(const json::object& manifest, std::string_view key) {
    const json::value* v = rec::find(manifest, key);
    if (!v) return {};
    if (v->is_string()) return rec::qs(v->get_string());
    if (v->is_object() || v->is_array() || v->is_null()) return {};
    return rec::text_of(*v);
}

// A version part as a whole number: its leading digits, 0 without any.
qint64 version_part(const QString& part) {
    const QString p = part.trimmed();
    qint64 value = 0;
    for (const QChar c : p) {
        if (c < u'0' || c > u'9') break;
        // The bound leaves room for one more digit of up to 9, so the next line cannot overflow.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10) break;  // absurdly long: keep what fits
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}
}  // namespace

// Registering the type lets UpdateInfo travel through queued signal connections.
UpdateChecker::UpdateChecker(QObject* parent) : QObject(parent) { qRegisterMetaType<UpdateInfo>(); }

UpdateChecker::~UpdateChecker() {
    if (_reply) {
        // abort() emits finished at once, so the connection is cut first; otherwise on_reply would
        // run on an object that is being destroyed.
        _reply->disconnect(this);
        _reply->abort();
    }
}

void UpdateChecker::start() {
    if (_started) return;
    _started = true;
    ProjectSettings* settings = Engine::project_settings();
    _url = settings ? settings->get(QString::fromLatin1(URL_SETTING)).toString().trimmed() : QString();
    // Without an address nothing is connected, and check_now returns early as well.
    if (_url.isEmpty()) return;
    if (Engine* engine = Engine::instance()) {
        connect(engine, &Engine::boot_completed, this, &UpdateChecker::check_now);
        _subscribed = true;
    }
}

qint64 UpdateChecker::now_s() const { return _now ? _now() : QDateTime::currentSecsSinceEpoch(); }

QString UpdateChecker::running_version() const {
    ProjectSettings* settings = Engine::project_settings();
    return settings ? settings->version() : QString();
}

void UpdateChecker::check_now() {
    if (_url.isEmpty() || _checking) return;
    if (GameState* state = Engine::game_state()) {
        const json::value stored = state->get_variable(QString::fromLatin1(LAST_EPOCH_KEY), 0);
        // With no stored time this is 0, which makes the first check due.
        const double last = rec::to_real(stored, 0.0);
        const double elapsed = double(now_s()) - last;
        // A time in the future (a clock set back, an edited save) counts as due.
        if (elapsed >= 0.0 && elapsed < double(CHECK_INTERVAL_S)) return;
    }
    const QUrl url(_url);
    if (!url.isValid()) return;
    if (!_network) _network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setRawHeader("Cache-Control", "no-cache");
    // Redirects are followed except from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = _network->get(request);
    if (!reply) return;
    _checking = true;
    _reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { on_reply(reply); });
    // The time-out runs on the game's clock so that tests can reach it without waiting.
    if (Clock* clock = Engine::clock()) {
        const QPointer<QNetworkReply> guard(reply);
        _timeout_id = clock->after(REQUEST_TIMEOUT_MS, this, [guard] {
            // Aborting makes the reply finish with an error, so a time-out takes the same way
            // through on_reply as other failures. The guard turns null if the reply has been
            // deleted by then.
            if (guard && guard->isRunning()) guard->abort();
        });
    }
}

void UpdateChecker::finish_request() {
    // An id of 0 means no time-out is pending. Clearing _checking here, before the reply is
    // judged, lets a new check start after a failure too.
    if (_timeout_id) {
        if (Clock* clock = Engine::clock()) clock->cancel(_timeout_id);
        _timeout_id = 0;
    }
    _checking = false;
    _reply = nullptr;
}

void UpdateChecker::on_reply(QNetworkReply* reply) {
    if (reply != _reply) {
        reply->deleteLater();
        return;
    }
    finish_request();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Failures end quietly and leave the stored check time unchanged, so the next check_now is not
    // held back by this attempt.
    if (reply->error() != QNetworkReply::NoError || status != 200) return;
    const QByteArray body = reply->readAll();
    const json::value parsed = rec::parse(std::string_view(body.constData(), size_t(body.size())));
    if (!parsed.is_object()) return;
    evaluate_manifest(parsed.get_object());
}

void UpdateChecker::evaluate_manifest(const json::object& manifest) {
    UpdateInfo info;
    info.latest_public = manifest_text(manifest, "latest_public").trimmed();
    info.latest_patreon = manifest_text(manifest, "latest_patreon").trimmed();
    if (info.latest_public.isEmpty()) return;
    // Keeps the early version from falling below the public one: with public 1.3 and early 1.2
    // both become 1.3, and the early offer further down, which needs a strictly greater version,
    // does not apply.
    if (info.latest_patreon.isEmpty() || _version_greater(info.latest_public, info.latest_patreon)) {
        info.latest_patreon = info.latest_public;
    }
    GameState* state = Engine::game_state();
    // The check time is a story variable, so it is written when there is a current protagonist,
    // and after the manifest has proved to name a public version.
    if (state && !state->current_protagonist_id.isEmpty()) {
        state->set_variable(QString::fromLatin1(LAST_EPOCH_KEY), double(now_s()));
    }
    info.url_public = manifest_text(manifest, "url_public").trimmed();
    info.url_patreon = manifest_text(manifest, "url_patreon").trimmed();
    info.public_notes = manifest_text(manifest, "public_notes");
    info.patreon_notes = manifest_text(manifest, "patreon_notes");

    const QString running = running_version();
    // The public release goes first. Running 1.1 with public 1.2 and early 1.3 announces 1.2; once
    // 1.2 is dismissed, the same manifest falls through and announces 1.3.
    if (_version_greater(info.latest_public, running) && info.latest_public != _dismissed_public) {
        info.type = QStringLiteral("public");
        _last_info = info;
        emit update_available(info);
        return;
    }
    if (_version_greater(info.latest_patreon, running) && _version_greater(info.latest_patreon, info.latest_public) &&
        info.latest_patreon != _dismissed_early) {
        info.type = QStringLiteral("early");
        _last_info = info;
        emit update_available(info);
    }
}

void UpdateChecker::dismiss_public(const QString& version) {
    // Dismissal is compared as text with the manifest's version, so it covers exactly this one and
    // a later release is announced again.
    _dismissed_public = version.trimmed();
    _last_info = UpdateInfo();
}

void UpdateChecker::dismiss_early(const QString& version) {
    _dismissed_early = version.trimmed();
    _last_info = UpdateInfo();
}

bool UpdateChecker::_version_greater(const QString& a, const QString& b) {
    const QStringList pa = a.split(QChar(u'.'));
    const QStringList pb = b.split(QChar(u'.'));
    // Parts are compared as numbers from the left and missing ones count as 0, so 1.10 is greater
    // than 1.9, and 1.2 and 1.2.0 are equal. An empty text counts as version 0.
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = i < pa.size() ? version_part(pa[i]) : 0;
        const qint64 y = i < pb.size() ? version_part(pb[i]) : 0;
        if (x != y) return x > y;
    }
    return false;
}
