/*
 * Runs the update checker against a small local HTTP server and checks when it asks, which answers
 * it accepts and which version it offers. check_now() sends a real request whose answer arrives
 * through the Qt event loop, while evaluate_manifest() takes a parsed manifest directly and needs
 * no network. Three times are in play: the engine's clock for the request timeout, a settable Unix
 * time for the six-hour gate, and real time as a guard in the wait loops. Offers are collected
 * from the update_available signal. The time of the last check is a story variable, so storing it
 * depends on a current protagonist.
 */
#include "core/game_state.h"
#include "engine/update_checker.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

// A one-route HTTP server on 127.0.0.1: records every request and answers it with the
// configured status and body, or keeps the connection open without answering.
class ManifestServer : public QObject {
public:
    ManifestServer() {
        // Port 0 lets the system pick a free port, which url() reads back, so tests running side
        // by side do not collide.
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied until
            // it returns null.
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                // One buffer per connection, because a request may arrive in several reads. The
                // disconnected handler frees it.
                auto* buffer = new QByteArray;
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                    delete buffer;
                    // Deleted later, since this code runs inside one of the socket's own signals.
                    socket->deleteLater();
                });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    // The blank line ends the headers, and a GET has no body, so the request is
                    // complete at that point.
                    if (!buffer->contains("\r\n\r\n")) return;
                    requests.append(*buffer);
                    buffer->clear();
                    // Recorded before this return, so requests that never get an answer are
                    // counted too.
                    if (silent) return;
                    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n"
                                       "Content-Length: " + QByteArray::number(body.size()) +
                                       "\r\nConnection: close\r\n\r\n" + body;
                    socket->write(reply);
                    // Closes only after the bytes written above have gone out.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/manifest.json").arg(_server.serverPort()); }

    // status, body and silent are read when a request arrives, so a test sets them before it
    // starts a check and can change them between checks.
    int status = 200;
    QByteArray body;
    bool silent = false;
    QList<QByteArray> requests;

private:
    QTcpServer _server;
};

class UpdateCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The configured protagonist gives the story variables an owner, which the stored check
        // time needs.
        roots.write_packaged("data/free/config/protagonists.json",
                             R"({"default_protagonist": "deda", "protagonists": {"deda": {}}})");
        engine = roots.make_engine();
        Engine::game_state()->start();
        Engine::project_settings()->set(UpdateChecker::VERSION_SETTING, QStringLiteral("1.2.0"));
    }

    // A checker over the given address (none when empty), on a fixed Unix time.
    UpdateChecker* checker(const QString& url) {
        // The address has to be set before start(), which decides whether to subscribe. Call this
        // once per test: a second call would connect the collector again and count offers twice.
        Engine::project_settings()->set(UpdateChecker::URL_SETTING, url);
        UpdateChecker* c = Engine::update_checker();
        // The lambda reads the member on each call, so a test moves the checker's time by changing
        // now.
        c->set_now_source([this] { return now; });
        c->start();
        QObject::connect(c, &UpdateChecker::update_available, c, [this](const UpdateInfo& info) { offers.append(info); });
        return c;
    }

    // Runs the event loop until the request in flight has ended (loopback: milliseconds).
    static void wait_done(UpdateChecker* c) {
        // Limits the wait to 5 real seconds, so a request that never ends fails the test instead
        // of hanging it.
        QElapsedTimer guard;
        guard.start();
        while (c->is_checking() && guard.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() alone may leave objects marked with deleteLater() waiting when no event
        // loop is running, so they are deleted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Lets a request reach the server without an answer coming back.
    void wait_request(int count) {
        // The server lives in this thread and can read a request only while events are processed
        // here.
        QElapsedTimer guard;
        guard.start();
        while (server.requests.size() < count && guard.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static json::object manifest(const char* text) { return rec::parse_object(text); }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    ManifestServer server;
    qint64 now = 1'700'000'000;
    QList<UpdateInfo> offers;
};

TEST_F(UpdateCheckerTest, NoAddressMeansNoSubscriptionAndNoRequest) {
    UpdateChecker* c = checker(QStringLiteral("   "));
    EXPECT_FALSE(c->is_subscribed());
    c->check_now();
    EXPECT_FALSE(c->is_checking());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(UpdateCheckerTest, SubscribesToTheBootSignalAndChecksOnBoot) {
    server.body = R"({"latest_public": "1.3"})";
    UpdateChecker* c = checker(server.url());
    ASSERT_TRUE(c->is_subscribed());
    Engine::clock()->advance(50);
    EXPECT_TRUE(server.requests.isEmpty());  // nothing before the boot
    // The fixture never starts the engine, so the test sends the boot signal itself.
    emit Engine::instance()->boot_completed();
    wait_done(c);
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray request = server.requests.first();
    EXPECT_TRUE(request.startsWith("GET /manifest.json HTTP/1.1"));
    // Header names are case-insensitive in HTTP, so the comparison uses lower case.
    EXPECT_TRUE(request.toLower().contains("cache-control: no-cache"));
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers.first().type, "public");
    EXPECT_EQ(offers.first().latest_public, "1.3");
    // The manifest has no latest_patreon, so the public version fills it.
    EXPECT_EQ(offers.first().latest_patreon, "1.3");
    EXPECT_EQ(c->get_version_info(), offers.first());
}

TEST_F(UpdateCheckerTest, SixHourGateInTheStoryVariable) {
    server.body = R"({"latest_public": "1.3", "url_public": "https://example.org/dl"})";
    UpdateChecker* c = checker(server.url());
    c->check_now();
    wait_done(c);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(rec::to_integer(Engine::game_state()->get_variable(UpdateChecker::LAST_EPOCH_KEY)), now);

    // The gate is 21600 s long: at 21599 the check is refused, at exactly 21600 it runs.
    now += 6 * 3600 - 1;  // a second before the gate opens
    c->check_now();
    EXPECT_FALSE(c->is_checking());
    now += 1;
    c->check_now();
    wait_done(c);
    EXPECT_EQ(server.requests.size(), 2);

    // A stored time in the future (clock set back) counts as due.
    Engine::game_state()->set_variable(UpdateChecker::LAST_EPOCH_KEY, double(now + 3600));
    // The elapsed time is -3600 s here, which a bare "less than six hours" test would refuse until
    // the clock had caught up.
    c->check_now();
    wait_done(c);
    EXPECT_EQ(server.requests.size(), 3);
}

TEST_F(UpdateCheckerTest, FailuresEndTheCheckSilentlyAndStoreNoTime) {
    struct Case {
        const char* name;
        int status;
        QByteArray body;
    };
    // The 404 row carries a usable manifest, so the status alone must reject it. The other rows
    // fail on their content or, for 500, on both.
    const Case cases[] = {
        {"status 404", 404, R"({"latest_public": "2.0"})"},
        {"status 500", 500, ""},
        {"not json", 200, "<html>oops</html>"},
        {"json list", 200, R"(["2.0"])"},
        {"no latest_public", 200, R"({"latest_patreon": "2.0"})"},
        {"blank latest_public", 200, R"({"latest_public": "  "})"},
    };
    UpdateChecker* c = checker(server.url());
    int expected_requests = 0;
    for (const Case& k : cases) {
        server.status = k.status;
        server.body = k.body;
        c->check_now();
        // now never moves in this test, so a time stored by an earlier row would keep the gate
        // shut and this check would not start.
        EXPECT_TRUE(c->is_checking()) << k.name;
        wait_done(c);
        ++expected_requests;
        EXPECT_EQ(server.requests.size(), expected_requests) << k.name;
        EXPECT_TRUE(offers.isEmpty()) << k.name;
        EXPECT_TRUE(Engine::game_state()->get_variable(UpdateChecker::LAST_EPOCH_KEY).is_null()) << k.name;
    }
}

TEST_F(UpdateCheckerTest, TimeOutAfterTenSecondsOnTheGameClockAndOneRequestAtATime) {
    server.silent = true;
    server.body = R"({"latest_public": "9.0"})";
    UpdateChecker* c = checker(server.url());
    c->check_now();
    // The request has to reach the server first, otherwise the count below could be 1 for the
    // wrong reason.
    wait_request(1);
    c->check_now();  // a check is running: no second request
    // A few turns of the event loop give a mistaken second request the chance to arrive before the
    // count.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(server.requests.size(), 1);
    // One millisecond short of the limit the request is still open, and the next one ends it. The
    // manual clock makes this take no real waiting.
    Engine::clock()->advance(UpdateChecker::REQUEST_TIMEOUT_MS - 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->is_checking());
    Engine::clock()->advance(1);
    wait_done(c);
    EXPECT_FALSE(c->is_checking());
    EXPECT_TRUE(offers.isEmpty());
    // Not stored: the next check goes out at once.
    server.silent = false;
    c->check_now();
    wait_done(c);
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_EQ(offers.size(), 1);
}

TEST_F(UpdateCheckerTest, VersionOrder) {
    struct Case {
        const char* a;
        const char* b;
        bool greater;
    };
    // Parts compare as numbers, so 1.10 is above 1.9. Missing parts count as zero, which makes 1.2
    // and 1.2.0 equal, false in both directions, and an empty version no lower than "0". A part
    // without digits, as in "1.x", also counts as zero, and blanks around parts are ignored.
    const Case cases[] = {
        {"1.10", "1.9", true},  {"1.9", "1.10", false}, {"1.2", "1.2.0", false}, {"1.2.0", "1.2", false},
        {"1.2.1", "1.2", true}, {"2", "1.99.99", true},  {"1.0", "", true},       {"", "0.1", false},
        {"0", "", false},       {"1.3rc1", "1.2", true}, {"1.x", "1.0", false},   {" 1 . 4 ", "1.3", true},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(UpdateChecker::_version_greater(k.a, k.b), k.greater) << k.a << " > " << k.b;
    }
}

TEST_F(UpdateCheckerTest, OffersPublicOrEarlyAccessByTheVersionTable) {
    struct Case {
        const char* name;
        const char* running;
        const char* manifest;
        const char* type;  // "" for no offer
        const char* patreon;
    };
    // A public version above the running one wins, even when latest_patreon is higher still;
    // "early" comes only when the public one is not newer. latest_patreon is raised to the public
    // version when it is lower: 1.1 becomes 1.3. JSON numbers are read as text, so 2 gives "2".
    const Case cases[] = {
        {"newer public", "1.2.0", R"({"latest_public": "1.3", "latest_patreon": "1.4"})", "public", "1.4"},
        {"patreon lower than public", "1.2.0", R"({"latest_public": "1.3", "latest_patreon": "1.1"})", "public", "1.3"},
        {"early only", "1.3", R"({"latest_public": "1.3", "latest_patreon": "1.4"})", "early", "1.4"},
        {"nothing newer", "1.4", R"({"latest_public": "1.3", "latest_patreon": "1.4"})", "", ""},
        {"running version empty", "", R"({"latest_public": "0.1"})", "public", "0.1"},
        {"versions as numbers", "1.2", R"({"latest_public": 1.3, "latest_patreon": 2})", "public", "2"},
    };
    UpdateChecker* c = checker(server.url());
    for (const Case& k : cases) {
        offers.clear();
        Engine::project_settings()->set(UpdateChecker::VERSION_SETTING, QString::fromLatin1(k.running));
        // Feeding the manifest in directly bypasses the six-hour gate, so the rows can follow one
        // another at the same time.
        c->evaluate_manifest(manifest(k.manifest));
        if (QByteArray(k.type).isEmpty()) {
            EXPECT_TRUE(offers.isEmpty()) << k.name;
            // Without an offer there is no first element for the checks below to read.
            continue;
        }
        ASSERT_EQ(offers.size(), 1) << k.name;
        EXPECT_EQ(offers.first().type, k.type) << k.name;
        EXPECT_EQ(offers.first().latest_patreon, k.patreon) << k.name;
    }
}

TEST_F(UpdateCheckerTest, ManifestTextsAndDismissals) {
    UpdateChecker* c = checker(server.url());
    const json::object m = manifest(R"({"latest_public": " 1.3 ", "latest_patreon": "1.5", "url_public": " https://a.example/dl ",
        "url_patreon": "https://b.example", "public_notes": "Fix\n<b>bold</b>", "patreon_notes": ["not text"]})");
    c->evaluate_manifest(m);
    ASSERT_EQ(offers.size(), 1);
    const UpdateInfo info = offers.first();
    EXPECT_EQ(info.latest_public, "1.3");
    EXPECT_EQ(info.url_public, "https://a.example/dl");
    // The line break and the markup come through unchanged.
    EXPECT_EQ(info.public_notes, "Fix\n<b>bold</b>");
    // A list where text is expected counts as no notes and does not spoil the rest of the
    // manifest.
    EXPECT_EQ(info.patreon_notes, "");

    c->dismiss_public("1.3");
    // Dismissing the offered version also clears the stored info.
    EXPECT_TRUE(c->get_version_info().is_empty());
    // The dismissed public version is not offered again, but the newer early version is.
    c->evaluate_manifest(m);
    ASSERT_EQ(offers.size(), 2);
    EXPECT_EQ(offers.last().type, "early");
    c->dismiss_early("1.5");
    c->evaluate_manifest(m);
    // 1.3 and 1.5 are both dismissed now, so the same manifest has nothing left to offer.
    EXPECT_EQ(offers.size(), 2);
    EXPECT_TRUE(c->get_version_info().is_empty());
    // A newer public version comes through.
    c->evaluate_manifest(manifest(R"({"latest_public": "1.6"})"));
    // A dismissal covers the version it named, so 1.6 is offered although 1.3 was turned down.
    ASSERT_EQ(offers.size(), 3);
    EXPECT_EQ(offers.last().latest_public, "1.6");
}

TEST_F(UpdateCheckerTest, NoProtagonistStoresNoTime) {
    UpdateChecker* c = checker(server.url());
    Engine::game_state()->current_protagonist_id.clear();
    c->evaluate_manifest(manifest(R"({"latest_public": "1.3"})"));
    // The offer does not depend on being able to store the time.
    EXPECT_EQ(offers.size(), 1);
    // Restored before the read, so the null below means that nothing was stored for deda, not that
    // there was no protagonist to ask.
    Engine::game_state()->current_protagonist_id = QStringLiteral("deda");
    EXPECT_TRUE(Engine::game_state()->get_variable(UpdateChecker::LAST_EPOCH_KEY).is_null());
}

}  // namespace

