/*
 * Drives the save screen by mouse clicks and checks the outcome both in the labels and buttons
 * shown and in the slot files on disk. Each test starts with the saves folder removed, autosave
 * off and the screen already open. Slot files come either from the save buttons or from raw text
 * written by the test; after a raw write the screen has to be rebuilt before its labels are read.
 * Overwriting, loading and deleting go through a confirmation, and the tests answer it both ways
 * to show that cancel changes nothing.
 */
#include "settings_fixture.h"

#include "apps/settings/save_load_screen.h"
#include "core/game_state.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

namespace {

class SaveSlots : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Has to happen before the click below, because the tests expect empty slots as soon as
        // the screen is shown.
        QDir(saves()).removeRecursively();
        gs()->autosave_enabled = false;  // the slots hold only what the tests write
        click("SaveLoadBtn");
    }
    static GameState* gs() { return Engine::game_state(); }
    QString saves() const { return h.roots().user() + QStringLiteral("/saves"); }
    // Slots are numbered from 1 on screen but from 0 on disk: shown 2 is slot_1.sav.
    QString slot_path(int shown) const { return saves() + QStringLiteral("/slot_%1.sav").arg(shown - 1); }
    // A missing file and an empty one both give an empty array, so the delete test asks
    // QFile::exists instead.
    QByteArray bytes(int shown) const {
        QFile f(slot_path(shown));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Creates the folder that SetUp removed. Opening for writing truncates, so a short text leaves
    // no tail of a longer one written before it.
    void write_slot(int shown, const QByteArray& text) const {
        QDir().mkpath(saves());
        QFile f(slot_path(shown));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Needed after files change without the screen's doing: the refresh reads them again, and
    // settling lets replaced widgets go before the next lookup by name.
    void rebuild() {
        app()->findChild<SaveLoadScreen*>()->_refresh();
        settle();
    }
    // Unlike find(), this records no failure when nothing visible matches, so tests can use it to
    // assert that a button is absent.
    bool has(const QString& name) const {
        for (QWidget* w : app()->findChildren<QWidget*>(name)) {
            if (w->isVisible()) return true;
        }
        return false;
    }
    bool notice_shown() const {
        auto* notice = h.shell()->findChild<QWidget*>(QStringLiteral("SaveFailedNotice"));
        return notice && notice->isVisible();
    }
    QString item_text(int shown, const QString& part) const {
        QWidget* item = find(QStringLiteral("Slot_%1").arg(shown));
        auto* l = item ? item->findChild<QLabel*>(part) : nullptr;
        return l ? l->text() : QStringLiteral("<none>");
    }
};

TEST_F(SaveSlots, WithoutFilesThreeEmptySlotsOfferOnlySave) {
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(item_text(n, "SlotTitle"), QStringLiteral("Ranura %1").arg(n));
        EXPECT_EQ(item_text(n, "SlotEmpty"), QStringLiteral("Vacía"));
        EXPECT_TRUE(has(QStringLiteral("SlotSave_%1").arg(n)));
        EXPECT_FALSE(has(QStringLiteral("SlotLoad_%1").arg(n)));
        EXPECT_FALSE(has(QStringLiteral("SlotDelete_%1").arg(n)));
    }
    EXPECT_TRUE(has("HelpLabel"));
}

TEST_F(SaveSlots, SaveIntoAnEmptySlotAtOnceAndOverwriteOnlyAfterConfirming) {
    click("SlotSave_2");
    EXPECT_EQ(modal(), nullptr) << "an empty slot needs no confirmation";
    ASSERT_FALSE(bytes(2).isEmpty());
    EXPECT_EQ(item_text(2, "SlotName"), QStringLiteral("· Deda"));
    EXPECT_TRUE(has("SlotLoad_2"));
    EXPECT_TRUE(has("SlotDelete_2"));

    const QByteArray first = bytes(2);
    // Changes the state so that a second save must differ from the first; otherwise equal bytes
    // would not prove that cancel left the file alone.
    gs()->set_variable("later", true);
    click("SlotSave_2");
    ASSERT_NE(modal(), nullptr);
    answer_modal(false);
    EXPECT_EQ(bytes(2), first) << "cancel leaves the bytes";
    EXPECT_EQ(modal(), nullptr);
    click("SlotSave_2");
    answer_modal(true);
    EXPECT_NE(bytes(2), first);
    EXPECT_TRUE(bytes(2).contains("later"));
}

