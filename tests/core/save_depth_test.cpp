// The deepest value content may hold goes through a checkpoint and the autosave slot and is
// read back at the next start; a content file one level deeper is refused when it loads.

#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// A chat whose first node sets "deep" to a value nested `levels` arrays deep and whose second
// node is a checkpoint. Above the value sit five levels: the file, nodes, the node, its
// effects and the effect.
QByteArray deep_chat(size_t levels) {
    const std::string value = std::string(levels, '[') + "\"x\"" + std::string(levels, ']');
    return QByteArray::fromStdString(
        R"({"nodes": {"a": {"sender": "vivav", "text": "hola", "effects": [{"action": "set_flag", "key": "deep", "value": )" +
        value + R"(}], "next": "b"}, "b": {"sender": "vivav", "text": "ok", "checkpoint": true}}})");
}

constexpr size_t LEVELS_ABOVE_VALUE = 5;
constexpr size_t DEEPEST = rec::CONTENT_MAX_DEPTH - LEVELS_ABOVE_VALUE;

json::value expected_value(size_t levels) {
    json::value v = "x";
    for (size_t i = 0; i < levels; ++i) v = json::array{std::move(v)};
    return v;
}

TEST(SaveDepth, DeepestContentValueSurvivesCheckpointSaveAndRestart) {
    TestRoots roots;
    roots.write_packaged("data/free/config/protagonists.json",
                         R"({"protagonists": {"deda": {}}, "default_protagonist": "deda"})");
    roots.write_packaged("data/free/povs/deda/chats/deep.json", deep_chat(DEEPEST));
    {
        auto engine = roots.make_engine(true);
        GameState* gs = Engine::game_state();
        gs->start();
        gs->set_variable("settings:chat_speed", "extra");  // the whole chat plays at once
        MessagingFocus::register_viewing("chats/deep");
        Engine::dialogue_manager()->start_dialogue("chats/deep");
        MessagingFocus::clear_pending();
        ASSERT_EQ(gs->get_checkpoints().size(), 1u);
        ASSERT_EQ(gs->get_variable("deep"), expected_value(DEEPEST));
        ASSERT_TRUE(gs->autosave());
    }
    auto engine = roots.make_engine(true);
    GameState* gs = Engine::game_state();
    LogCapture log;
    gs->start();
    EXPECT_FALSE(log.contains("corrupt"));
    EXPECT_FALSE(QFile::exists(GameState::save_path(0) + ".refused"));
    EXPECT_EQ(gs->get_variable("deep"), expected_value(DEEPEST));
    ASSERT_EQ(gs->get_checkpoints().size(), 1u);
    EXPECT_EQ(*rec::find(rec::object(gs->get_checkpoints()[0].get_object(), "variables"), "deep"),
              expected_value(DEEPEST));
}

TEST(SaveDepth, ContentNestedDeeperThanTheLimitIsRefusedNamingTheFile) {
    TestRoots roots;
    roots.write_packaged("data/free/config/protagonists.json",
                         R"({"protagonists": {"deda": {}}, "default_protagonist": "deda"})");
    const QString path = roots.write_packaged("data/free/povs/deda/chats/deep.json", deep_chat(DEEPEST + 1));
    auto engine = roots.make_engine();
    LogCapture log;
    EXPECT_TRUE(Engine::content_loader()->load_dialogue("chats/deep", "deda").empty());
    EXPECT_TRUE(log.contains(QStringLiteral("ContentLoader: %1 nests values deeper than 32 levels, refused").arg(path)))
        << log.texts().join('\n').toStdString();
}

}  // namespace
