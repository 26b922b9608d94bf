// The sample story's chats in the chat view, and offscreen screenshots of a chat
// mid-conversation in build/screenshots/.

#include "chat_fixture.h"

#include "content/dialogue_content.h"
#include "core/content_loader.h"
#include "core/i18n.h"
#include "platform/color_util.h"

#include <QFileInfo>

// Runs the same chat view on the packaged sample story instead of dialogues written in the test,
// so changes to the story's texts, times or ids show up here.
class ChatSampleStoryTest : public ChatFixture {
protected:
    // Starts from the fixture's configuration and replaces only the packaged root, so its other
    // settings stay in force.
    EngineConfig engine_config() const override {
        EngineConfig c = ChatFixture::engine_config();
        c.packaged_root = QStringLiteral(PHONE_STORY_SOURCE_ROOT);
        return c;
    }
    // Advances until the reply buttons show (or the limit).
    bool until_replies(int limit_ms = 20000) {
        // Checks before each 50 ms step, so replies already on screen cost no time. The default
        // limit allows 20000 / 50 = 400 steps, and the check after the loop catches replies that
        // arrive in the last one.
        for (int t = 0; t < limit_ms; t += 50) {
            if (!reply_buttons().isEmpty()) return true;
            advance(50);
        }
        return !reply_buttons().isEmpty();
    }
};

TEST_F(ChatSampleStoryTest, NightChatShowsEveryRowKindAndItsTimeStamps) {
    view->start_chat(QStringLiteral("chats/vivav_noche"), QStringLiteral("vivav"));
    ASSERT_TRUE(until_replies());
    // The four rafaga rows are one node shown as a group, numbered from 0. Each entry keeps its
    // own sender and time, and the times run across midnight.
    EXPECT_EQ(describe(), QStringList({"narration aviso", "missed llamada",
                                       "msg hola vivav: ¿Estás despierta? Te he llamado tres veces. @23:56",
                                       "msg rafaga#0 vivav: No puedo dormir. @23:58",
                                       "msg rafaga#1 vivav: Dicen que esta noche hay estrellas fugaces. @23:59",
                                       "msg rafaga#2 vivav: Y mañana no madrugo. @00:00",
                                       "msg rafaga#3 player: Yo tampoco duermo. @00:01"}));
    ASSERT_EQ(reply_buttons().size(), 3);
    // A locked option is still listed and can still be clicked. The click further down opens a
    // popup with the unlock hint instead of choosing a reply.
    EXPECT_TRUE(reply_button(2)->property("option_disabled").toBool());
    frames(20);
    const QString path = screenshot(QStringLiteral("chat_mid_conversation"));
    EXPECT_TRUE(QFileInfo::exists(path));

    reply_button(2)->click();
    frames(2);
    ASSERT_NE(view->unlock_hint_popup(), nullptr);
    frames(15);
    screenshot(QStringLiteral("chat_unlock_hint"));
    // The sample story has to load and play without a single warning; if one appears, the whole
    // log is printed with the failure.
    EXPECT_EQ(log.warnings(), 0) << log.texts().join('\n').toStdString();
}