TEST_F(SaveSlots, LoadAfterConfirmingReturnsToMainWithTheSavedProtagonist) {
    gs()->set_variable("mark", "deda's");
    click("SlotSave_3");
    // Moves the live state away from the saved one, so the protagonist id tells whether the load
    // took place.
    gs()->switch_protagonist("alba");
    settle();
    rebuild();

    click("SlotLoad_3");
    answer_modal(false);
    EXPECT_EQ(gs()->current_protagonist_id, QStringLiteral("alba")) << "cancel loads nothing";
    EXPECT_EQ(app()->current_view(), SettingsApp::View::SAVE_LOAD);

    click("SlotLoad_3");
    answer_modal(true);
    EXPECT_EQ(gs()->current_protagonist_id, QStringLiteral("deda"));
    EXPECT_EQ(rec::text_of(gs()->get_variable("mark")), QStringLiteral("deda's"));
    EXPECT_EQ(app()->current_view(), SettingsApp::View::MAIN);
    EXPECT_EQ(modal(), nullptr);
}

TEST_F(SaveSlots, ARefusedLoadStaysWithoutAWord) {
    // The file parses and the slot offers a load button, yet the load itself is refused after the
    // player confirms.
    write_slot(2, R"({"meta": {"version": "9.9.9", "protagonist_id": "alba"}, "data": {"alba": {}}})");
    rebuild();
    EXPECT_EQ(item_text(2, "SlotVersion"), QStringLiteral("v9.9.9"));
    // Comparing the whole records as text also catches a load that was applied only in part.
    const std::string before = rec::write_compact(gs()->records());
    click("SlotLoad_2");
    answer_modal(true);
    EXPECT_EQ(app()->current_view(), SettingsApp::View::SAVE_LOAD);
    EXPECT_EQ(rec::write_compact(gs()->records()), before);
    EXPECT_EQ(gs()->current_protagonist_id, QStringLiteral("deda"));
    EXPECT_EQ(modal(), nullptr);
}

TEST_F(SaveSlots, DeleteAfterConfirming) {
    click("SlotSave_1");
    const QByteArray saved = bytes(1);
    click("SlotDelete_1");
    answer_modal(false);
    EXPECT_EQ(bytes(1), saved);
    click("SlotDelete_1");
    answer_modal(true);
    EXPECT_FALSE(QFile::exists(slot_path(1)));
    EXPECT_EQ(item_text(1, "SlotEmpty"), QStringLiteral("Vacía"));
}

