/*
 * Drives the debug overlay as a user would, through key presses and clicks, and checks the effect
 * on the game state, the device mode and the overlay's own widgets. The fixture writes a small
 * content set, starts an engine on it and puts the overlay on a shown window. Changes made through
 * GameState reach the overlay's texts only after a clock frame, so those tests call frame() before
 * reading; a click on the overlay's own buttons shows without one. Widgets without an accessor are
 * found by object name, so renaming them breaks the tests.
 */
#include "engine/engine.h"
#include "core/game_state.h"
#include "devtools/debug_overlay.h"
#include "platform/clock.h"
#include "platform/runtime_device_mode.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Stands in for the shell and notes the requests in the order they arrive, so a test can check the
// sequence and not just that the calls happened.
class FakeShell : public DebugShellServices {
public:
    void refresh_device_mode() override { calls << QStringLiteral("device_mode"); }
    void refresh_platform_layout() override { calls << QStringLiteral("platform_layout"); }
    void refresh_platform_ui() override { calls << QStringLiteral("platform_ui"); }
    QStringList calls;
};

class DebugOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The content has to be on disk before make_engine() and start(). The three apps differ on
        // purpose: messaging is in the protagonist's list, zizodu has its own unlock_flag, and spy
        // has neither.
        roots.write_packaged("data/free/config/protagonists.json", R"({
            "default_protagonist": "deda",
            "protagonists": {"deda": {"initial_apps_unlocked": ["messaging", "settings"]}}})");
        roots.write_packaged("data/free/config/home_apps.json", R"({"apps": [
            {"id": "messaging", "label_key": "app.messaging"},
            {"id": "zizodu", "label_key": "app.zizodu", "unlock_flag": "zizodu_open"},
            {"id": "spy"}]})");
        roots.write_packaged("data/free/characters/vivav.json", R"({"id": "vivav"})");
        roots.write_packaged("data/free/characters/zozeda.json", R"({"id": "zozeda"})");
        roots.write_packaged("data/free/povs/deda/forums/forums.json",
                             R"({"boards": [{"id": "general"}, {"id": "fotos"}]})");
        engine = roots.make_engine();
        engine->start();
        window.resize(360, 640);
        window.show();
        overlay = new DebugOverlay(&shell, &window);
    }
    GameState* gs() { return Engine::game_state(); }
    // Moves the engine clock on by one frame, which lets an open overlay catch up with changes
    // made directly on the game state.
    static void frame() { Engine::clock()->advance(Clock::FRAME_MS); }
    // The Apps tab's row for a story variable, and its parts.
    QWidget* row(const QString& flag) const { return overlay->apps_list()->findChild<QWidget*>("Row_" + flag); }
    // The row must exist, since the result of row() is used without a check. Rows are found by the
    // flag they control, not by the app's id: zizodu is under "zizodu_open".
    QString status(const QString& flag) const { return row(flag)->findChild<QLabel*>("Status")->text(); }
    // "-" stands for a row with no hint label at all, which keeps it apart from a label whose text
    // is empty.
    QString hint(const QString& flag) const {
        QLabel* h = row(flag)->findChild<QLabel*>("Hint");
        return h ? h->text() : QStringLiteral("-");
    }
    QPushButton* lock_button(const QString& flag) const { return row(flag)->findChild<QPushButton*>("LockBtn"); }

    // Members are destroyed in reverse order, so the window goes while the engine and its content
    // folders still exist.
    TestRoots roots;
    std::unique_ptr<Engine> engine;
    QWidget window;
    FakeShell shell;
    DebugOverlay* overlay = nullptr;
};