TEST_F(ChatSampleStoryTest, NightChatSceneAndInPersonChat) {
    view->start_chat(QStringLiteral("chats/vivav_noche"), QStringLiteral("vivav"));
    ASSERT_TRUE(until_replies());
    reply_button(0)->click();
    // Polls in 50 ms steps, for 2 seconds at most, until the host has a stage, because the reply
    // leads to the scene only after some chat time.
    for (int i = 0; i < 40 && !host.stage; ++i) advance(50);
    ASSERT_TRUE(host.stage);
    EXPECT_EQ(host.played.last(), QStringLiteral("azotea"));
    // The result name picks the branch: "juntos" leads to the message checked below.
    host.finish(QStringLiteral("juntos"));
    advance(3000);
    QStringList rows = describe();
    EXPECT_TRUE(rows.contains("vn azotea"));
    EXPECT_TRUE(rows.contains("msg juntos vivav: Gracias por quedarte. Ha sido la mejor noche del verano. @00:40"));
    EXPECT_EQ(rows.mid(rows.size() - 3), QStringList({"msg foto vivav: Mira, la hice desde arriba. @00:42", "narration cierre", "end"}));
    // Playing this chat to its end has also unlocked the zozeda chat, which is opened next on the
    // same view.
    EXPECT_TRUE(rec::truthy(var("dialogue_unlocked:chats/zozeda_portal")));
    frames(10);
    screenshot(QStringLiteral("chat_after_scene"));

    view->start_chat(QStringLiteral("chats/zozeda_portal"), QStringLiteral("zozeda"));
    ASSERT_TRUE(until_replies());
    ASSERT_GE(bubbles().size(), 1);
    EXPECT_EQ(bubble(0)->panel_color(), QColor(0x0A, 0x0A, 0x0A)) << "an in-person chat";
    EXPECT_TRUE(bubble(0)->property("is_in_person").toBool());
    frames(10);
    screenshot(QStringLiteral("chat_in_person"));
}

// The sample story as a player reads it: the words of every reply picked show as the player's
// bubble, and the player and each contact have bubble colours told apart at a glance.
TEST_F(ChatSampleStoryTest, RepliesShowAsPlayerBubblesAndColoursDiffer) {
    ContentLoader* loader = Engine::content_loader();
    for (const char* pov : {"deda", "alba"}) {
        for (const QString& stem : loader->list_dialogue_ids(QString::fromLatin1(pov), QStringLiteral("chats"))) {
            const json::object data = loader->load_dialogue(QStringLiteral("chats/") + stem, QString::fromLatin1(pov));
            const json::object& nodes = rec::object(data, "nodes");
            // Goes through the raw nodes instead of playing the chats, so replies on branches that
            // a single run would miss are checked as well.
            for (const auto& kv : nodes) {
                if (!kv.value().is_object()) continue;
                const json::object& node = kv.value().get_object();
                if (rec::text(node, "type") != QLatin1String("choice")) continue;
                for (const json::value& o : rec::array(node, "options")) {
                    const QString next = rec::text(o.as_object(), "next");
                    const json::value* target = rec::find(nodes, rec::str(next));
                    // A reply whose next node is missing or is no record stops the test here, with
                    // the chat and the target named.
                    ASSERT_TRUE(target && target->is_object()) << stem.toStdString() << " " << next.toStdString();
                    EXPECT_EQ(rec::text(target->get_object(), "sender"), QStringLiteral("player"))
                        << stem.toStdString() << ": the reply \"" << rec::text(o.as_object(), "text").toStdString()
                        << "\" goes on without the player's message";
                }
            }
        }
    }
    QList<QPair<QString, QColor>> colours = {{QStringLiteral("player"), ChatBubble::player_blue()}};
    for (const char* id : {"vivav", "zozeda"}) {
        QColor c;
        // The colour must parse before it can be compared; otherwise an invalid one would enter
        // the distances below as if it were real.
        ASSERT_TRUE(ColorUtil::try_parse(rec::text(loader->load_character(QString::fromLatin1(id)), "bubble_color"), &c)) << id;
        colours.append({QString::fromLatin1(id), c});
    }
    // The inner loop starts at i + 1, so each pair is compared once and no colour with itself:
    // three colours give three pairs.
    for (int i = 0; i < colours.size(); ++i) {
        for (int j = i + 1; j < colours.size(); ++j) {
            const QColor a = colours[i].second;
            const QColor b = colours[j].second;
            // Sums the differences of the three channels. #298C5C against #2673D9 gives 3 + 25 +
            // 125 = 153 and would pass, while #2F6FDE against #2673D9 gives 9 + 4 + 5 = 18 and
            // would fail.
            const int distance = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            EXPECT_GE(distance, 120) << colours[i].first.toStdString() << " and " << colours[j].first.toStdString()
                                     << " bubbles look alike";
        }
    }
}
