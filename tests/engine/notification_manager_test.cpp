/*
 * Drives the notification list of a started engine and checks the records, sounds, signals and
 * files that come out. Records enter through the adders, through the runner's message and
 * missed-call signals, or from the schedule when game time reaches them; they leave through
 * dismissals, clears, resets and loads. An app and item id decide whether a call refreshes a
 * record or adds one, and one counter numbers notifications and scheduled records alike. Texts
 * follow the language, while files are kept per protagonist and tied to the story's reset count.
 */
#include "story_engine_fixture.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

class NotificationManagerTest : public StoryEngineTest {
protected:
    // Spells the path out instead of asking NotificationManager::file_path(), so the file's place
    // and name are checked as well.
    QString notif_file(const QString& protagonist) const { return roots.user() + "/saves/notif_" + protagonist + ".json"; }

    json::object read_file(const QString& path) const {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return rec::parse_object(f.readAll().toStdString());
    }

    QString soft() const { return roots.packaged() + "/" + SoundManager::SOFT_SOUND; }
    QString alert() const { return roots.packaged() + "/" + SoundManager::ALERT_SOUND; }
};

// Keeps the object's own order, so comparing with a list checks the order of the fields as well as
// their names.
QStringList keys_of(const json::object& o) {
    QStringList out;
    for (const auto& kv : o) out << rec::qs(kv.key());
    return out;
}

}  // namespace

TEST_F(NotificationManagerTest, NewRecordThenRefreshInPlaceSilently) {
    pass_start_gap();
    auto added = record(nm, &NotificationManager::notification_added);
    nm->add_notification("messaging", "  chats/a ", "vivav", "Vivav", "Hola");

    ASSERT_EQ(nm->get_total_count(), 1);
    const json::object first = nm->get_notifications().front();
    EXPECT_EQ(keys_of(first), (QStringList{"id", "app_id", "dialogue_id", "character_id", "title", "body", "timestamp"}));
    EXPECT_EQ(rec::text(first, "id"), "notif_1");
    EXPECT_EQ(rec::raw_text(first, "dialogue_id"), "chats/a");  // stored trimmed, as it is looked up
    EXPECT_EQ(rec::text(first, "timestamp"), "08:00");
    ASSERT_EQ(added->size(), 1);
    EXPECT_EQ(rec::text(std::get<0>((*added)[0]), "id"), "notif_1");
    ASSERT_EQ(audio->one_shots.size(), 1);
    EXPECT_EQ(audio->one_shots[0].path, soft());
    EXPECT_EQ(audio->one_shots[0].volume_db, SoundManager::NORMAL_VOLUME_DB);

    // The same app and item, however it is padded: texts, second id and time change in place.
    pass_sound_gap();
    gs->set_game_time("08:30");
    nm->add_notification("messaging", "chats/a  ", "zozeda", "Zozeda", "¿Sigues ahí?");
    ASSERT_EQ(nm->get_total_count(), 1);
    const json::object refreshed = nm->get_notifications().front();
    EXPECT_EQ(rec::text(refreshed, "id"), "notif_1");
    EXPECT_EQ(rec::text(refreshed, "character_id"), "zozeda");
    EXPECT_EQ(rec::text(refreshed, "title"), "Zozeda");
    EXPECT_EQ(rec::text(refreshed, "body"), "¿Sigues ahí?");
    EXPECT_EQ(rec::text(refreshed, "timestamp"), "08:30");
    // Both counts are still those of the first call: a refresh emits no notification_added and
    // plays nothing, even with the sound gap passed.
    EXPECT_EQ(added->size(), 1);
    EXPECT_EQ(audio->one_shots.size(), 1);

    // Another app with the same item id, and blank item ids, make records of their own.
    nm->add_notification("email", "chats/a", "", "Asunto", "");
    nm->add_notification("messaging", "  ", "vivav", "Vivav", "uno");
    nm->add_notification("messaging", "", "vivav", "Vivav", "dos");
    EXPECT_EQ(nm->get_total_count(), 4);
    // Five calls, four numbers: the refresh kept notif_1 and used none up. The two blank ids are
    // not matched with each other, so "uno" and "dos" stay apart.
    EXPECT_EQ(field_of(nm->get_notifications(), "id"), (QStringList{"notif_1", "notif_2", "notif_3", "notif_4"}));
    EXPECT_EQ(nm->get_count_for_app("messaging"), 3);
    EXPECT_EQ(nm->get_count_for_app("zizodu"), 0);
}

