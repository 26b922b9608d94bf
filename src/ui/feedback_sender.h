#pragma once

#include <QString>

#include <functional>

class QObject;

// How a report ended: answered 200 or 204; answered otherwise or refused by the server;
// or no connection at all (host not found, connection refused, time-out).
enum class FeedbackOutcome { Sent, Failed, Offline };

// Sends the player's short bug report as a JSON POST to the webhook address of the content
// configuration ("feedback_webhook"), at most one report started per minute. Holds no
// widgets; the rate limit is kept per engine (one run) on the engine's monotonic clock.
// The address and the player's text are never logged.
class FeedbackSender {
public:
    static constexpr double RATE_LIMIT_SECONDS = 60.0;
    static constexpr int MAX_TEXT_LENGTH = 1000;
    static constexpr int MIN_HUMAN_TYPING_MS = 2500;
    static constexpr int REQUEST_TIMEOUT_MS = 15000;
    static constexpr const char* CONFIG_ID = "feedback_webhook";

    using DoneFn = std::function<void(FeedbackOutcome)>;

    // A robot: the hidden field holds text, or the send came sooner than a person types.
    static bool honeypot_triggered(const QString& hidden_field_text, qint64 elapsed_ms);
    // The configured address, trimmed; "" unless it is an http or https address with a host.
    static QString webhook_url();
    static bool is_configured();
    // Seconds until the next report may start; 0 when one may start now.
    static double time_until_next_send();
    static bool can_send();
    static QString platform_label();
    // The program's version text ("" when not set); the update checker reads the same.
    static QString version_string();

    // The report as sent: the product line, then the trimmed text cut to MAX_TEXT_LENGTH
    // code points. And the request body: {"content": report} from the JSON writer.
    static QString report_text(const QString& text);
    static QByteArray report_body(const QString& text);

    // Starts the POST; true when it started. The request belongs to parent (it ends with it);
    // on_done hears the outcome once, on the GUI thread, unless the request was never started.
    static bool send_report(const QString& text, QObject* parent, DoneFn on_done = {});
};
