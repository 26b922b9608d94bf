// The story played from the phone, offscreen, through the real shell: start the game,
// unlock, open the messaging app, play the sample chats through their choices, a scene on
// the visual-novel stage and a rewind; close, start again and find the progress kept.

#include "apps/messaging/chat_bubble.h"
#include "apps/messaging/chat_row_list.h"
#include "apps/messaging/chat_view.h"
#include "apps/messaging/conversation_item.h"
#include "apps/messaging/conversation_list.h"
#include "apps/register_apps.h"
#include "apps/messaging/messaging_app.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "engine/vn_manager.h"
#include "platform/widgets/manual_animation_driver.h"
#include "shell/age_gate.h"
#include "shell/initial_setup.h"
#include "shell/language_select.h"
#include "shell/phone_shell.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/recording_audio_backend.h"
#include "support/test_roots.h"
#include "ui/confirmation_modal.h"
#include "ui/push_banner.h"
#include "vn/vn_stage.h"
#include "vn/vn_widget_stage_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

#include <memory>

namespace {

// One run of the game over the repository's content and a per-user folder that outlives it.
class Game {
public:
    // Builds one run in the order its parts depend on each other: the engine must be running
    // before the driver can take its clock, and the apps are registered before boot_and_unlock()
    // starts the shell.
    explicit Game(const QString& user_root) {
        EngineConfig config;
        config.packaged_root = QStringLiteral(PHONE_STORY_SOURCE_ROOT);
        config.user_root = user_root;
        // Time moves only when the driver moves it, so a wait of thirty seconds costs no real
        // waiting and the story unfolds the same way on each run.
        config.clock_mode = Clock::Mode::Manual;
        // Together with the shared user folder, this is what lets the second Game pick up the
        // progress of the first.
        config.load_autosave = true;
        engine = std::make_unique<Engine>(config);
        // Put in place before start(), so that no sound device is needed.
        engine->set_audio_backend(std::make_unique<RecordingAudioBackend>());
        engine->start();
        stage_host.install();
        driver = std::make_unique<ManualAnimationDriver>(Engine::clock());
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("Root"));
        window->resize(1000, 800);
        shell = new PhoneShell(window.get());
        register_apps(shell->app_screens());
        shell->set_debug_build(false);
        window->show();
    }
    // Takes the run down in reverse. The window goes first, with the shell and its apps, while the
    // engine they use is still alive; the flush then runs their deferred deletions. The pending
    // focus is static and would otherwise reach the next Game. The driver uses the engine's clock,
    // so it goes before the engine.
    ~Game() {
        window.reset();
        flush();
        MessagingFocus::clear_pending();
        driver.reset();
        engine.reset();
    }

    // No event loop runs here, and a plain sendPostedEvents() leaves deleteLater() requests
    // waiting. The second call asks for them by type; without it closed screens and finished
    // stages would stay alive.
    static void flush() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Moves the clock in steps of at most 16 ms with a flush after each, so timers and animations
    // fire in order instead of in one jump: 50 ms becomes 16, 16, 16 and 2.
    void advance(int ms) {
        for (int done = 0; done < ms; done += 16) {
            driver->advance_clock(std::min(16, ms - done));
            flush();
        }
    }

    // Answers every start-up screen until the shell has booted, then unlocks the phone.
    void boot_and_unlock() {
        shell->start();
        // Each round answers the one screen that is present, or lets 3.4 s pass when there is none
        // of the three. No fixed order is assumed, so the same loop serves a fresh user folder and
        // a second start. Twelve rounds bound it if the shell never boots.
        for (int guard = 0; guard < 12 && !shell->is_booted(); ++guard) {
            if (auto* picker = shell->findChild<LanguageSelect*>(QStringLiteral("LanguageSelect"))) {
                picker->choose(QStringLiteral("es"));
            } else if (auto* gate = shell->findChild<AgeGate*>(QStringLiteral("AgeGate"))) {
                gate->yes_button()->click();
            } else if (auto* setup = shell->findChild<InitialSetup*>(QStringLiteral("InitialSetup"))) {
                setup->continue_button()->click();
            } else {
                advance(3400);
            }
            flush();
        }
        // A failed ASSERT returns from this helper alone, and compiles only because the helper
        // returns void.
        ASSERT_TRUE(shell->is_booted());
        shell->unlock();
        advance(600);
        ASSERT_EQ(shell->state(), PhoneShell::ShellState::HOME);
    }