TEST_F(NotificationManagerTest, TypedAddersAndRetitlingOnLanguageChange) {
    nm->add_email_notification("mail_1", "Asunto", "Vista previa", "jefa");
    nm->add_zizodu_notification(" post_1 ", "vivav_rerera", "Vivav", "Foto nueva");
    nm->add_zivedi_notification("thread_1", "barrio", "ana", "Tablón", "Primer mensaje");
    nm->add_notification("messaging", "chats/a", "vivav", "Vivav", "Hola");

    const auto records = nm->get_notifications();
    ASSERT_EQ(records.size(), 4);
    // Forum notifications go under the app id forums, and their second id is the board barrio, not
    // the author ana.
    EXPECT_EQ(field_of(records, "app_id"), (QStringList{"email", "zizodu", "forums", "messaging"}));
    EXPECT_EQ(field_of(records, "character_id"), (QStringList{"jefa", "vivav_rerera", "barrio", "vivav"}));
    EXPECT_EQ(field_of(records, "title"), (QStringList{"Asunto", "Vivav ha publicado", "ana en Tablón", "Vivav"}));
    // The name, and for forums the board and author, are kept beside the finished title, because
    // "Vivav ha publicado" alone could not be turned into "Vivav posted".
    EXPECT_EQ(rec::text(records[1], "_source_title"), "Vivav");
    EXPECT_EQ(rec::write_compact(records[2].at("_source")), R"({"board":"Tablón","author":"ana","type":"forums"})");

    auto updated = record(nm, &NotificationManager::notifications_updated);
    i18n->set_language("en");
    EXPECT_EQ(field_of(nm->get_notifications(), "title"), (QStringList{"Asunto", "Vivav posted", "ana in Tablón", "Vivav"}));
    EXPECT_EQ(updated->size(), 1);

    // Nothing to re-title: no event.
    nm->clear_for_app("zizodu");
    nm->clear_for_app("forums");
    // Only the email and the chat record are left, whose titles are plain text, so the count stays
    // at 1. It also shows that clear_for_app() does not emit this signal.
    i18n->set_language("es");
    EXPECT_EQ(updated->size(), 1);
}

TEST_F(NotificationManagerTest, ChatMessagesFromTheRunner) {
    FakeMessagingApp app;
    app.chat = "chats/on_screen";
    // The test emits the runner's signals itself, so no chat has to run. None of these three
    // notifies: the first is the player's own message, the second has a spy: id, the third belongs
    // to the chat on screen.
    emit dm->message_shown("chats/a", "n1", "player", "yo", "", 0.0, false, -1);
    emit dm->message_shown("spy:vivav:intro", "n1", "vivav", "hola", "", 0.0, false, -1);
    emit dm->message_shown("chats/on_screen", "n1", "vivav", "hola", "", 0.0, false, -1);
    EXPECT_EQ(nm->get_total_count(), 0);

    dm->skip_mode = true;  // skip mode holds back missed calls only
    emit dm->message_shown("chats/a", "n1", "vivav", "Hola", "", 0.0, true, -1);
    emit dm->message_shown("chats/b", "n1", "stranger", "", "asset:photo", 0.0, false, 2);
    dm->skip_mode = false;
    const auto records = nm->get_notifications();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(rec::text(records[0], "title"), "Vivav");
    EXPECT_EQ(rec::text(records[0], "body"), "Hola");
    EXPECT_EQ(rec::text(records[1], "title"), "stranger");  // no character file: the id
    EXPECT_EQ(rec::text(records[1], "body"), "");           // media only

    // A missed call of the same chat refreshes its record.
    emit dm->missed_call_shown("chats/a", "call", rec::parse_object(R"({"sender": "vivav"})"));
    ASSERT_EQ(nm->get_total_count(), 2);
    EXPECT_EQ(rec::text(nm->get_notifications()[0], "title"), "Llamada perdida");
    EXPECT_EQ(rec::text(nm->get_notifications()[0], "body"), "Llamada de Vivav");
}

