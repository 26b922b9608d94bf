/*
 * Plays the packaged rooftop chat through the runner and compares the log of events at each stop.
 * The chat files are copied from the source tree into the test roots, and the test then moves the
 * runner on by hand where it waits: at the choice, at the vn node and at the pause. A signal
 * handler gathers the node types along the way, and the last checks compare that set, the
 * variables left behind and the absence of warnings.
 */
#include "dialogue_test_support.h"

#include <QFile>
#include <QSet>

namespace {
// A file that cannot be opened gives an empty array, which the caller turns into a failed
// assertion.
QByteArray packaged_sample(const QString& relative) {
    QFile f(QStringLiteral(PHONE_STORY_SOURCE_ROOT) + QStringLiteral("/") + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// The sample chat of deda on the rooftop goes through every node type.
TEST_F(RunnerTest, SampleRooftopChatPlaysEveryNodeType) {
    // The second chat is copied too because the portal node of the first one leads to it.
    for (const char* stem : {"vivav_rooftop", "vivav_rooftop_after"}) {
        const QString rel = QStringLiteral("data/free/povs/deda/chats/") + stem + QStringLiteral(".json");
        const QByteArray text = packaged_sample(rel);
        ASSERT_FALSE(text.isEmpty()) << stem;
        roots.write_packaged(rel, text);
    }
    character("vivav");
    on_screen("chats/vivav_rooftop");
    set("settings:chat_speed", json::string("extra"));
    QSet<QString> types;
    // Connected before the chat starts so that the first node is counted. A node without a type is
    // recorded as "message".
    QObject::connect(dm, &DialogueManager::node_entered, probe.get(),
                     [&](const QString&, const QString&, const json::object& node) { types << rec::text(node, "type", "message"); });

    dm->start_dialogue("chats/vivav_rooftop");
    // Each take() returns only what was logged since the one before, so every list covers one
    // stretch of play. This one ends at the choice, where the third option is shown but marked
    // off.
    EXPECT_EQ(take(), (QStringList{"0 started chats/vivav_rooftop", "0 narration start", "0 jump 15",
                                   "0 msg m1 vivav: ¿Sigues despierta? [typing]", "0 msg m2 player: Sí, no puedo dormir.",
                                   "0 msg g1 vivav: Sube a la azotea. g0", "0 msg g1 vivav: Traje dos cafés. [typing] g1",
                                   "0 msg g1 player: Voy. g2", "0 checkpoint c1 Llevar la manta|Subir tal cual",
                                   "0 choice Llevar la manta|Subir tal cual|Avisar a Zozeda(off)"}));
    // Picks "Llevar la manta"; the runner then goes on alone until v1, where it waits again.
    dm->choose(0);
    EXPECT_EQ(take(), (QStringList{"0 msg c1_yo1 player: Llevar la manta", "0 event unlock_relation vivav", "0 branch true_next",
                                   R"(0 status s1 {"image":"","relation":"Amigos","bars":{"trust":2,"love":1},"text":"Se acurruca contigo bajo la manta."})",
                                   "0 vn v1"}));
    dm->resume_after_vn("p1");
    EXPECT_EQ(take(), QStringList{"0 ended chats/vivav_rooftop"});
    // The pause logs an end, yet the session keeps p1 with ended false, and this is what allows
    // the chat to be taken up again from that node.
    EXPECT_EQ(session_text("chats/vivav_rooftop"), R"({"node":"p1","ended":false})");

    // Starting again at the pause node itself moves past it to the missed call, the portal and the
    // real end.
    dm->resume_live_at(Engine::content_loader()->load_dialogue("chats/vivav_rooftop"), "chats/vivav_rooftop", "p1");
    EXPECT_EQ(take(), (QStringList{"0 started chats/vivav_rooftop", "0 jump 8", "0 missed mc1",
                                   "0 unhandled unlock_dialogue chats/vivav_rooftop_after", "0 ended chats/vivav_rooftop"}));
    // The portal leaves the node at which the next chat is to begin in a variable keyed by that
    // chat's id.
    EXPECT_EQ(var_text("portal_start_node:chats/vivav_rooftop_after"), "b1");
    EXPECT_TRUE(var("rooftop_done").as_bool());
    EXPECT_EQ(gs->get_narrative_day(), 1);
    // The set spans both runs, as missed_call, portal and end are reached only after the resume.
    // Equality makes the test fail when the sample loses a type and also when it gains one.
    EXPECT_EQ(types, (QSet<QString>{"narration", "message", "group", "choice", "action", "condition", "status", "vn",
                                    "pause", "missed_call", "portal", "end"}));
    EXPECT_EQ(log.warnings(), 0) << log.texts().join(u'\n').toStdString();
}