    // Null when no app is open or the one in front is not the messaging app. chat() passes that
    // null on, so callers that may run too early, such as until_replies(), have to test it.
    MessagingApp* app() const { return qobject_cast<MessagingApp*>(shell->current_app()); }
    ChatView* chat() const { return app() ? app()->chat_view() : nullptr; }

    // Every row of the chat, built or not.
    QStringList rows() const {
        // Reads the row model rather than the widgets, since only rows near the viewport have one.
        QStringList out;
        for (int i = 0; i < chat()->row_count(); ++i) {
            const ChatRow& row = chat()->row_at(i);
            // There is no default case: a row kind without a case of its own would add no string,
            // and the lists compared in the test would come out shorter.
            switch (row.kind) {
            case ChatRow::Kind::BUBBLE:
                // A message from a group node carries its place in the group, as in "msg
                // rafaga#2"; a message of its own has a negative index and gets no suffix.
                out << QStringLiteral("msg ") + row.node_id + (row.group_index >= 0 ? "#" + QString::number(row.group_index) : "");
                break;
            case ChatRow::Kind::NARRATION: out << QStringLiteral("narration ") + row.node_id; break;
            case ChatRow::Kind::MISSED_CALL: out << QStringLiteral("missed_call ") + row.node_id; break;
            case ChatRow::Kind::VN_RESULT: out << QStringLiteral("vn ") + row.node_id; break;
            case ChatRow::Kind::END: out << QStringLiteral("EndMessage"); break;
            case ChatRow::Kind::HINT: out << QStringLiteral("RewindTapHint"); break;
            case ChatRow::Kind::TYPING: out << QStringLiteral("TypingIndicator"); break;
            }
        }
        return out;
    }
    // The bubble of a node, scrolled into view (its widget exists only near the viewport).
    ChatBubble* bubble_of(const QString& node_id) const {
        // Searches from the end, so a node with several rows gives its last one. The scroll has to
        // come before the widget is read, because until then the row may have none. The result is
        // null when the node is not found or its row is not a bubble.
        for (int i = chat()->row_count() - 1; i >= 0; --i) {
            if (chat()->row_at(i).node_id != node_id) continue;
            chat()->scroll_area()->scroll_to_row(i);
            return qobject_cast<ChatBubble*>(chat()->row_at(i).widget);
        }
        return nullptr;
    }
    // Collects ReplyButton0, ReplyButton1 and so on until a number is missing, so the position in
    // the result is the number in the name. Without a reply box the list is empty.
    QList<QPushButton*> replies() const {
        QList<QPushButton*> out;
        QWidget* box = chat()->reply_box();
        for (int i = 0; box; ++i) {
            auto* b = box->findChild<QPushButton*>(QStringLiteral("ReplyButton%1").arg(i));
            if (!b) break;
            out << b;
        }
        return out;
    }
    // Tests the condition first and moves the clock 50 ms only if it fails, so something already
    // true takes no game time. The default limit allows 600 such steps, and the last return checks
    // once more after the final step.
    bool until(const std::function<bool()>& done, int limit_ms = 30000) {
        for (int t = 0; t < limit_ms; t += 50) {
            if (done()) return true;
            advance(50);
        }
        return done();
    }
    bool until_replies() { return until([this] { return chat() && !replies().isEmpty(); }); }
    // Press and release follow each other with no clock time between them, which is what sets this
    // apart from long_press(). It needs an open chat.
    void tap() {
        QWidget* viewport = chat()->scroll_area()->viewport();
        const QPoint at(30, 30);
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        // The release names the left button as the one that changed but reports none as still
        // held, as a real release does.
        QCoreApplication::sendEvent(viewport, &up);
    }
    // The clock runs 520 ms between press and release, so the hold is noticed while the button is
    // still down. The widget must outlive that wait, since the release is sent to the same
    // pointer.
    void long_press(QWidget* w) {
        const QPoint at(4, 4);
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w, &down);
        advance(520);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(w, &up);
    }
    // Plays the scene on the stage to its choice, picks one, and plays it to its end.
    bool play_scene(int choice) {
        // Waits up to the default limit for a stage to become active; without one the scene counts
        // as not played.
        VNStage* stage = nullptr;
        if (!until([&] { return (stage = qobject_cast<VNStage*>(Engine::vn_manager()->active_stage())) != nullptr; })) {
            return false;
        }
        // advance() runs deferred deletions, so the stage can vanish during any step below. The
        // guard turns null then, and each use tests it first.
        QPointer<VNStage> guard(stage);
        // Each round asks the stage to go on and gives it 500 ms, so at most 40 s of game time
        // pass before the scene counts as stuck.
        for (int i = 0; i < 80 && guard && !guard->is_awaiting_choice(); ++i) {
            guard->handle_advance_intent();
            advance(500);
        }
        if (!guard || !guard->is_awaiting_choice()) return false;
        // The index is used as it comes, so it must be lower than the number of buttons the scene
        // offers.
        guard->choice_buttons()[choice]->click();
        for (int i = 0; i < 80 && guard && !guard->is_finished(); ++i) {
            guard->handle_advance_intent();
            advance(500);
        }
        advance(200);
        // Success means the stage has been deleted, not merely finished: the chat behind it can go
        // on only after the scene has closed. The 200 ms before this leave time for that.
        return !guard;
    }

    std::unique_ptr<Engine> engine;
    // Constructed before the constructor's body creates the engine, which is why install() is a
    // separate call made after the engine has started.
    VNWidgetStageHost stage_host;
    std::unique_ptr<ManualAnimationDriver> driver;
    std::unique_ptr<QWidget> window;
    // Not owned here: the window is its Qt parent and deletes it.
    PhoneShell* shell = nullptr;
};

}  // namespace