TEST_F(NotificationManagerTest, MissedCalls) {
    FakeMessagingApp app;
    app.chat = "chats/on_screen";
    // A missing count or 0 adds nothing to the body, 3 adds (3), and 2.9 is cut down to (2). The
    // sender is trimmed, and one without a name to show appears under its id. The rows with
    // nullptr each have one reason to stay silent: notification false, direction out, an empty
    // sender, the player, a spy: id, the chat on screen, and skip mode.
    const struct {
        const char* dialogue;
        const char* node;
        bool skip_mode;
        const char* body;  // nullptr: no notification
    } cases[] = {
        {"chats/c1", R"({"sender": " vivav "})", false, "Llamada de Vivav"},
        {"chats/c2", R"({"sender": "vivav", "count": 0})", false, "Llamada de Vivav"},
        {"chats/c3", R"({"sender": "vivav", "count": 3})", false, "Llamada de Vivav (3)"},
        {"chats/c4", R"({"sender": "vivav", "count": 2.9})", false, "Llamada de Vivav (2)"},
        {"chats/c5", R"({"sender": "nameless"})", false, "Llamada de nameless"},
        {"chats/c6", R"({"sender": "vivav", "notification": false})", false, nullptr},
        {"chats/c7", R"({"sender": "vivav", "direction": "out"})", false, nullptr},
        {"chats/c8", R"({"sender": ""})", false, nullptr},
        {"chats/c9", R"({"sender": "player"})", false, nullptr},
        {"spy:vivav:x", R"({"sender": "vivav"})", false, nullptr},
        {"chats/on_screen", R"({"sender": "vivav"})", false, nullptr},
        {"chats/c10", R"({"sender": "vivav"})", true, nullptr},
    };
    for (const auto& c : cases) {
        nm->clear_all();
        dm->skip_mode = c.skip_mode;
        emit dm->missed_call_shown(c.dialogue, "call", rec::parse_object(c.node));
        if (!c.body) {
            EXPECT_EQ(nm->get_total_count(), 0) << c.dialogue;
            continue;
        }
        ASSERT_EQ(nm->get_total_count(), 1) << c.dialogue;
        const json::object r = nm->get_notifications().front();
        EXPECT_EQ(rec::text(r, "body"), c.body) << c.dialogue;
        EXPECT_EQ(rec::text(r, "title"), "Llamada perdida");
        EXPECT_EQ(rec::text(r, "app_id"), "messaging");
    }
    // The last row leaves skip mode on, which would hold back the call below.
    dm->skip_mode = false;

    // Without the translations: the title falls back to Spanish, the body to the name.
    roots.write_packaged("data/translations/es.json", "{}");
    i18n->set_language_for_tests("en");
    i18n->set_language_for_tests("es");  // reads the emptied table
    nm->clear_all();
    emit dm->missed_call_shown("chats/c1", "call", rec::parse_object(R"({"sender": "vivav", "count": 2})"));
    ASSERT_EQ(nm->get_total_count(), 1);
    EXPECT_EQ(rec::text(nm->get_notifications().front(), "title"), "Llamada perdida");
    EXPECT_EQ(rec::text(nm->get_notifications().front(), "body"), "Vivav (2)");
}

