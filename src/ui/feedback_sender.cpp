/*
 * Builds the bug report as JSON, posts it and reduces the reply to one of three outcomes.
 * send_report repeats the checks for rate limit, address and text itself, so a caller's own checks
 * only serve to pick a message. The time of the last start and the network manager sit in one
 * FeedbackState attached to the platform context, so all callers share the same limit. A report
 * counts from the moment it is posted, whatever becomes of it.
 */
#include "ui/feedback_sender.h"

#include "core/content_loader.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/json_record.h"
#include "platform/project_settings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSysInfo>
#include <QUrl>
#include <QtDebug>

#include <boost/json.hpp>

#include <cmath>
#include <memory>

namespace {

// What a run keeps between reports: when the last one started, and the network access.
class FeedbackState : public QObject {
public:
    using QObject::QObject;
    // Tells "nothing sent yet" apart from a report started at clock reading 0.
    bool has_sent = false;
    qint64 last_send_ms = 0;
    QNetworkAccessManager* network() {
        // Created on first use and owned by the state object, so it is freed together with it.
        if (!_network) _network = new QNetworkAccessManager(this);
        return _network;
    }

private:
    QNetworkAccessManager* _network = nullptr;
};

FeedbackState* feedback_state() { return PlatformContext::attachment<FeedbackState>("FeedbackSenderState"); }

qint64 monotonic_ms() {
    Clock* clock = Engine::clock();
    return clock ? clock->now_ms() : 0;
}

// The first max code points of text; a surrogate pair is never split.
QString cut_code_points(const QString& text, int max) {
    int end = 0;
    // end counts UTF-16 units while count counts code points. With max 2, a letter followed by an
    // emoji stored as a pair moves end to 1 and then to 3, so both stay whole. A lone surrogate
    // counts as one.
    for (int count = 0; end < text.size() && count < max; ++count) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// Consulted only when no HTTP status came back. Errors not listed, such as a failed TLS handshake,
// count as a failure and not as being offline.
bool is_offline_error(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:  // our own time-out aborts the request
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool FeedbackSender::honeypot_triggered(const QString& hidden_field_text, qint64 elapsed_ms) {
    // Blanks in the hidden field do not count as text. The time limit is exclusive: 2499 ms is too
    // fast, 2500 ms passes.
    return !hidden_field_text.trimmed().isEmpty() || elapsed_ms < MIN_HUMAN_TYPING_MS;
}

QString FeedbackSender::webhook_url() {
    ContentLoader* loader = Engine::content_loader();
    if (!loader) return {};
    const json::object config = loader->load_config(QString::fromLatin1(CONFIG_ID));
    // A missing key yields an empty text, which has no host and so ends in the same "" as an
    // unusable address.
    const QString address = rec::text(config, "webhook_url", QString());
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    return address;
}

bool FeedbackSender::is_configured() { return !webhook_url().isEmpty(); }

double FeedbackSender::time_until_next_send() {
    FeedbackState* state = feedback_state();
    if (!state || !state->has_sent) return 0.0;
    // A report started at 10000 ms and a reading of 25500 ms give 15.5 seconds, so 44.5 remain.
    // Past the full minute the difference turns negative and is held at 0.
    const double since = double(monotonic_ms() - state->last_send_ms) / 1000.0;
    return std::max(0.0, RATE_LIMIT_SECONDS - since);
}

bool FeedbackSender::can_send() { return time_until_next_send() <= 0.0; }

// Android has to be tested before Linux, because Qt defines the Linux macro on Android as well.
QString FeedbackSender::platform_label() {
#if defined(Q_OS_ANDROID)
    return QStringLiteral("Android");
#elif defined(Q_OS_WASM)
    return QStringLiteral("Web");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    return QSysInfo::productType();
#endif
}

QString FeedbackSender::version_string() {
    ProjectSettings* settings = Engine::project_settings();
    return settings ? settings->version() : QString();
}

QString FeedbackSender::report_text(const QString& text) {
    QString report = QStringLiteral("📱 Velmora");
    const QString version = version_string();
    if (!version.isEmpty()) report += QStringLiteral(" v") + version;
    report += QStringLiteral(" — ") + platform_label();
    // Trimmed before the cut, so blanks at the start do not use up the limit. The product line is
    // not counted in it.
    report += QStringLiteral("\n🐛 ") + cut_code_points(text.trimmed(), MAX_TEXT_LENGTH);
    return report;
}

QByteArray FeedbackSender::report_body(const QString& text) {
    boost::json::object body;
    const QByteArray utf8 = report_text(text).toUtf8();
    // The JSON writer escapes quotes and line breaks in the player's text, so it cannot break the
    // body. The view is given an explicit length and utf8 outlives it.
    body["content"] = boost::json::string_view(utf8.constData(), std::size_t(utf8.size()));
    const std::string serialized = boost::json::serialize(body);
    return QByteArray(serialized.data(), qsizetype(serialized.size()));
}

// The refusals at the top return before the rate-limit state is touched, so a refused call does
// not cost the player a minute.
bool FeedbackSender::send_report(const QString& text, QObject* parent, DoneFn on_done) {
    if (!can_send()) return false;
    const QString address = webhook_url();
    if (address.isEmpty() || text.trimmed().isEmpty()) return false;
    FeedbackState* state = feedback_state();
    if (!state) return false;

    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Redirects are not followed, so the report goes only to the configured address; a 3xx answer
    // ends as Failed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = state->network()->post(request, report_body(text));
    if (!reply) {
        qWarning("FeedbackSender: the report could not start");
        if (on_done) on_done(FeedbackOutcome::Failed);
        return false;
    }
    // Moves the reply from the network manager to the caller's object. The time-out and the
    // finished handler both use the reply as context, so they are tied to its lifetime.
    if (parent) reply->setParent(parent);

    // Shared by both lambdas. It must be set before abort(), because aborting makes the reply emit
    // finished and the handler below reads the flag then.
    auto timed_out = std::make_shared<bool>(false);
    if (Clock* clock = Engine::clock()) {
        const QPointer<QNetworkReply> guard(reply);
        clock->after(REQUEST_TIMEOUT_MS, reply, [guard, timed_out] {
            // The reply may already be freed, or finished with its outcome reported; in both cases
            // there is nothing left to abort.
            if (!guard || guard->isFinished()) return;
            *timed_out = true;
            guard->abort();
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, timed_out, on_done] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QNetworkReply::NetworkError error = reply->error();
        FeedbackOutcome outcome = FeedbackOutcome::Failed;
        // The HTTP status is judged first; it is 0 when no answer arrived. Status 404 gives
        // Failed, status 0 with an unknown host gives Offline, and status 0 with an unlisted error
        // gives Failed.
        if (status == 200 || status == 204) {
            outcome = FeedbackOutcome::Sent;
        } else if (*timed_out || (status == 0 && is_offline_error(error))) {
            outcome = FeedbackOutcome::Offline;
        }
        if (outcome != FeedbackOutcome::Sent) {
            // Qt's error text names the address, so only the codes are logged.
            qWarning("FeedbackSender: report not delivered (network error %d, HTTP status %d)", int(error), status);
        }
        // Deferred because this runs inside the reply's own signal.
        reply->deleteLater();
        if (on_done) on_done(outcome);
    });
    state->has_sent = true;
    state->last_send_ms = monotonic_ms();
    return true;
}