TEST_F(DebugOverlayTest, F12BackquoteAndCloseToggleIt) {
    EXPECT_FALSE(overlay->is_open());
    QTest::keyClick(&window, Qt::Key_F12);
    EXPECT_TRUE(overlay->is_open());
    QTest::keyClick(&window, Qt::Key_F12);
    EXPECT_FALSE(overlay->is_open());
    QTest::keyClick(&window, Qt::Key_QuoteLeft);
    EXPECT_TRUE(overlay->is_open());
    // A backquote typed into one of its own fields toggles it too, and is not typed.
    overlay->tabs()->setCurrentIndex(1);
    overlay->inject_key()->setFocus();
    // Sent to the field and not to the window, so the overlay has to catch the key before the line
    // edit inserts it.
    QTest::keyClick(overlay->inject_key(), Qt::Key_QuoteLeft);
    EXPECT_FALSE(overlay->is_open());
    EXPECT_TRUE(overlay->inject_key()->text().isEmpty());
    // The backquote has just closed the overlay, so it is opened again to give the close button
    // something to close.
    overlay->toggle();
    QTest::mouseClick(overlay->findChild<QPushButton*>("CloseBtn"), Qt::LeftButton);
    EXPECT_FALSE(overlay->is_open());
}

TEST_F(DebugOverlayTest, InjectTypesTheValueAsWritten) {
    struct Case {
        const char* typed;
        json::value stored;
    };
    // Whole numbers become int64, plain decimals become doubles and only lower-case true and false
    // become booleans. Everything else stays text: 99999999999999999999 does not fit int64 and is
    // not turned into a double, and "inf", "nan" and "1e5" are kept as typed although common
    // number parsers accept them.
    const Case cases[] = {
        {"3", json::value(std::int64_t(3))},
        {"-7", json::value(std::int64_t(-7))},
        {"+2", json::value(std::int64_t(2))},
        {"3.5", json::value(3.5)},
        {".5", json::value(0.5)},
        {"true", json::value(true)},
        {"false", json::value(false)},
        {"True", json::value("True")},
        {"", json::value("")},
        {"hola mundo", json::value("hola mundo")},
        {"99999999999999999999", json::value("99999999999999999999")},
        {"inf", json::value("inf")},
        {"nan", json::value("nan")},
        {"1e5", json::value("1e5")},
    };
    overlay->toggle();
    overlay->tabs()->setCurrentIndex(1);
    for (const Case& c : cases) {
        // The spaces around the key must be dropped, since the value is read back under "probe".
        // Every row overwrites the same variable, so the kind of the stored value has to change
        // along with it.
        overlay->inject_key()->setText(QStringLiteral("  probe  "));
        overlay->inject_value()->setText(QString::fromUtf8(c.typed));
        QTest::mouseClick(overlay->inject_button(), Qt::LeftButton);
        const json::value got = gs()->get_variable(QStringLiteral("probe"));
        EXPECT_EQ(got, c.stored) << c.typed << " stored as " << rec::write_compact(got);
    }
    // An empty key writes nothing.
    overlay->inject_key()->setText(QStringLiteral("   "));
    overlay->inject_value()->setText(QStringLiteral("1"));
    QObject counter;
    int writes = 0;
    // Connected after the loop, so only writes caused by the empty key are counted. counter is the
    // context object: when it is destroyed at the end of the test, the connection and its
    // reference to writes go too.
    QObject::connect(gs(), &GameState::state_changed, &counter, [&writes] { ++writes; });
    QTest::mouseClick(overlay->inject_button(), Qt::LeftButton);
    EXPECT_EQ(writes, 0);
}