TEST_F(NotificationManagerTest, LockScreenGroups) {
    auto add_at = [&](const char* time, const char* app, const char* item, const char* second, const char* title) {
        gs->set_game_time(time, false);
        nm->add_notification(app, item, second, title, QStringLiteral("body of ") + item);
    };
    add_at("9:30", "messaging", "chats/a", "vivav", "Vivav A");
    add_at("08:00", "zizodu", "post_1", "vivav_rerera", "post one");
    add_at("10:00", "messaging", "chats/b", "vivav", "Vivav B");
    add_at("10:00", "messaging", "chats/c", "zozeda", "Zozeda C");
    add_at("09:30", "messaging", "chats/d", "zozeda", "Zozeda D");
    add_at("soon", "zizodu", "post_2", "other_account", "post two");
    add_at("7", "zizodu", "post_3", "third", "post three");
    add_at("10:00", "messaging", "chats/e", "", "Group chat");
    add_at("10:00", "messaging", "chats/f", "ghost", "Ghost title");
    add_at("10:00", "email", "mail_1", "jefa", "Asunto");

    const QList<NotificationGroup> groups = nm->get_grouped_notifications();
    // Ten records fall into six groups. Messaging groups by character, so chats/a and chats/b join
    // under vivav; zizodu puts its three different accounts into one group. The groups come in the
    // order in which their first records arrived.
    ASSERT_EQ(groups.size(), 6);
    // The latest record is found by time value, not by text: as text "9:30" would sort after
    // "10:00", yet chats/b wins for vivav. For zozeda, chats/c at 10:00 beats chats/d at 09:30,
    // although chats/d was added later.
    const struct {
        const char* app;
        const char* character;
        const char* name;
        const char* avatar;
        int count;
        const char* latest;
    } expected[] = {
        {"messaging", "vivav", "Vivav", "asset:avatar_vivav", 2, "chats/b"},      // 10:00 after 9:30
        {"zizodu", "vivav_rerera", "post one", "", 3, "post_1"},                    // 08:00 beats 7 and "soon"
        {"messaging", "zozeda", "Zozeda", "asset:secret_face", 2, "chats/c"},     // the earlier 10:00 stays
        {"messaging", "", "Group chat", "", 1, "chats/e"},                          // no character: the app's group
        {"messaging", "ghost", "Ghost title", "", 1, "chats/f"},                    // no file: the title
        {"email", "jefa", "Asunto", "", 1, "mail_1"},
    };
    for (int i = 0; i < groups.size(); ++i) {
        const auto& g = groups[i];
        const auto& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(g.app_id, e.app);
        EXPECT_EQ(g.character_id, e.character);
        EXPECT_EQ(g.display_name, e.name);
        EXPECT_EQ(g.avatar_path, e.avatar);
        EXPECT_EQ(g.count, e.count);
        EXPECT_EQ(g.notifications.size(), e.count);
        EXPECT_EQ(rec::text(g.latest_notif, "dialogue_id"), e.latest);
    }
    // Within a group the records stay in arrival order; their times 08:00, "soon" and 7 play no
    // part in it.
    EXPECT_EQ(field_of(groups[1].notifications, "dialogue_id"), (QStringList{"post_1", "post_2", "post_3"}));
}

TEST_F(NotificationManagerTest, ClearingKeepsOrderAndAnnouncesEachRecord) {
    nm->add_notification("messaging", "chats/a", "vivav", "Vivav", "1");
    nm->add_notification("email", "shared_id", "", "Mail", "2");
    nm->add_notification("messaging", "chats/b", "vivav", "Vivav", "3");
    nm->add_notification("zizodu", "shared_id", "acc", "Post", "4");
    nm->add_notification("forums", "thread", "board", "Thread", "5");
    auto dismissed = record(nm, &NotificationManager::notification_dismissed);

    // Matches the item id alone, so the zizodu record goes with the email. This takes notif_2 and
    // notif_4 and leaves the others in their order.
    nm->clear_for_email("shared_id");  // both apps' records with that item id
    EXPECT_EQ(field_of(nm->get_notifications(), "body"), (QStringList{"1", "3", "5"}));
    nm->clear_for_app("messaging");
    EXPECT_EQ(field_of(nm->get_notifications(), "body"), QStringList{"5"});
    nm->dismiss_notification("notif_404");
    nm->dismiss_notification("notif_5");
    EXPECT_EQ(nm->get_total_count(), 0);
    QStringList ids;
    for (const auto& args : *dismissed) ids << std::get<0>(args);
    // The order follows the calls, and within one call the list: 2 and 4, then 1 and 3, then 5.
    // The unknown notif_404 leaves no entry.
    EXPECT_EQ(ids, (QStringList{"notif_2", "notif_4", "notif_1", "notif_3", "notif_5"}));

    // clear_all empties both lists; ids are never reused.
    nm->add_notification("messaging", "chats/c", "vivav", "Vivav", "6");
    nm->schedule_notification("email", "mail_2", "", "Later", "", "12:00");
    auto cleared = record(nm, &NotificationManager::notifications_cleared);
    nm->clear_all();
    EXPECT_EQ(cleared->size(), 1);
    EXPECT_EQ(nm->get_total_count(), 0);
    EXPECT_TRUE(nm->get_pending_scheduled().isEmpty());
    nm->add_notification("messaging", "chats/c", "vivav", "Vivav", "7");
    // "6" took number 6 and the scheduled mail number 7, so the next is 8 although both lists were
    // emptied.
    EXPECT_EQ(rec::text(nm->get_notifications().front(), "id"), "notif_8");
}

