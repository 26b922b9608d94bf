// The game clock beside the chat: after a message shows, the clock reads the time the message
// shows, also inside an autostepped group and after a rewind to a stamped message.

#include "chat_fixture.h"

namespace {

// The group starts at 23:58 and its four messages step a minute each, so they end at 00:01 and
// cross midnight. The long delay on the last node keeps it from being due while the rows are
// checked.
const QByteArray NIGHT = R"({
  "meta": {"character": "vivav"},
  "nodes": {
    "hola": {"sender": "vivav", "text": "¿Despierta?", "timestamp": "23:56", "checkpoint": true, "next": "rafaga"},
    "rafaga": {"type": "group", "timestamp": "23:58", "timestamp_autostep": true, "delay_between": 1.0,
               "messages": [{"sender": "vivav", "text": "uno"}, {"sender": "vivav", "text": "dos"},
                            {"sender": "vivav", "text": "tres"}, {"sender": "player", "text": "cuatro"}],
               "next": "fin"},
    "fin": {"sender": "vivav", "text": "fin", "delay": 60}
  }
})";

const QByteArray MORNING = R"({
  "meta": {"character": "vivav"},
  "nodes": {
    "hola": {"sender": "vivav", "text": "Hola", "timestamp": "08:05", "checkpoint": true, "next": "luego"},
    "luego": {"sender": "vivav", "text": "Luego", "timestamp": "08:20", "next": "fin"},
    "fin": {"sender": "vivav", "text": "fin", "delay": 60}
  }
})";

}  // namespace

class ClockTest : public ChatFixture {};

TEST_F(ClockTest, AGroupMovesTheClockToEachMessagesTime) {
    chat(QStringLiteral("noche"), NIGHT);
    // Read before the chat starts, so that the midnight step can be measured against it.
    const int day = gs->get_narrative_day();
    QStringList clocks;
    // The slot runs while the signal is being emitted, so it catches the clock at each message
    // instead of its final value.
    QObject::connect(dm, &DialogueManager::message_shown, view, [&] { clocks << gs->current_game_time; });
    view->start_chat(QStringLiteral("chats/noche"), QStringLiteral("vivav"));
    // Steps in 16 ms frames and stops at five rows. The 12000 ms limit makes a stuck chat fail the
    // comparison instead of looping forever.
    for (int t = 0; t < 12000 && describe().size() < 5; t += 16) advance(16);
    QStringList stamps;
    // A stamped row ends like "@23:56", so the part after the sign is its time.
    for (const QString& row : describe()) stamps << row.section('@', 1);
    EXPECT_EQ(stamps, QStringList({"23:56", "23:58", "23:59", "00:00", "00:01"}));
    EXPECT_EQ(clocks, stamps) << "each message shows beside the clock it moved to";
    EXPECT_EQ(gs->get_narrative_day(), day + 1) << "the clock passed midnight once";
}

TEST_F(ClockTest, ARewindToAStampedMessageSetsTheClockToItsTime) {
    chat(QStringLiteral("manana"), MORNING);
    // The clock starts at neither stamp, so 08:05 and 08:20 can only come from the messages.
    ASSERT_EQ(gs->current_game_time, QStringLiteral("08:00"));
    view->start_chat(QStringLiteral("chats/manana"), QStringLiteral("vivav"));
    for (int t = 0; t < 8000 && describe().size() < 2; t += 16) advance(16);
    ASSERT_EQ(describe().size(), 2);
    EXPECT_EQ(gs->current_game_time, QStringLiteral("08:20"));

    view->restart_at_node(QStringLiteral("hola"));
    frames(2);
    // value(0) gives an empty string for an empty list, so a missing row fails the check without
    // an index error.
    ASSERT_EQ(describe().value(0), QStringLiteral("msg hola vivav: Hola @08:05"));
    EXPECT_EQ(gs->current_game_time, QStringLiteral("08:05")) << "the clock the rewound-to message shows";
    // Going on from the rewound message must move the clock forward again, from 08:05 to 08:20.
    tap();
    for (int t = 0; t < 8000 && describe().size() < 2; t += 16) advance(16);
    EXPECT_EQ(gs->current_game_time, QStringLiteral("08:20"));
}
