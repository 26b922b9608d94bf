/*
 * Exercises the data and cheats screens by pressing their buttons, then checks game variables,
 * save files, the hint label and gallery lookups. The reset tests start from two protagonists, a
 * filled save slot and a mix of settings, story and gallery values, so that what a reset clears
 * can be told from what it leaves. A reset runs in two steps, a button press that opens a modal
 * and then an answer to it. The fake clock moved by h.advance decides when the hint text returns
 * to normal.
 */
#include "settings_fixture.h"

#include "apps/settings/data_settings_screen.h"
#include "content/gallery_content.h"
#include "core/game_state.h"
#include "engine/notification_manager.h"

#include <QFile>

#include <csignal>
#include <sys/resource.h>

namespace {

GameState* gs() { return Engine::game_state(); }

class DataReset : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Another protagonist's story and a save in slot 3 the reset must not touch.
        gs()->switch_protagonist("alba");
        // Set while alba is current, so the flag lands in her variables. Switching back to deda
        // makes deda the one the resets act on.
        gs()->set_variable("alba_flag", true);
        gs()->switch_protagonist("deda");
        gs()->save_game(2);
        // Baseline bytes for the later comparison. Slot indexes start at 0, so index 2 is slot 3
        // and index 0 is the autosave.
        slot3 = read(slot_path(2));
        gs()->set_variable("settings:fx_fade", false);
        // The cheat has to be off, because with it on is_collected("pic") would be true even after
        // the full reset.
        gs()->set_variable("settings:gallery_cheat", false);
        gs()->set_variable("story_flag", true);
        gs()->set_variable("gallery_collected:pic", true);
        gs()->record_timeline_node("chats/a", "n1", true);
        gs()->wait_for_saves();
        settle();
        click("DataBtn");
    }
    QString slot_path(int slot) const { return h.roots().user() + QStringLiteral("/saves/slot_%1.sav").arg(slot); }
    static QByteArray read(const QString& path) {
        // A file that cannot be opened reads as an empty array.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray slot3;
};

TEST_F(DataReset, BothResetsKeepSettingsAndOthersAndChooseTheGallery) {
    struct Case {
        const char* button;
        bool gallery_kept;
        const char* done;
    };
    for (const Case& c : {Case{"ResetKeepBtn", true, "settings.reset_done_keep_gallery"},
                          Case{"ResetFullBtn", false, "settings.reset_done_full"}}) {
        // The previous pass cleared the story flag, so both values are set again before each
        // button is tried.
        gs()->set_variable("story_flag", true);
        gs()->set_variable("gallery_collected:pic", true);
        click(c.button);
        // Fatal check, since the next line dereferences the modal.
        ASSERT_NE(modal(), nullptr);
        const QString message = modal()->findChild<QLabel*>("Message")->text();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Reiniciar a Deda"))) << qPrintable(message);
        answer_modal(false);
        EXPECT_EQ(gs()->get_variable("story_flag"), json::value(true)) << "cancel changes nothing";

        // The cancelled modal is spent, so a second press is needed to get one that can be
        // accepted.
        click(c.button);
        answer_modal(true);
        EXPECT_TRUE(gs()->get_variable("story_flag").is_null()) << c.button;
        EXPECT_EQ(gs()->get_variable("settings:fx_fade"), json::value(false)) << c.button;
        EXPECT_EQ(GalleryContent::is_collected("pic"), c.gallery_kept) << c.button;
        EXPECT_TRUE(gs()->get_timeline_discovered().empty()) << c.button;
        EXPECT_EQ(gs()->current_game_time, QStringLiteral("08:00"));
        // alba is not the current protagonist, so her flag is read from the full records instead
        // of through get_variable.
        const json::object& alba = rec::object(rec::object(gs()->records(), "alba"), "variables");
        EXPECT_TRUE(rec::flag(alba, "alba_flag")) << "the other protagonist keeps its story";
        EXPECT_EQ(read(slot_path(2)), slot3) << "other slots untouched";
        const QByteArray slot1 = read(slot_path(0));
        EXPECT_FALSE(slot1.contains("story_flag")) << "the autosave slot holds the new story";

        QLabel* hint = app()->findChild<QLabel*>("ProgressHint");
        EXPECT_EQ(hint->text(), QString::fromLatin1(c.done));
        // Stops 100 ms short of the limit, where the done text must still stand. The next 200 ms
        // end 100 ms past it, where the normal hint is back.
        h.advance(DataSettingsScreen::DONE_MS - 100);
        EXPECT_EQ(hint->text(), QString::fromLatin1(c.done));
        h.advance(200);
        EXPECT_EQ(hint->text(), QStringLiteral("settings.progress_hint"));
    }
}

TEST_F(DataReset, AResetThatCannotBeWrittenChangesNothingAndSaysWhy) {
    gs()->wait_for_saves();
    const QByteArray slot1 = read(slot_path(0));
    const std::string before = rec::write_compact(gs()->records());
    const auto notifications = Engine::notification_manager()->get_notifications().size();
    click("ResetFullBtn");

    struct rlimit saved_limit {};
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the reset can handle.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_limit;
    // Only the soft limit drops, to 16 bytes. The hard limit stays as it was, so the process may
    // raise the soft one again.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    answer_modal(true);
    // The limit covers the whole process, so it is lifted before the checks run. It goes before
    // the signal handler is restored, otherwise an oversized write in between could kill the test.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(rec::write_compact(gs()->records()), before);
    EXPECT_EQ(read(slot_path(0)), slot1);
    EXPECT_EQ(Engine::notification_manager()->get_notifications().size(), notifications);
    const QString hint = text("ProgressHint");
    EXPECT_TRUE(hint.startsWith(QStringLiteral("settings.reset_failed"))) << qPrintable(hint);
    // A success hint would have reverted by now, while the failure text has to stay.
    h.advance(DataSettingsScreen::DONE_MS + 100);
    EXPECT_EQ(text("ProgressHint"), hint) << "no done text and no timer";
}

TEST_F(DataReset, NoProtagonistNoConfirmation) {
    // With no current protagonist there is nobody to reset, so the press must not open a modal.
    gs()->current_protagonist_id.clear();
    click("ResetKeepBtn");
    EXPECT_EQ(modal(), nullptr);
}

class Cheats : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        click("CheatsBtn");
    }
};

TEST_F(Cheats, TheGallerySwitchMakesEverythingCollectedAndKeepsTheRecords) {
    gs()->set_variable("gallery_collected:mine", true);
    EXPECT_FALSE(GalleryContent::is_collected("other"));
    EXPECT_EQ(text("GalleryCheatBtn"), QStringLiteral("Gallery: show all (QA)"));
    click("GalleryCheatBtn");
    EXPECT_EQ(gs()->get_variable("settings:gallery_cheat"), json::value(true));
    EXPECT_EQ(text("GalleryCheatBtn"), QStringLiteral("Gallery: show all (QA) ✓"));
    EXPECT_TRUE(GalleryContent::is_collected("other"));
    // An empty id is not collected even while the switch is on.
    EXPECT_FALSE(GalleryContent::is_collected(""));
    click("GalleryCheatBtn");
    // Turning the switch off falls back to the records: "mine" has one and "other" does not.
    EXPECT_FALSE(GalleryContent::is_collected("other"));
    EXPECT_TRUE(GalleryContent::is_collected("mine"));
}

}  // namespace
