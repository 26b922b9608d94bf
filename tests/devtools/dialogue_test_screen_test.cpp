/*
 * Plays a fixture dialogue through the developer test screen and compares the lines it writes, one
 * per event, with the expected log. The screen hands its lines to a callback that collects them in
 * the fixture. A test clicks a button, runs the clock until the dialogue waits or ends, then takes
 * the lines written since the last look. The choice buttons are checked separately, because they
 * show some options differently from the log.
 */
#include "core/dialogue_manager.h"
#include "engine/engine.h"
#include "devtools/dialogue_test_screen.h"
#include "platform/clock.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

class DialogueTestScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The content must be in place before the engine is made and started on it.
        roots.copy_fixture(QStringLiteral("dialogue_test"));
        engine = roots.make_engine();
        engine->start();
        screen = std::make_unique<DialogueTestScreen>([this](const QString& line) { lines << line; });
        screen->resize(420, 320);
        screen->show();
    }
    // Lets the runner play until it waits for the player (or the dialogue ends).
    static void play() {
        // 200 steps of 100 ms are 20 seconds of engine clock, which has to cover the longest
        // stretch between two choices. Running on while a choice is waiting does no harm to the
        // tests, as only a click moves the dialogue on.
        for (int i = 0; i < 200; ++i) Engine::clock()->advance(100);
    }
    // The lines written since the last call.
    QStringList take() {
        // Emptying the list means that each comparison covers one stretch of the dialogue; a
        // forgotten call would leave old lines in the next one.
        QStringList out = lines;
        lines.clear();
        return out;
    }
    QStringList choice_texts() const {
        QStringList out;
        // Marks disabled options in the text, so one list comparison covers order, label and
        // state.
        for (QPushButton* b : screen->choice_buttons()) out << b->text() + (b->isEnabled() ? "" : " (disabled)");
        return out;
    }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<DialogueTestScreen> screen;
    QStringList lines;
};

TEST_F(DialogueTestScreenTest, PlaysTheDialogueAndWritesEveryEvent) {
    QTest::mouseClick(screen->start_button(), Qt::LeftButton);
    play();
    EXPECT_EQ(take(), QStringList({
                          "[DIALOGUE STARTED] chats/vivav_intro",
                          "[MSG] vivav: Hola",
                          "[MSG] vivav: Mira",
                          "  media: assets/free/media/foto.png",
                          "[CHOICE]",
                          "  0: Uno  → fin",
                          "  1: Dos  → otra",
                          "  2: Tres  → fin",
                      }));
    EXPECT_EQ(choice_texts(), QStringList({"Uno", "Dos", "Tres"}));

    // The second option: the old buttons go, and the next choice (offered at once) stays.
    QTest::mouseClick(screen->choice_buttons().at(1), Qt::LeftButton);
    play();
    EXPECT_EQ(take(), QStringList({"[CHOICE]", "  0: Sigo  → estado", "  1:   → estado", "  2: Cerrada  → fin"}));
    // The option with no text gets a button label made from its index, "Option 1", while its log
    // line leaves the text empty. The locked option still has a button but cannot be pressed.
    EXPECT_EQ(choice_texts(), QStringList({"Sigo", "Option 1", "Cerrada (disabled)"}));

    QTest::mouseClick(screen->choice_buttons().at(0), Qt::LeftButton);
    play();
    EXPECT_TRUE(screen->choice_buttons().isEmpty());
    EXPECT_EQ(take(), QStringList({
                          "[STATUS] Vecina | Simpática",
                          "  trust: 3%",
                          "[TIME JUMP] 12 hours passed!",
                          "[MSG] vivav: Buenas noches",
                          "[EVENT] unlock_app → zizodu",
                          "[DIALOGUE ENDED] chats/vivav_intro",
                      }));

    QTest::mouseClick(screen->checkpoints_button(), Qt::LeftButton);
    EXPECT_EQ(take(), QStringList({"[CHECKPOINTS] (0)"}));
}

TEST_F(DialogueTestScreenTest, SkipModeMarksEveryMessage) {
    EXPECT_EQ(screen->skip_button()->text(), QStringLiteral("Skip: OFF"));
    // Skip mode is switched on before the start, so that the first message already carries the
    // mark. The flag lives in the dialogue manager, and the test checks it there as well as on the
    // button.
    QTest::mouseClick(screen->skip_button(), Qt::LeftButton);
    EXPECT_EQ(screen->skip_button()->text(), QStringLiteral("Skip: ON"));
    EXPECT_TRUE(Engine::dialogue_manager()->skip_mode);
    QTest::mouseClick(screen->start_button(), Qt::LeftButton);
    play();
    const QStringList written = take();
    EXPECT_TRUE(written.contains(QStringLiteral("[MSG] ⏩ vivav: Hola"))) << written.join('\n').toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("[MSG] ⏩ vivav: Mira")));
    QTest::mouseClick(screen->skip_button(), Qt::LeftButton);
    EXPECT_FALSE(Engine::dialogue_manager()->skip_mode);
}

}  // namespace