TEST_F(NotificationManagerTest, SchedulingFiresWhenTheClockReachesTheTime) {
    nm->schedule_notification("email", " mail_1 ", "jefa", "Asunto", "cuerpo", "09:00");
    nm->schedule_notification("messaging", "chats/a", "vivav", "Vivav", "hola", "10:00");
    // The padded ids and times of the first call and this one trim to the same mail_1 and 09:00,
    // so this replaces sched_1 in its place.
    nm->schedule_notification("email", "mail_1", "jefe", "Asunto 2", "cuerpo 2", " 09:00 ");  // overwrites
    nm->schedule_notification("zizodu", "", "acc", "Sin id", "", "9:00");
    nm->schedule_notification("zizodu", "  ", "acc2", "Sin id 2", "", "09:00");  // matches the empty id

    auto pending = nm->get_pending_scheduled();
    // Five calls leave three records. Empty item ids do match each other here, unlike in the
    // notification list, where each blank id makes a record of its own.
    ASSERT_EQ(pending.size(), 3);
    EXPECT_EQ(field_of(pending, "id"), (QStringList{"sched_1", "sched_2", "sched_3"}));
    EXPECT_EQ(rec::text(pending[0], "character_id"), "jefe");
    EXPECT_EQ(rec::text(pending[0], "timestamp"), "08:00");
    EXPECT_EQ(rec::text(pending[2], "character_id"), "acc2");

    nm->tick_scheduled("");
    gs->set_game_time("08:59");
    EXPECT_EQ(nm->get_total_count(), 0);
    gs->set_game_time("09:00");  // GameState fires the due records
    const auto fired = nm->get_notifications();
    ASSERT_EQ(fired.size(), 2);
    EXPECT_EQ(field_of(fired, "title"), (QStringList{"Asunto 2", "Sin id 2"}));
    // The counter stood at 3 after sched_3, so the fired records become notif_4 and notif_5; they
    // don't keep their sched_ ids.
    EXPECT_EQ(field_of(fired, "id"), (QStringList{"notif_4", "notif_5"}));
    EXPECT_EQ(field_of(nm->get_pending_scheduled(), "id"), QStringList{"sched_2"});
}