TEST_F(SaveSlots, HeadersShowWhatTheMetaRecordHolds) {
    struct Case {
        const char* what;
        QByteArray file;
        QString name, date, version;  // "<none>" when the label is absent
    };
    // Missing date parts count as 0 and huge ones are clamped: year 1e308 and minute -1e300 with
    // no month, day or hour give "99999-00-00 00:-99999". The name falls back from display name to
    // id, a number is shown as text (7 gives "7"), and a record as id gives no name. A missing or
    // list version shows "v?", while a file with no meta at all shows "vlegacy".
    const QList<Case> cases = {
        {"a save of this game",
         R"({"meta": {"version": "0.2.0", "timestamp": {"year": 2024, "month": 3, "day": 7, "hour": 9, "minute": 5},
             "slot": 1, "protagonist_id": "alba"}, "data": {}})",
         "· Alba", "2024-03-07 09:05", "v0.2.0"},
        {"legacy file without meta", R"({"deda": {}})", "· ", "<none>", "vlegacy"},
        {"protagonist without display name", R"({"meta": {"protagonist_id": "nameless", "version": "0.2.0"}})",
         "· nameless", "<none>", "v0.2.0"},
        {"unknown protagonist and no version", R"({"meta": {"protagonist_id": "ghost"}})", "· ghost", "<none>", "v?"},
        {"timestamp not a record", R"({"meta": {"timestamp": "yesterday", "version": "0.2.0"}})", "· ", "<none>", "v0.2.0"},
        {"missing and huge parts", R"({"meta": {"timestamp": {"year": 1e308, "minute": -1e300}, "version": 2}})", "· ",
         "99999-00-00 00:-99999", "v2"},
        {"non-text protagonist id", R"({"meta": {"protagonist_id": {"x": 1}, "version": ["a"]}})", "· ", "<none>", "v?"},
        {"numeric protagonist id", R"({"meta": {"protagonist_id": 7, "version": "0.2.0"}})", "· 7", "<none>", "v0.2.0"},
    };
    for (const Case& c : cases) {
        write_slot(2, c.file);
        rebuild();
        EXPECT_EQ(item_text(2, "SlotName"), c.name) << c.what;
        EXPECT_EQ(item_text(2, "SlotDate"), c.date) << c.what;
        EXPECT_EQ(item_text(2, "SlotVersion"), c.version) << c.what;
        // Any JSON object is enough for a slot to count as filled, even one without meta.
        EXPECT_TRUE(has("SlotLoad_2")) << c.what;
    }
}

TEST_F(SaveSlots, UnreadableFilesShowAsEmptyAndSaveOverThemWithoutAsking) {
    // Nothing here is a JSON object: no text, broken text, a list and a bare string. Each round
    // puts its bad file over the good save left by the round before.
    for (const QByteArray& file : {QByteArray(), QByteArray("not json {"), QByteArray("[1, 2]"), QByteArray("\"text\"")}) {
        write_slot(3, file);
        rebuild();
        EXPECT_EQ(item_text(3, "SlotEmpty"), QStringLiteral("Vacía")) << file.constData();
        EXPECT_FALSE(has("SlotLoad_3"));
        click("SlotSave_3");
        EXPECT_EQ(modal(), nullptr) << file.constData();
        EXPECT_TRUE(bytes(3).contains("\"meta\""));
    }
}

TEST_F(SaveSlots, AFailedSaveKeepsTheSlotAndSaysWhy) {
    click("SlotSave_2");
    const QByteArray old = bytes(2);
    gs()->set_variable("big", json::string(64 * 1024, 'x'));

    // Files may not grow past the old slot's size: the larger slot cannot be written.
    struct rlimit saved_limit {};
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write return an error instead, so this must be set before the limit is lowered.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_limit;
    // Only the soft limit drops, so the process may raise it again afterwards. The old size plus
    // 16 bytes leaves no room for the 64 KiB variable.
    small.rlim_cur = rlim_t(old.size() + 16);
    setrlimit(RLIMIT_FSIZE, &small);
    click("SlotSave_2");
    answer_modal(true);
    // The limit holds for the whole process, so it is lifted before the checks run, and before the
    // signal gets its old handling back.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(bytes(2), old);
    EXPECT_TRUE(has("SlotLoad_2")) << "the slot shows as before";
    EXPECT_TRUE(notice_shown()) << "the shell tells the player";

    // A save that works ends the failure; a folder that cannot be made fails the same way.
    click("SlotSave_1");
    EXPECT_FALSE(notice_shown());
    // The folder has to go first, because a plain file cannot take the name while it exists. With
    // that file in place the folder cannot be created again.
    QDir(saves()).removeRecursively();
    h.roots().write_user("saves", "a file in the way");
    click("SlotSave_1");
    EXPECT_TRUE(notice_shown());
    QFile::remove(saves());
}

}  // namespace
