/*
 * Drives the feedback sender and its form against a local HTTP server, from the bytes of the
 * request up to the text on the status label. The fixture supplies the webhook address as packaged
 * configuration, and the tests move the engine's clock by hand while they await network answers
 * with wait_until. Reports are limited to one a minute, so a test that sends again first advances
 * the clock or starts a new engine. A test that changes the address after it may have been read
 * also clears the content loader's cache.
 */
#include "core/content_loader.h"
#include "engine/engine.h"
#include "core/game_state.h"
#include "platform/clock.h"
#include "platform/project_settings.h"
#include "support/local_http_server.h"
#include "support/log_capture.h"
#include "support/test_roots.h"
#include "ui/feedback_modal.h"
#include "ui/feedback_sender.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

namespace {

class FeedbackTest : public ::testing::Test {
protected:
    // The packaged file comes before the engine and the version after it, since the settings are
    // reached through the running engine. The version set here is the one expected in the posted
    // report.
    void SetUp() override {
        roots.write_packaged("data/free/config/protagonists.json",
                             R"({"default_protagonist": "deda", "protagonists": {"deda": {}}})");
        engine = roots.make_engine();
        Engine::game_state()->start();
        Engine::project_settings()->set(QStringLiteral("application/config/version"), QStringLiteral("1.2.0"));
    }

    void configure(const QString& address) {
        roots.write_packaged("data/free/config/feedback_webhook.json",
                             QStringLiteral(R"({"webhook_url": "%1"})").arg(address).toUtf8());
    }
    static void advance(qint64 ms) { Engine::clock()->advance(ms); }

    // Sends and waits for the outcome; nullopt when the send did not start or never ended.
    std::optional<FeedbackOutcome> send(const QString& text, const std::function<void()>& while_waiting = {}) {
        // Stays empty until the callback runs, which is also what ends the wait below.
        std::optional<FeedbackOutcome> outcome;
        if (!FeedbackSender::send_report(text, &owner, [&outcome](FeedbackOutcome o) { outcome = o; })) return {};
        // Runs with the report already started and before the wait, so a test can move the clock
        // while the request is in flight.
        if (while_waiting) while_waiting();
        LocalHttpServer::wait_until([&] { return outcome.has_value(); });
        return outcome;
    }