TEST_F(NotificationManagerTest, FileRoundTripWithEveryField) {
    nm->add_zizodu_notification("post_1", "vivav_rerera", "Vivav", "Foto");
    nm->add_zivedi_notification("thread_1", "barrio", "ana", "Tablón", "Hola");
    nm->schedule_notification("email", "mail_1", "", "Asunto", "", "12:00");
    ASSERT_TRUE(nm->save_notifications("deda"));

    QFile raw(notif_file("deda"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("{\n\t\""));
    const json::object file = read_file(notif_file("deda"));
    // A story that was never reset has no reset_serial in its file; the field appears after a
    // reset.
    EXPECT_EQ(keys_of(file), (QStringList{"notifications", "scheduled", "id_counter"}));
    // notif_1, notif_2 and sched_3 have used up three numbers. Saving the counter keeps a later
    // start from handing them out again.
    EXPECT_EQ(rec::integer(file, "id_counter"), 3);

    const auto before = nm->get_notifications();
    nm->clear_all();
    ASSERT_TRUE(nm->load_notifications("deda"));
    ASSERT_EQ(nm->get_total_count(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) EXPECT_EQ(nm->get_notifications()[i], before[i]) << i;
    EXPECT_EQ(field_of(nm->get_pending_scheduled(), "scheduled_time"), QStringList{"12:00"});
    EXPECT_EQ(nm->id_counter(), 3);

    // Re-titling works on loaded records too.
    i18n->set_language("en");
    EXPECT_EQ(field_of(nm->get_notifications(), "title"), (QStringList{"Vivav posted", "ana in Tablón"}));
}

TEST_F(NotificationManagerTest, LoadingDropsWhatIsNotARecordAndKeepsIdsUnique) {
    roots.write_user("saves/notif_alba.json", R"({
        "notifications": [{"id": "notif_7", "app_id": "messaging", "dialogue_id": "chats/x", "title": "X"},
                          "junk", 3, null,
                          {"id": "notif_2", "app_id": "email", "dialogue_id": 12, "title": "Y"}],
        "scheduled": {"not": "a list"},
        "id_counter": 2.0})");
    // Each bad part is dropped by itself: the text, the number and the null go, the scheduled
    // object becomes an empty list, and the two usable records load in file order.
    ASSERT_TRUE(nm->load_notifications("alba"));
    EXPECT_EQ(field_of(nm->get_notifications(), "id"), (QStringList{"notif_7", "notif_2"}));
    EXPECT_TRUE(nm->get_pending_scheduled().isEmpty());
    // The file says 2, but notif_7 is in use, so the counter rises to 7. With 2 the next numbers
    // would run 3, 4, 5 and reach notif_7 a second time.
    EXPECT_EQ(nm->id_counter(), 7);
    nm->add_notification("messaging", "chats/new", "vivav", "Vivav", "");
    EXPECT_EQ(rec::text(nm->get_notifications().back(), "id"), "notif_8");
    // A numeric item id matches by its text.
    nm->add_notification("email", "12", "", "Y2", "");
    // notif_7, notif_2 and notif_8 make three: the second email refreshed the record whose id is
    // the number 12.
    EXPECT_EQ(nm->get_total_count(), 3);
}

TEST_F(NotificationManagerTest, UnusableFilesLeaveTheListInMemory) {
    nm->add_notification("messaging", "chats/a", "vivav", "Vivav", "Hola");
    const struct {
        const char* name;
        const char* text;  // nullptr: no file
    } cases[] = {{"missing", nullptr}, {"empty", ""}, {"broken", "{\"notifications\": ["},
                 {"list", "[1, 2]"}, {"text", "\"hello\""}};
    for (const auto& c : cases) {
        if (c.text) roots.write_user(QStringLiteral("saves/notif_%1.json").arg(c.name), c.text);
        EXPECT_FALSE(nm->load_notifications(c.name)) << c.name;
        // A failed load must be decided before the list is touched, or the player's notifications
        // would be lost with the bad file.
        EXPECT_EQ(field_of(nm->get_notifications(), "body"), QStringList{"Hola"}) << c.name;
    }
}

TEST_F(NotificationManagerTest, ProtagonistIdsThatCannotNameAFileAreRefused) {
    for (const char* id : {"", "../escape", "a/b", "/abs", "c:evil", "back\\slash"}) {
        LogCapture log;
        EXPECT_FALSE(nm->save_notifications(id)) << id;
        EXPECT_FALSE(nm->load_notifications(id)) << id;
        EXPECT_TRUE(log.contains("NotificationManager: refused protagonist id for the notifications file")) << id;
    }
    EXPECT_FALSE(QFile::exists(roots.user() + "/escape.json"));
    // The id a/b would need a directory called notif_a, so its absence shows that nothing was
    // created for it.
    EXPECT_FALSE(QDir(roots.user() + "/saves/notif_a").exists());
}

TEST_F(NotificationManagerTest, AutosaveWritesAndAFreshStartReadsTheProtagonistsFile) {
    nm->add_notification("messaging", "chats/a", "vivav", "Vivav", "Hola");
    ASSERT_TRUE(gs->autosave());
    EXPECT_EQ(rec::array(read_file(notif_file("deda")), "notifications").size(), 1u);

    // A session write autosaves as well.
    nm->add_notification("messaging", "chats/b", "vivav", "Vivav", "Otra");
    gs->set_dialogue_session("chats/b", "open", false);
    EXPECT_EQ(rec::array(read_file(notif_file("deda")), "notifications").size(), 2u);

    // The next start selects deda and brings the list back.
    engine.reset();
    engine = roots.make_engine();
    engine->start();
    EXPECT_EQ(field_of(engine->notification_manager()->get_notifications(), "body"), (QStringList{"Hola", "Otra"}));
}

// Every autosave saves the notifications: an unchanged list is not written again, while a
// changed list, another protagonist's file or a file gone from disk is.
TEST_F(NotificationManagerTest, AnUnchangedListIsNotWrittenAgain) {
    // A save that puts a new file in place of the old one changes the inode number, so the same
    // number afterwards means the file was not replaced. A path that stat() can't find gives 0,
    // which ASSERT_NE below rules out.
    auto inode = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    nm->add_notification("messaging", "chats/a", "vivav", "Vivav", "Hola");
    ASSERT_TRUE(nm->save_notifications("deda"));
    const ino_t first = inode(notif_file("deda"));
    ASSERT_NE(first, ino_t(0));
    ASSERT_TRUE(gs->autosave());
    EXPECT_EQ(inode(notif_file("deda")), first);

    nm->add_notification("messaging", "chats/b", "vivav", "Vivav", "Otra");
    ASSERT_TRUE(nm->save_notifications("deda"));
    EXPECT_EQ(rec::array(read_file(notif_file("deda")), "notifications").size(), 2u);

    // The list hasn't changed since the last save, but that save went to deda's file; skipping
    // this one would leave alba without hers.
    ASSERT_TRUE(nm->save_notifications("alba"));
    EXPECT_EQ(rec::array(read_file(notif_file("alba")), "notifications").size(), 2u);
    // With the file gone, an unchanged list is no reason to skip: the save has to look at the disk
    // too.
    ASSERT_TRUE(QFile::remove(notif_file("alba")));
    ASSERT_TRUE(nm->save_notifications("alba"));
    EXPECT_EQ(rec::array(read_file(notif_file("alba")), "notifications").size(), 2u);
}

TEST_F(NotificationManagerTest, AStopBetweenAResetsSlotAndItsNotificationsFileLeavesTheNewStoryWithout) {
    // Stands for quitting and starting again on the same files. The recording backend goes in
    // before start(), and audio, gs and nm are fetched anew because the old ones died with the
    // engine; the fixture's other pointers, such as dm, are not renewed here.
    auto restart = [this] {
        engine.reset();
        engine = roots.make_engine(true);
        audio = RecordingAudioBackend::install(*engine);
        engine->start();
        gs = engine->game_state();
        nm = engine->notification_manager();
    };
    nm->add_notification("messaging", "chats/a", "vivav", "Vivav", "Hola");
    ASSERT_TRUE(gs->autosave());
    restart();
    ASSERT_EQ(nm->get_total_count(), 1) << "a story never reset reads its file back";

    // The stop: the reset's slot is written, its emptied notifications file never is.
    gs->collaborators().save_notifications = [](const QString&) { return true; };
    ASSERT_TRUE(gs->reset_protagonist_narrative());
    EXPECT_EQ(nm->get_total_count(), 0);
    EXPECT_EQ(rec::array(read_file(notif_file("deda")), "notifications").size(), 1u) << "the old file is still there";
    restart();
    EXPECT_EQ(gs->reset_serial("deda"), 1);
    // The slot says 1 reset, but the file was written before it and carries no such count, so its
    // one record is ignored.
    EXPECT_EQ(nm->get_total_count(), 0) << "the old file belongs to the story before the reset";

    // Files written after the reset carry its count and read back.
    nm->add_notification("messaging", "chats/b", "vivav", "Vivav", "Otra vez");
    ASSERT_TRUE(gs->autosave());
    EXPECT_EQ(rec::integer(read_file(notif_file("deda")), "reset_serial"), 1);
    restart();
    EXPECT_EQ(nm->get_total_count(), 1);
}

// The player picks English while a chat that started in Spanish is running (the story begins
// before the start-up screens ask for the language): the lock screen's card shows the
// message already announced in English, and the chat's next messages come in English too.
TEST_F(NotificationManagerTest, ChatMessagesFollowTheLanguageThePlayerPicks) {
    roots.write_packaged("data/free/povs/deda/chats/noche.json", R"({"meta": {"character": "vivav"}, "nodes": {
        "hola": {"type": "message", "sender": "vivav", "text": "¿Estás despierta?", "delay": 1, "next": "tarde"},
        "tarde": {"type": "message", "sender": "vivav", "text": "Perdona la hora.", "delay": 2, "next": "grupo"},
        "grupo": {"type": "group", "delay_between": 1, "messages": [
            {"sender": "vivav", "text": "No puedo dormir."}, {"sender": "vivav", "text": "Sube a la azotea."}]}}})");
    // The English file holds texts only: nodes are matched by id and group messages by position,
    // with senders, delays and links coming from the Spanish file.
    roots.write_packaged("data/free/povs/deda/chats/noche_en.json", R"({"nodes": {
        "hola": {"text": "Are you awake?"},
        "tarde": {"text": "Sorry it's so late."},
        "grupo": {"messages": [{"text": "I can't sleep."}, {"text": "Come up to the roof."}]}}})");
    // The two files above were written while the engine was running, so anything loaded earlier
    // has to go first.
    engine->content_loader()->clear_cache();
    auto updated = record(nm, &NotificationManager::notifications_updated);
    const auto body = [this] { return nm->get_total_count() ? rec::text(nm->get_notifications().front(), "body") : QString(); };
    // Moves the clock in steps of 100 until the card's text changes, at most 60 times. If nothing
    // comes, it returns the old text and the expectation fails instead of looping for good.
    const auto next_body = [&] {
        const QString before = body();
        for (int i = 0; i < 60 && body() == before; ++i) engine->clock()->advance(100);
        return body();
    };
    dm->start_dialogue("chats/noche");
    EXPECT_EQ(next_body(), "¿Estás despierta?");

    i18n->set_language("en");
    EXPECT_EQ(body(), "Are you awake?");
    EXPECT_EQ(updated->size(), 1);

    // The running chat goes on in English (the next two messages come together, the group's
    // first one last); a group message keeps its place in the group.
    EXPECT_EQ(next_body(), "I can't sleep.");
    EXPECT_EQ(nm->get_total_count(), 1);
    i18n->set_language("es");
    EXPECT_EQ(body(), "No puedo dormir.");
}

