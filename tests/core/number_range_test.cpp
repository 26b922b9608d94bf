// Numbers from saves, notification files and content stay in range: every field that reaches
// arithmetic is fed the extremes a file can hold (the sanitizer job runs this test with
// UndefinedBehaviorSanitizer, which stops on any overflow).

#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "engine/notification_manager.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr qint64 INT64_TOP = std::numeric_limits<qint64>::max();
constexpr int INT_TOP = std::numeric_limits<int>::max();

// The texts of the extremes, as a file holds them.
const char* const EXTREMES[] = {"1e308",    "-1e308", "1e19", "18446744073709551615", "9223372036854775807",
                                 "-9223372036854775808", "2147483647", "-1", "0.5"};

class NumberRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        roots.write_packaged("data/free/config/protagonists.json",
                             R"({"protagonists": {"deda": {}}, "default_protagonist": "deda"})");
    }
    // Starts an engine whose autosave slot holds the record text for deda.
    GameState* start_with_record(const QByteArray& record) {
        engine.reset();
        roots.write_user("saves/slot_0.sav", R"({"meta": {"version": "0.2.0", "protagonist_id": "deda"}, "data": {"deda": )" +
                                                 record + "}}");
        engine = roots.make_engine(true);
        GameState* gs = Engine::game_state();
        gs->autosave_enabled = false;
        gs->start();
        return gs;
    }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
};

TEST_F(NumberRangeTest, ExtremesThroughEveryField) {
    for (const char* n : EXTREMES) {
        SCOPED_TRACE(n);
        const QByteArray value(n);
        const double real = std::strtod(n, nullptr);

        // The narrative day: read in 0 .. INT_MAX, and the rollover past midnight stops there.
        GameState* gs = start_with_record(R"({"game_time": "23:00", "narrative_day": )" + value + "}");
        ASSERT_EQ(gs->current_protagonist_id, "deda");
        const int day = gs->get_narrative_day();
        EXPECT_EQ(day, real >= INT_TOP ? INT_TOP : real < 1 ? 0 : int(real));
        gs->set_game_time("01:00");
        EXPECT_EQ(gs->get_narrative_day(), day == INT_TOP ? INT_TOP : day + 1);

        // The history counter stops at the largest 64-bit value.
        gs = start_with_record(R"({"history_seq": )" + value + "}");
        gs->mark_node_completed("chats/a", "n1");
        const qint64 stored = rec::to_integer(rec::parse(n));
        EXPECT_EQ(rec::integer(gs->get_current_data(), "history_seq"), stored == INT64_TOP ? INT64_TOP : stored + 1);

        // A checkpoint's day, restored by a rewind.
        gs = start_with_record(R"({"checkpoints": [{"dialogue": "chats/a", "node": "n1", "narrative_day": )" + value +
                               R"(, "game_time": "09:00"}]})");
        ASSERT_FALSE(gs->rewind_to_checkpoint(0).empty());
        EXPECT_GE(gs->get_narrative_day(), 0);
        EXPECT_EQ(gs->get_narrative_day(), real >= INT_TOP ? INT_TOP : real < 1 ? 0 : int(real));

        // The notification id counter.
        roots.write_user("saves/notif_deda.json", R"({"notifications": [], "id_counter": )" + value + "}");
        NotificationManager* nm = Engine::notification_manager();
        ASSERT_TRUE(nm->load_notifications("deda"));
        nm->add_notification("messaging", "chats/a", "vivav", "t", "b");
        nm->add_notification("messaging", "chats/b", "vivav", "t", "b");
        const QList<json::object> list = nm->get_notifications();
        ASSERT_FALSE(list.isEmpty());
        for (const auto& r : list) {
            bool ok = false;
            const qint64 id = rec::text(r, "id").mid(6).toLongLong(&ok);
            EXPECT_TRUE(ok && id > 0) << rec::text(r, "id").toStdString();
        }
    }
}

// A node delay beyond one hour waits one hour (with a warning), never a millisecond.
TEST_F(NumberRangeTest, DelaysAreClampedToAnHour) {
    for (const char* n : {"1e308", "1e19", "7200"}) {
        SCOPED_TRACE(n);
        roots.write_packaged("data/free/povs/deda/chats/slow.json",
                             QByteArray(R"({"nodes": {"a": {"sender": "vivav", "text": "hola", "delay": )") + n +
                                 R"(, "next": "b"}, "b": {"sender": "vivav", "text": "ok"}}})");
        GameState* gs = start_with_record("{}");
        DialogueManager* dm = Engine::dialogue_manager();
        MessagingFocus::register_viewing("chats/slow");
        QStringList shown;
        QObject context;
        QObject::connect(dm, &DialogueManager::message_shown, &context,
                         [&](const QString&, const QString& node) { shown << node; });
        LogCapture log;
        dm->start_dialogue("chats/slow");
        Engine::clock()->advance(1000);
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_TRUE(log.contains("DialogueManager: delay of ")) << log.texts().join('\n').toStdString();
        EXPECT_TRUE(log.contains("clamped to 3600 s in chats/slow"));
        Engine::clock()->advance(qint64(DialogueManager::MAX_DELAY_SEC * 1000) - 1001);
        EXPECT_TRUE(shown.isEmpty());
        Engine::clock()->advance(1);
        EXPECT_EQ(shown, QStringList{"a"});
        (void)gs;
        MessagingFocus::clear_pending();
    }
}

}  // namespace