    // Members are destroyed in reverse order, so the owner, the server and the engine go before
    // the roots the engine was made from.
    TestRoots roots;
    std::unique_ptr<Engine> engine;
    LocalHttpServer server;
    QObject owner;
};

TEST_F(FeedbackTest, PostsOnlyTheReportAsJsonWithOneContentType) {
    configure(server.url("/hook"));
    server.status = 204;
    // The spaces in front and the line break at the end are trimmed: the body expected below ends
    // right after the last word.
    EXPECT_EQ(send(QStringLiteral("  la app se cierra\n")), FeedbackOutcome::Sent);
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray request = server.requests.first();
    EXPECT_TRUE(request.startsWith("POST /hook HTTP/1.1"));
    EXPECT_TRUE(request.contains("Content-Type: application/json\r\n"));
    // The double backslash puts a backslash and an n into the expected bytes, because a line break
    // inside a JSON string travels escaped. The emoji and the dash go as plain UTF-8.
    const QByteArray expected = QStringLiteral("{\"content\":\"📱 Velmora v1.2.0 — %1\\n🐛 la app se cierra\"}")
                                    .arg(FeedbackSender::platform_label())
                                    .toUtf8();
    EXPECT_EQ(LocalHttpServer::body_of(request), expected);
}

TEST_F(FeedbackTest, TheReportTextCarriesNothingButTheProductLineAndTheCutText) {
    // A quote or brace in the text stays inside the one value: the body has no other key.
    const QByteArray body = FeedbackSender::report_body(QStringLiteral("\", \"extra\": \"x"));
    EXPECT_EQ(body.count("\"content\""), 1);
    EXPECT_FALSE(body.contains("\"extra\":"));

    // With an empty version the "v" disappears too, so no stray letter is left before the dash.
    Engine::project_settings()->set(QStringLiteral("application/config/version"), QString());
    EXPECT_EQ(FeedbackSender::report_text(QStringLiteral("x")),
              QStringLiteral("📱 Velmora — %1\n🐛 x").arg(FeedbackSender::platform_label()));

    // An empty text gives the fixed lead-in alone, so the checks below compare only what follows
    // it.
    const QString prefix = FeedbackSender::report_text(QString());
    const QString long_text = QString(1500, QLatin1Char('a'));
    EXPECT_EQ(FeedbackSender::report_text(long_text), prefix + QString(1000, QLatin1Char('a')));
    // An emoji is one character: it fits as the 1000th, and is dropped whole as the 1001st.
    const QString emoji = QStringLiteral("😀");
    // The emoji takes two QString units, so 999 letters and the emoji are 1001 units but 1000
    // characters. A cut by QString length would split the pair and leave half an emoji.
    EXPECT_EQ(FeedbackSender::report_text(QString(999, QLatin1Char('a')) + emoji + "b"),
              prefix + QString(999, QLatin1Char('a')) + emoji);
    EXPECT_EQ(FeedbackSender::report_text(QString(1000, QLatin1Char('a')) + emoji), prefix + QString(1000, QLatin1Char('a')));
}

TEST_F(FeedbackTest, OnlyAnHttpAddressWithAHostCounts) {
    struct Case {
        const char* address;
        bool configured;
    };
    const Case cases[] = {
        {"", false},
        {"   ", false},
        {"ftp://example.org/hook", false},
        {"file:///etc/passwd", false},
        {"https:///nohost", false},
        {"javascript:alert(1)", false},
        {"  https://example.org/hook  ", true},
        {"http://127.0.0.1:9/x", true},
    };
    EXPECT_FALSE(FeedbackSender::is_configured());  // no configuration file at all
    for (const Case& c : cases) {
        configure(QString::fromLatin1(c.address));
        // The loader keeps what it has read, so without this a case could be judged by the address
        // of the one before it.
        Engine::content_loader()->clear_cache();
        EXPECT_EQ(FeedbackSender::is_configured(), c.configured) << c.address;
    }
    // The last case of the table is still configured here, so its address is the one read back.
    EXPECT_EQ(FeedbackSender::webhook_url(), QStringLiteral("http://127.0.0.1:9/x"));
    configure(QStringLiteral("ftp://example.org/hook"));
    Engine::content_loader()->clear_cache();
    // An address that does not count stops the report at the start, so false comes back at once
    // and no callback is needed.
    EXPECT_FALSE(FeedbackSender::send_report(QStringLiteral("texto"), &owner));
}

TEST_F(FeedbackTest, OutcomesByAnswerAndConnection) {
    server.status = 201;
    configure(server.url());
    // A 201 counts as failed although it is a 2xx answer; the table below has 200 and 204 as the
    // successes, and a redirect fails like a server error.
    EXPECT_EQ(send(QStringLiteral("a")), FeedbackOutcome::Failed);
    struct Case {
        int status;
        FeedbackOutcome outcome;
    };
    for (const Case& c : {Case{200, FeedbackOutcome::Sent}, Case{204, FeedbackOutcome::Sent},
                          Case{500, FeedbackOutcome::Failed}, Case{302, FeedbackOutcome::Failed}}) {
        // Waits out the minute since the report before. Otherwise the next one would not start and
        // send would return nullopt instead of an outcome.
        advance(60'000);
        server.status = c.status;
        EXPECT_EQ(send(QStringLiteral("a")), c.outcome) << c.status;
    }

    // A refused port and a host that cannot exist read as no connection.
    LogCapture logs;
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Closing the socket again leaves a number on which
    // a connection is refused.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    for (const QString& address : {QStringLiteral("http://127.0.0.1:%1/hook").arg(port),
                                   QStringLiteral("http://feedback.invalid/hook")}) {
        advance(60'000);
        configure(address);
        Engine::content_loader()->clear_cache();
        EXPECT_EQ(send(QStringLiteral("secreto del jugador")), FeedbackOutcome::Offline) << address.toStdString();
    }
    // The log may say that a delivery failed, but must hold neither the address nor what the
    // player wrote. The fragments looked for come from the two addresses and the text used above.
    for (const QString& line : logs.texts()) {
        EXPECT_FALSE(line.contains(QStringLiteral("127.0.0.1"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("invalid"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("secreto"))) << line.toStdString();
    }
    EXPECT_TRUE(logs.contains(QStringLiteral("FeedbackSender: report not delivered")));
}

TEST_F(FeedbackTest, ASilentServerTimesOutOnTheGameClockWhileFramesGoOn) {
    configure(server.url());
    // The server gives no answer in this test, so only the timeout can end the report.
    server.silent = true;
    const auto outcome = send(QStringLiteral("a"), [this] {
        // The clock must not move before the request has arrived, so that the timeout is tried on
        // a report that is really under way.
        LocalHttpServer::wait_until([this] { return server.requests.size() == 1; });
        // The wait is no blocking call: frames keep running meanwhile.
        int frames = 0;
        QObject::connect(Engine::clock(), &Clock::frame, &owner, [&frames] { ++frames; });
        // This step and the next add up to exactly REQUEST_TIMEOUT_MS, so the deadline falls at
        // the end of the second one.
        advance(FeedbackSender::REQUEST_TIMEOUT_MS - 100);
        EXPECT_GT(frames, 100);
        advance(100);
    });
    // A timeout is reported like a lost connection, not like a refusal by the server.
    EXPECT_EQ(outcome, FeedbackOutcome::Offline);
}

TEST_F(FeedbackTest, TheRateLimitCountsFromEachStartedReport) {
    configure(server.url());
    EXPECT_TRUE(FeedbackSender::can_send());
    EXPECT_EQ(send(QStringLiteral("a")), FeedbackOutcome::Sent);
    advance(45'200);
    EXPECT_FALSE(FeedbackSender::can_send());
    // The clock takes milliseconds and the answer is in seconds: 60 - 45.2 = 14.8.
    EXPECT_NEAR(FeedbackSender::time_until_next_send(), 14.8, 1e-9);
    EXPECT_FALSE(FeedbackSender::send_report(QStringLiteral("a"), &owner));
    // The refused attempt above does not restart the minute: 45 200 + 14 800 = 60 000 ms after the
    // report that did start, sending is open again.
    advance(14'800);
    EXPECT_TRUE(FeedbackSender::can_send());
    // A fresh engine (a new run) starts without a limit.
    EXPECT_EQ(send(QStringLiteral("a")), FeedbackOutcome::Sent);
    // The send just made closes the minute again, so can_send turning true shows that the limit
    // went with the old engine. The reset comes first so that two engines never exist together.
    engine.reset();
    engine = roots.make_engine();
    EXPECT_TRUE(FeedbackSender::can_send());
}

TEST_F(FeedbackTest, FormChecksInOrderAndClosesAfterASuccess) {
    QWidget host;
    host.resize(360, 640);
    host.show();
    configure(server.url());
    QPointer<FeedbackModal> form = new FeedbackModal(&host);
    EXPECT_FALSE(form->isVisible());
    form->open();
    ASSERT_TRUE(form->isVisible());
    // Qt gives the focus only within an active window, and the host may not become active on a
    // test machine, so the check is waived then.
    EXPECT_TRUE(form->text_edit()->hasFocus() || !host.isActiveWindow());
    const QString error_colour = QStringLiteral("rgba(255, 128, 77, 255)");

    // Empty text wins over a filled hidden field.
    form->honeypot_edit()->setText(QStringLiteral("bot"));
    QTest::mouseClick(form->send_button(), Qt::LeftButton);
    EXPECT_EQ(form->status_label()->text(), QStringLiteral("Escribí algo primero."));
    EXPECT_TRUE(form->status_label()->styleSheet().contains(error_colour)) << form->status_label()->styleSheet().toStdString();

    // The hidden field filled: the thanks, no request, and the form goes 1.2 s later.
    form->text_edit()->setPlainText(QStringLiteral("algo falla"));
    // Long enough to pass the check for typing too fast, so the filled hidden field alone decides
    // the result.
    advance(3000);
    QTest::mouseClick(form->send_button(), Qt::LeftButton);
    EXPECT_EQ(form->status_label()->text(), QStringLiteral("¡Gracias! Reporte enviado."));
    EXPECT_FALSE(form->send_button()->isEnabled());
    // Together with the single millisecond below this makes 1200 ms, which pins the closing time
    // from both sides.
    advance(1199);
    EXPECT_TRUE(form);
    advance(1);
    // A form released with deleteLater goes only when its deferred delete event is handled, so the
    // event is delivered by hand before the pointer is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_TRUE(server.requests.isEmpty());
    // The pretended success does not start the minute, so an honest report can follow directly.
    EXPECT_TRUE(FeedbackSender::can_send());

    // Sent sooner than a person types: the same.
    form = new FeedbackModal(&host);
    form->open();
    form->text_edit()->setPlainText(QStringLiteral("algo falla"));
    // 2000 ms counts as too fast and 3000 ms does not, so the threshold lies somewhere between the
    // two.
    advance(2000);
    QTest::mouseClick(form->send_button(), Qt::LeftButton);
    EXPECT_EQ(form->status_label()->text(), QStringLiteral("¡Gracias! Reporte enviado."));
    EXPECT_TRUE(server.requests.isEmpty());

    // A real send: "Enviando..." with the button off, then the thanks.
    form = new FeedbackModal(&host);
    form->open();
    form->text_edit()->setPlainText(QStringLiteral("algo falla"));
    // This also runs out the 1.2 s of the previous form, which the pointer no longer follows.
    advance(3000);
    QTest::mouseClick(form->send_button(), Qt::LeftButton);
    // Read straight after the click, before wait_until lets the answer in.
    EXPECT_EQ(form->status_label()->text(), QStringLiteral("Enviando..."));
    EXPECT_FALSE(form->send_button()->isEnabled());
    // The wait ends on any other text, so the next line still has to tell success from failure.
    // Testing the pointer first keeps the lambda from reading a form that has already been freed.
    LocalHttpServer::wait_until([&] { return form && form->status_label()->text() != QStringLiteral("Enviando..."); });
    EXPECT_EQ(form->status_label()->text(), QStringLiteral("¡Gracias! Reporte enviado."));
    EXPECT_EQ(server.requests.size(), 1);

    // The next one within the minute names the seconds left.
    QPointer<FeedbackModal> next = new FeedbackModal(&host);
    next->open();
    next->text_edit()->setPlainText(QStringLiteral("otra cosa"));
    // 60 - 45.2 leaves 14.8 s, which the message rounds up to 15. The same jump takes this form
    // past the check for typing too fast.
    advance(45'200);
    QTest::mouseClick(next->send_button(), Qt::LeftButton);
    EXPECT_EQ(next->status_label()->text(), QStringLiteral("Esperá 15s entre reportes."));
}

TEST_F(FeedbackTest, FormSaysWhenTheReportIsUnavailableOrThereIsNoConnection) {
    QWidget host;
    host.resize(360, 640);
    host.show();
    auto* form = new FeedbackModal(&host);
    form->open();
    form->text_edit()->setPlainText(QStringLiteral("algo falla"));
    advance(3000);
    QTest::mouseClick(form->send_button(), Qt::LeftButton);
    // No webhook address has been configured in this test so far, which is what makes the report
    // unavailable.
    EXPECT_EQ(form->status_label()->text(), QStringLiteral("El reporte no está disponible."));

    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    configure(QStringLiteral("http://127.0.0.1:%1/hook").arg(port));
    Engine::content_loader()->clear_cache();
    // The clock has not moved since the first click, so an attempt without an address must not
    // have started the minute.
    QTest::mouseClick(form->send_button(), Qt::LeftButton);
    // Watches the form, since the raw pointer cannot tell whether its object still exists after
    // the cancel.
    const QPointer<FeedbackModal> alive(form);
    // The button is off while a report is being sent, so its return marks the end of the attempt.
    LocalHttpServer::wait_until([&] { return form->send_button()->isEnabled(); });
    EXPECT_EQ(form->status_label()->text(), QStringLiteral("Sin conexión. Revisá tu conexión e intentá de nuevo."));
    EXPECT_TRUE(form->isVisible());
    // A failed report leaves the form open with its text, so the player can try again without
    // retyping.
    EXPECT_EQ(form->text_edit()->toPlainText(), QStringLiteral("algo falla"));

    // Cancel frees the form; a report still in flight then reaches nobody.
    QTest::mouseClick(form->cancel_button(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

}  // namespace