// The language changes in the middle of a running node: while a group waits between its
// messages, and while a message waits out its delay. What comes after the change is in
// the new language, in the chat and on the lock screen's card.
TEST_F(NotificationManagerTest, ANodeRunningWhenTheLanguageChangesGoesOnInTheNewOne) {
    roots.write_packaged("data/free/povs/deda/chats/intro.json", R"({"meta": {"character": "vivav"}, "nodes": {
        "grupo": {"type": "group", "delay_between": 2, "next": "luego", "messages": [
            {"sender": "vivav", "text": "Hola."}, {"sender": "vivav", "text": "Si necesitas algo, aquí estoy."}]},
        "luego": {"type": "message", "sender": "vivav", "text": "Hasta luego.", "delay": 3}}})");
    roots.write_packaged("data/free/povs/deda/chats/intro_en.json", R"({"nodes": {
        "grupo": {"messages": [{"text": "Hi."}, {"text": "If you need anything, I'm here."}]},
        "luego": {"text": "See you later."}}})");
    engine->content_loader()->clear_cache();
    QStringList shown;
    // Takes just the first four arguments of the signal, which Qt allows. The list holds what the
    // chat showed, as distinct from what the card says.
    QObject::connect(dm, &DialogueManager::message_shown,
                     [&](const QString&, const QString&, const QString&, const QString& text) { shown << text; });
    const auto body = [this] { return nm->get_total_count() ? rec::text(nm->get_notifications().front(), "body") : QString(); };
    const auto next_body = [&] {
        const QString before = body();
        for (int i = 0; i < 60 && body() == before; ++i) engine->clock()->advance(100);
        return body();
    };
    dm->start_dialogue("chats/intro");
    // The first message may already be there when start_dialogue() returns; calling next_body()
    // then would run past it.
    EXPECT_EQ(body().isEmpty() ? next_body() : body(), "Hola.");
    i18n->set_language("en");
    EXPECT_EQ(body(), "Hi.");
    EXPECT_EQ(next_body(), "If you need anything, I'm here.") << "the group's next message";
    i18n->set_language("es");
    // next_body() reads the card after the switch, so its starting text is already the Spanish "Si
    // necesitas algo, aquí estoy." and the next change can only be a new message.
    EXPECT_EQ(next_body(), "Hasta luego.") << "a message waiting out its delay";
    // "Hi." is missing because a language change rewrites the card without showing the message
    // again.
    EXPECT_EQ(shown, (QStringList{"Hola.", "If you need anything, I'm here.", "Hasta luego."}));
}