TEST_F(DebugOverlayTest, StateShowsTheRecordInOrderAndRebuildsOnlyWhileVisible) {
    // Set in reverse alphabetical order, so a sorted listing would put alfa first and fail the
    // check below.
    gs()->set_variable(QStringLiteral("zeta"), 1);
    gs()->set_variable(QStringLiteral("alfa"), json::value("x"));
    overlay->toggle();
    const QStringList lines = overlay->state_view()->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Variables (")));
    const int zeta = int(lines.indexOf(QStringLiteral("  zeta = 1")));
    const int alfa = int(lines.indexOf(QStringLiteral("  alfa = x")));
    EXPECT_GE(zeta, 1);
    EXPECT_GT(alfa, zeta);  // record order, not sorted
    EXPECT_TRUE(lines.contains(QStringLiteral("Checkpoints (0):")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Offsets:")));

    gs()->set_global_offset(QStringLiteral("zizodu"), 4);
    frame();
    EXPECT_TRUE(overlay->state_view()->toPlainText().contains(QStringLiteral("Offsets:\n  zizodu: 4")));

    overlay->toggle();
    // A hidden overlay must keep this text through a change and a frame. Opening it again then has
    // to rebuild at once, since no frame runs between toggle() and the last check.
    const QString hidden_text = overlay->state_view()->toPlainText();
    gs()->set_variable(QStringLiteral("later"), 2);
    frame();
    EXPECT_EQ(overlay->state_view()->toPlainText(), hidden_text);
    overlay->toggle();
    EXPECT_TRUE(overlay->state_view()->toPlainText().contains(QStringLiteral("  later = 2")));
}

TEST_F(DebugOverlayTest, StateWithoutAProtagonistSaysSo) {
    // The id is cleared directly on the state, which leaves get_current_data() empty, and this
    // happens before opening because opening builds the text.
    gs()->current_protagonist_id.clear();
    overlay->toggle();
    ASSERT_TRUE(gs()->get_current_data().empty());
    EXPECT_EQ(overlay->state_view()->toPlainText(), QStringLiteral("No hay protagonista activo"));
}

TEST_F(DebugOverlayTest, AppsRowsLockAndUnlockTheirFlags) {
    overlay->toggle();
    // An app with its own flag: no hint; its Lock writes false.
    gs()->set_variable(QStringLiteral("zizodu_open"), true);
    frame();
    EXPECT_EQ(status("zizodu_open"), QStringLiteral("✓"));
    EXPECT_EQ(hint("zizodu_open"), QStringLiteral("-"));
    QTest::mouseClick(lock_button("zizodu_open"), Qt::LeftButton);
    EXPECT_EQ(gs()->get_variable(QStringLiteral("zizodu_open")), json::value(false));
    // No frame() after the click: the row has to show the new state right away, with its button
    // now offering the opposite action.
    EXPECT_EQ(status("zizodu_open"), QStringLiteral("🔒"));
    EXPECT_EQ(lock_button("zizodu_open")->text(), QStringLiteral("Unlock"));

    // An app the protagonist's list allows: locked with the hint "POV" until app_unlocked: is set.
    gs()->set_variable(QStringLiteral("app_unlocked:messaging"), false);
    frame();
    EXPECT_EQ(status("app_unlocked:messaging"), QStringLiteral("🔒"));
    EXPECT_EQ(hint("app_unlocked:messaging"), QStringLiteral("POV"));
    // spy is not in initial_apps_unlocked, hence "no POV". It also has no unlock_flag, so its row
    // is keyed by app_unlocked: and its id.
    EXPECT_EQ(hint("app_unlocked:spy"), QStringLiteral("no POV"));
    QTest::mouseClick(lock_button("app_unlocked:messaging"), Qt::LeftButton);
    EXPECT_EQ(gs()->get_variable(QStringLiteral("app_unlocked:messaging")), json::value(true));
    EXPECT_EQ(status("app_unlocked:messaging"), QStringLiteral("✓"));

    // Boards of the protagonist's forum file and every character, in order.
    ASSERT_TRUE(row("forum_board_unlocked:general"));
    ASSERT_TRUE(row("forum_board_unlocked:fotos"));
    ASSERT_TRUE(row("relation_unlocked:vivav"));
    QTest::mouseClick(lock_button("relation_unlocked:zozeda"), Qt::LeftButton);
    EXPECT_EQ(gs()->get_variable(QStringLiteral("relation_unlocked:zozeda")), json::value(true));
    const QList<QLabel*> labels = overlay->apps_list()->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* l : labels) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Apps — POV: deda (visible en home)")));
    // The order is that of the forum file; sorted by name, fotos would come first.
    EXPECT_LT(texts.indexOf(QStringLiteral("  general")), texts.indexOf(QStringLiteral("  fotos")));
}

TEST_F(DebugOverlayTest, TriggersSetTheirVariablesAndNothingElse) {
    overlay->toggle();
    overlay->tabs()->setCurrentIndex(3);
    struct Case {
        const char* type;
        const char* target;
        const char* key;
    };
    // The variable is a prefix for the type plus the target. Spaces around the target are dropped,
    // as with "  zozeda ", and an empty target falls back to "test".
    const Case cases[] = {
        {"unlock_forum", "hilo_1", "forum_unlocked:hilo_1"},
        {"unlock_forum_board", "general", "forum_board_unlocked:general"},
        {"unlock_social", "vivav", "social_unlocked:vivav"},
        {"unlock_app", "", "app_unlocked:test"},
        {"unlock_relation", "  zozeda ", "relation_unlocked:zozeda"},
    };
    for (const Case& c : cases) {
        overlay->trigger_target()->setText(QString::fromUtf8(c.target));
        // The buttons are named after their trigger type, so a type is fired by building the name,
        // such as Fire_unlock_app.
        QTest::mouseClick(overlay->findChild<QPushButton*>(QStringLiteral("Fire_%1").arg(c.type)), Qt::LeftButton);
        EXPECT_EQ(gs()->get_variable(QString::fromUtf8(c.key)), json::value(true)) << c.type;
        // Firing empties the target field, so a second click does not reuse the old target.
        EXPECT_TRUE(overlay->trigger_target()->text().isEmpty());
    }
    // Unknown dialogue and scene ids do nothing beyond the loader's own warnings.
    LogCapture logs;
    overlay->trigger_target()->setText(QStringLiteral("chats/nada"));
    QTest::mouseClick(overlay->findChild<QPushButton*>("Fire_unlock_dialogue"), Qt::LeftButton);
    overlay->trigger_target()->setText(QStringLiteral("escena_nada"));
    QTest::mouseClick(overlay->findChild<QPushButton*>("Fire_play_vn"), Qt::LeftButton);
    // The false default makes a variable that was never written count as locked.
    EXPECT_FALSE(rec::truthy(gs()->get_variable(QStringLiteral("dialogue_unlocked:chats/nada"), false)));
    // The five types in the table and the two fired just above add up to 7, so a new type fails
    // here until this test is extended.
    EXPECT_EQ(DebugOverlay::TRIGGER_TYPES().size(), 7);
}

TEST_F(DebugOverlayTest, PlatformRowSwitchesTheDeviceModeAndAsksTheShellToRelayOut) {
    RuntimeDeviceMode* mode = Engine::device_mode();
    // Fixes the starting mode, so the labels below do not depend on the machine that runs the
    // test.
    mode->set_override(RuntimeDeviceMode::DESKTOP);
    overlay->toggle();
    EXPECT_EQ(overlay->platform_label()->text(), QStringLiteral("Plataforma: Desktop"));
    EXPECT_EQ(overlay->platform_button()->text(), QStringLiteral("Simular Android"));
    QTest::mouseClick(overlay->platform_button(), Qt::LeftButton);
    EXPECT_TRUE(mode->is_android_mode());
    // The list comparison includes order: device mode first, then layout, then the interface.
    EXPECT_EQ(shell.calls, QStringList({"device_mode", "platform_layout", "platform_ui"}));
    EXPECT_EQ(overlay->platform_label()->text(), QStringLiteral("Plataforma: Android"));
    EXPECT_EQ(overlay->platform_button()->text(), QStringLiteral("Simular Desktop"));
    QTest::mouseClick(overlay->platform_button(), Qt::LeftButton);
    EXPECT_FALSE(mode->is_android_mode());
}

}  // namespace