// Plays one evening of the sample story and then starts the game again on the same user folder.
// Each Game lives in its own block, so the first is fully closed before the second opens. The log
// and the folder are declared outside both and outlast them.
TEST(MessagingPlayThrough, SampleStoryFromThePhone) {
    LogCapture log;
    TestRoots roots;  // the per-user folder of both runs
    {
        Game game(roots.user());
        game.boot_and_unlock();
        GameState* gs = Engine::game_state();
        DialogueManager* dm = Engine::dialogue_manager();
        ASSERT_EQ(gs->current_protagonist_id, QStringLiteral("deda"));

        // The story's first chat has started by itself; opening the app jumps into it.
        game.shell->open_app(QStringLiteral("messaging"));
        game.advance(400);
        ASSERT_NE(game.app(), nullptr);
        EXPECT_EQ(game.app()->objectName(), QStringLiteral("App_messaging"));
        ASSERT_EQ(game.app()->view(), MessagingApp::View::CHAT);
        EXPECT_EQ(game.chat()->current_dialogue_id(), QStringLiteral("chats/vivav_intro"));
        ASSERT_TRUE(game.until_replies());
        EXPECT_EQ(game.rows().mid(0, 3), QStringList({"msg hola", "msg presentacion#0", "msg presentacion#1"}));
        game.replies()[0]->click();
        // The runner having no active dialogue is the sign used throughout this test that a chat
        // has played to its end.
        ASSERT_TRUE(game.until([&] { return !dm->has_active(); }));
        EXPECT_TRUE(rec::truthy(gs->get_variable(QStringLiteral("met_vivav"))));
        EXPECT_TRUE(game.rows().contains(QStringLiteral("narration aviso")));

        // The café chat it unlocked is announced by a banner.
        ASSERT_TRUE(game.until([&] { return game.shell->active_banner() != nullptr; }, 2000));
        PushBanner* banner = game.shell->active_banner();
        EXPECT_EQ(rec::text(banner->notification_data(), "dialogue_id"), QStringLiteral("chats/vivav_cafe"));

        // Back to the list: one row for Vivav, played.
        game.shell->request_back();
        game.advance(100);
        ASSERT_EQ(game.app()->view(), MessagingApp::View::LIST);
        const auto items = game.app()->conversation_list()->items();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0]->dialogue_id(), QStringLiteral("chats/vivav_intro"));
        EXPECT_TRUE(items[0]->badge()->isHidden());

        // The banner's tap opens the café chat.
        ASSERT_TRUE(game.shell->active_banner());
        // The banner is fetched again rather than taken from the pointer above, since the clock
        // has moved since then and a banner can go by itself.
        game.shell->active_banner()->click();
        game.advance(300);
        ASSERT_EQ(game.chat()->current_dialogue_id(), QStringLiteral("chats/vivav_cafe"));
        ASSERT_TRUE(game.until_replies());
        EXPECT_TRUE(game.rows().contains(QStringLiteral("missed_call llamada")));
        game.replies()[0]->click();
        ASSERT_TRUE(game.until([&] { return !dm->has_active(); }));
        EXPECT_TRUE(rec::truthy(gs->get_variable(QStringLiteral("dialogue_unlocked:chats/vivav_mudanza"))));

        // The evening: the last boxes, then the rooftop's picture, clip and voice note; each
        // chat's banner opens it.
        for (const char* next : {"chats/vivav_mudanza", "chats/vivav_azotea"}) {
            // Puts the chat's id into each failure message of the loop, as both rounds run the
            // same checks.
            SCOPED_TRACE(next);
            if (QLatin1String(next) == QLatin1String("chats/vivav_azotea")) {
                // The boxes chat published Vivav's post: its banner comes first and goes by itself.
                ASSERT_TRUE(game.until([&] { return game.shell->active_banner() != nullptr; }, 2000));
                // Kept as a copy, so the checks do not depend on the banner staying up.
                const json::object post = game.shell->active_banner()->notification_data();
                EXPECT_EQ(rec::text(post, "app_id"), QStringLiteral("zizodu"));
                EXPECT_EQ(rec::text(post, "dialogue_id"), QStringLiteral("vivav_mudanza_caja"));
                EXPECT_EQ(game.shell->active_banner()->title_label()->text(), QStringLiteral("Vivav ha publicado"));
            }
            // Other apps' banners (the photo network's new post) may come first.
            ASSERT_TRUE(game.until([&] {
                // Whether a banner is up is tested before its data is read, because there may be a
                // gap between one banner and the next. The limit is 12 s instead of 2 s since an
                // earlier banner may have to run out first.
                return game.shell->active_banner() &&
                       rec::text(game.shell->active_banner()->notification_data(), "dialogue_id") == QLatin1String(next);
            }, 12000));
            game.shell->active_banner()->click();
            game.advance(300);
            ASSERT_EQ(game.chat()->current_dialogue_id(), QLatin1String(next));
            ASSERT_TRUE(game.until_replies());
            game.replies()[0]->click();
            ASSERT_TRUE(game.until([&] { return !dm->has_active(); }));
        }
        EXPECT_TRUE(game.rows().contains(QStringLiteral("msg gracias")));
        EXPECT_TRUE(rec::truthy(gs->get_variable(QStringLiteral("dialogue_unlocked:chats/vivav_noche"))));

        // The night chat: every row kind, a disabled reply with its hint, a scene.
        ASSERT_TRUE(game.until([&] { return game.shell->active_banner() != nullptr; }, 2000));
        EXPECT_EQ(rec::text(game.shell->active_banner()->notification_data(), "dialogue_id"), QStringLiteral("chats/vivav_noche"));
        game.shell->active_banner()->click();
        game.advance(300);
        ASSERT_EQ(game.chat()->current_dialogue_id(), QStringLiteral("chats/vivav_noche"));
        ASSERT_TRUE(game.until_replies());
        // The whole list is compared, so these seven rows are a fixed start; later checks skip
        // them with mid(7).
        EXPECT_EQ(game.rows(), QStringList({"narration aviso", "missed_call llamada", "msg hola", "msg rafaga#0",
                                            "msg rafaga#1", "msg rafaga#2", "msg rafaga#3"}));
        ASSERT_EQ(game.replies().size(), 3);
        // The locked reply must still take clicks, since click() on a disabled Qt button does
        // nothing and no hint would open. The click chooses nothing either: the first reply can
        // still be picked below.
        game.replies()[2]->click();
        game.advance(50);
        ASSERT_NE(game.chat()->unlock_hint_popup(), nullptr);
        EXPECT_EQ(game.chat()->unlock_hint_popup()->findChild<QLabel*>()->text(), QStringLiteral("Todavía no conoces a Zozeda."));
        game.replies()[0]->click();
        ASSERT_TRUE(game.play_scene(0));
        // The stage stores its ending under the scene's name, and the chat then continues on the
        // matching branch, with node "juntos" in the rows below.
        EXPECT_EQ(rec::text_of(gs->get_variable(QStringLiteral("vn_ending:azotea"))), QStringLiteral("juntos"));
        ASSERT_TRUE(game.until([&] { return !dm->has_active(); }));
        QStringList rows = game.rows();
        EXPECT_EQ(rows.mid(7), QStringList({"msg sube", "vn vn:azotea", "msg juntos", "msg foto", "narration cierre", "EndMessage"}));
        EXPECT_TRUE(rec::truthy(gs->get_variable(QStringLiteral("noche_en_azotea"))));

        // A rewind: hold the reply "Voy, dame un minuto.", confirm, and this time leave alone.
        ChatBubble* sube = game.bubble_of(QStringLiteral("sube"));
        ASSERT_NE(sube, nullptr);
        // The hold opens a confirmation first; the chat is rewound only when that is accepted.
        game.long_press(sube->message_label());
        auto* modal = game.chat()->findChild<ConfirmationModal*>();
        ASSERT_NE(modal, nullptr);
        modal->confirm_button()->click();
        game.advance(50);
        EXPECT_TRUE(dm->is_rewind_frozen());
        // All rows after the held one are gone: the scene's result, the message of the chosen
        // branch and the end label.
        EXPECT_EQ(game.rows().last(), QStringLiteral("msg sube"));
        EXPECT_FALSE(rec::truthy(gs->get_variable(QStringLiteral("noche_en_azotea")))) << "rolled back to the choice";
        // The tap ends the freeze. The held row is the reply itself, so the story goes straight on
        // to the scene with no reply to choose, and the second choice leads to the other branch.
        game.tap();
        ASSERT_TRUE(game.play_scene(1));
        ASSERT_TRUE(game.until([&] { return !dm->has_active(); }));
        rows = game.rows();
        EXPECT_TRUE(rows.contains(QStringLiteral("msg sola")));
        EXPECT_FALSE(rows.contains(QStringLiteral("msg juntos")));
        EXPECT_EQ(rows.last(), QStringLiteral("EndMessage"));

        // Close the app and the game.
        game.shell->request_home();
        game.advance(600);
        EXPECT_EQ(game.shell->state(), PhoneShell::ShellState::HOME);
        // app() casts the shell's current app, so null here means the messaging app is no longer
        // in front.
        EXPECT_EQ(game.app(), nullptr);
    }
    {
        // Started again: the progress is where it was left.
        Game game(roots.user());
        game.boot_and_unlock();
        GameState* gs = Engine::game_state();
        // The rewind has to be saved as well: the branch played last is completed, and the one
        // that was undone must not come back from the save.
        EXPECT_TRUE(gs->is_node_completed(QStringLiteral("chats/vivav_noche"), QStringLiteral("sola")));
        EXPECT_FALSE(gs->is_node_completed(QStringLiteral("chats/vivav_noche"), QStringLiteral("juntos")));
        game.shell->open_app(QStringLiteral("messaging"));
        game.advance(400);
        ASSERT_NE(game.app(), nullptr);
        // In the first run the app jumped into a chat that was being played. All chats entered
        // have ended by now, so it stays on the list.
        ASSERT_EQ(game.app()->view(), MessagingApp::View::LIST);
        QStringList listed;
        for (ConversationItem* item : game.app()->conversation_list()->items()) {
            listed << item->dialogue_id() + (item->badge()->isHidden() ? "" : " [unread]");
        }
        // One row per contact, the played one first. Zozeda's chat has not been opened yet and
        // carries the unread mark.
        EXPECT_EQ(listed, QStringList({"chats/vivav_noche", "chats/zozeda_portal [unread]"}));
        game.advance(300);
        // The pictures go next to the folder of the test program. They are there to be looked at:
        // the result of save() is not checked, so a picture that cannot be written does not fail
        // the test.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);
        game.window->grab().save(dir + QStringLiteral("/messaging_list.png"));
        game.app()->conversation_list()->items()[0]->click();
        game.advance(100);
        const QStringList rows = game.rows();
        // These rows are rebuilt from the save alone. "foto" and "cierre" close both branches, so
        // "sola" in place of "juntos" is what shows that the second playing was kept.
        EXPECT_EQ(rows.mid(7), QStringList({"msg sube", "vn vn:azotea", "msg sola", "msg foto", "narration cierre", "EndMessage"}));
        game.advance(300);
        game.window->grab().save(dir + QStringLiteral("/messaging_chat_in_shell.png"));
    }
    // Runs after both games have been destroyed, so it also covers lines logged while they were
    // closing. A line that starts with "CHAT:" fails the test even if each step above passed.
    for (const QString& line : log.texts()) {
        EXPECT_FALSE(line.startsWith(QLatin1String("CHAT:"))) << line.toStdString();
    }
}
