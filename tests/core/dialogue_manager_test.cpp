/*
 * Drives one dialogue runner, dm, through small JSON graphs and checks what it reports, stores and
 * logs. The usual path is chat() to supply a graph, on_screen() where the chat must count as
 * visible, a start or resume call, clock->advance() to let waits expire, then take() for the
 * events since the last take(). An event is text that begins with the clock time in milliseconds,
 * so one comparison covers both order and timing. Without a clock advance, only work that needs no
 * wait can run. Story variables, the stored session and the log show what a later resume would
 * find.
 */
#include "dialogue_test_support.h"

// ------------------------------------------------------------------ timed delivery

namespace {
// One message of each timing kind: a has a plain delay, b has a delay plus a typing hold after it,
// and c is a typing message by the player, which adds no hold. The expected times below depend on
// these exact delays.
const QByteArray THREE_MESSAGES = R"({"meta":{"character":"vivav"},"nodes":{
  "a":{"sender":"vivav","text":"hola","delay":1.0,"next":"b"},
  "b":{"sender":"vivav","text":"que tal","delay":0.5,"typing_indicator":true,"next":"c"},
  "c":{"sender":"player","text":"bien","delay":0.2,"typing_indicator":true}}})";
}

// The same graph runs once per speed on one runner and one clock. A finished run therefore has to
// leave nothing behind that would disturb the next start.
TEST_F(RunnerTest, PlaysAGraphToItsEndWithTimingAtEachSpeed) {
    struct Case {
        const char* speed;
        QStringList expected;
    };
    // At normal speed c arrives at 1500 + 1100 + 200 = 2800 ms. Fast multiplies delays and the
    // typing hold alike by 0.4: a at 400, b at 400 + 200 = 600, c at 600 + 440 + 80 = 1120. Extra
    // multiplies by zero, so the order of events is the only thing left to check.
    const std::vector<Case> cases = {
        {"normal",
         {"0 started chats/t", "1000 msg a vivav: hola", "1500 msg b vivav: que tal [typing]",
          // the typing hold of b (1.1 s) comes before c's own delay; a player's typing holds nothing
          "2800 msg c player: bien [typing]", "2800 ended chats/t"}},
        {"fast",
         {"0 started chats/t", "400 msg a vivav: hola", "600 msg b vivav: que tal [typing]",
          "1120 msg c player: bien [typing]", "1120 ended chats/t"}},
        {"extra",
         {"0 started chats/t", "0 msg a vivav: hola", "0 msg b vivav: que tal [typing]", "0 msg c player: bien [typing]",
          "0 ended chats/t"}},
    };
    chat("t", THREE_MESSAGES);
    for (const auto& c : cases) {
        set("settings:chat_speed", json::string(c.speed));
        on_screen("chats/t");
        // The clock is not reset between cases, so event times are made relative to this start
        // before they are compared with the table.
        const qint64 t0 = clock->now_ms();
        dm->start_dialogue("chats/t");
        // Longer than the slowest case, which needs 2800 ms, so each run is over before its events
        // are read.
        clock->advance(5000);
        QStringList got;
        for (const QString& e : take()) {
            const qint64 at = e.section(' ', 0, 0).toLongLong() - t0;
            got << QString::number(at) + " " + e.section(' ', 1);
        }
        EXPECT_EQ(got, c.expected) << c.speed;
        // The session stays on the last node with ended set, instead of being removed, so a
        // finished chat can be told from one that stopped halfway.
        EXPECT_EQ(session_text("chats/t"), R"({"node":"c","ended":true})");
        EXPECT_FALSE(dm->has_active());
    }
    // The loop leaves the speed at extra, its last case, hence zero.
    EXPECT_DOUBLE_EQ(dm->chat_speed_scale(), 0.0);
    set("settings:chat_speed", json::string("turbo"));
    // A speed name the runner does not know falls back to normal pace, not to no waiting.
    EXPECT_DOUBLE_EQ(dm->chat_speed_scale(), 1.0);
}

// The running dialogue must own its data, or keep it alive, independently of the loader cache. The
// cache is dropped at 1000 ms, while b and c are still to come, and both must arrive intact.
TEST_F(RunnerTest, AFileCachedByAnotherLoaderRunsOnAfterTheCacheDropsIt) {
    chat("t", THREE_MESSAGES);
    ContentLoader* loader = StoryContext::content_loader();
    // The file has to be in the cache before the dialogue starts. Otherwise the runner would
    // trigger the first load itself and the case of data cached by an earlier caller would not be
    // covered.
    ASSERT_FALSE(loader->load_json("chats/t.json", "deda").empty());  // cached in an arena first
    set("settings:chat_speed", json::string("normal"));
    on_screen("chats/t");
    take();
    dm->start_dialogue("chats/t");
    clock->advance(1000);
    loader->clear_cache();
    // Taken after the cache is cleared and read again once the dialogue has ended, so this object
    // must outlive both the cache and the flow.
    const json::object running = dm->get_active_dialogue_data();
    clock->advance(5000);
    QStringList shown;
    for (const QString& e : take()) shown << e.section(' ', 1);
    EXPECT_EQ(shown, (QStringList{"started chats/t", "msg a vivav: hola", "msg b vivav: que tal [typing]",
                                  "msg c player: bien [typing]", "ended chats/t"}));
    EXPECT_EQ(rec::text(rec::object(rec::object(running, "nodes"), "a"), "text"), "hola");
}

// At zero scale a wait must not even schedule a timer. A zero-length timer would leave
// start_dialogue returning with the dialogue still active and an entry pending on the clock.
TEST_F(RunnerTest, ZeroWaitsRunInsideTheStartingCall) {
    chat("t", THREE_MESSAGES);
    set("settings:chat_speed", json::string("extra"));
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    // No clock advance: the whole graph ran inside start_dialogue.
    EXPECT_EQ(take().size(), 5);
    EXPECT_FALSE(dm->has_active());
    EXPECT_EQ(clock->pending_count(), 0);
}

// Waiting in short steps lets a skip or a replaced flow be noticed within 50 ms. The last step has
// to be shortened to fit: 120 ms is 50 + 50 + 20, so nothing may appear at 119 and the message
// must appear at 120, not at 150.
TEST_F(RunnerTest, WaitsAreSlicedIntoStepsOfAtMostFiftyMilliseconds) {
    chat("t", R"({"nodes":{"a":{"sender":"x","text":"late","delay":0.12}}})");
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    EXPECT_TRUE(dm->is_waiting());
    clock->advance(50);
    clock->advance(50);
    EXPECT_TRUE(take().filter(" msg ").isEmpty());
    clock->advance(19);
    EXPECT_TRUE(take().filter(" msg ").isEmpty());
    clock->advance(1);
    EXPECT_EQ(take().filter(" msg "), QStringList{"120 msg a x: late"});
    EXPECT_FALSE(dm->is_waiting());
}

// With the setting on, a delay that is absent, zero or null becomes 2.0 s, but only for a message
// that shows no typing. A typing message already has its hold to pace the chat.
TEST_F(RunnerTest, DefaultDelayForZeroAppliesToMessagesWithoutTyping) {
    chat("t", R"({"nodes":{
      "a":{"sender":"player","text":"one","next":"b"},
      "b":{"sender":"x","text":"two","delay":0,"typing_indicator":true,"next":"c"},
      "c":{"sender":"x","text":"three","delay":null,"mode":"in_person","typing_indicator":true},
      "d":{}}})");
    on_screen("chats/t");
    // Trace with the setting on: a has no delay and appears at 2000; b types, so it follows at
    // once, also at 2000; its hold runs to 3100; c adds the default and appears at 3100 + 2000 =
    // 5100.
    Engine::project_settings()->set(QString::fromLatin1(DialogueManager::DEFAULT_DELAY_SETTING), true);
    dm->start_dialogue("chats/t");
    clock->advance(10000);
    // a: the player's own message gets the 2.0 s default; b types (no default, then the hold);
    // c's typing is off in person, so it gets the default again.
    EXPECT_EQ(take().filter(" msg "),
              (QStringList{"2000 msg a player: one", "2000 msg b x: two [typing]", "5100 msg c x: three"}));

    Engine::project_settings()->set(QString::fromLatin1(DialogueManager::DEFAULT_DELAY_SETTING), false);
    // The second run starts at a later clock time, so only the distance from here is meaningful.
    const qint64 t0 = clock->now_ms();
    dm->start_dialogue("chats/t");
    clock->advance(10000);
    const QStringList shown = take().filter(" msg ");
    ASSERT_EQ(shown.size(), 3);
    // With the default off, a and b appear at once and the typing hold of b is the only wait left,
    // which puts c at 1100.
    EXPECT_EQ(shown[2].section(' ', 0, 0).toLongLong() - t0, 1100);
}

// A skip does not deliver the message itself. It marks the wait as over, and the step already
// running sees this when it ends, so delivery comes up to 50 ms after the call.
TEST_F(RunnerTest, SkipCurrentWaitReleasesADelayAndATypingHoldWithinOneStep) {
    chat("t", R"({"nodes":{
      "a":{"sender":"x","text":"one","delay":2.0,"typing_indicator":true,"next":"b"},
      "b":{"sender":"x","text":"two"}}})");
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    // 1010 lies inside the step from 1000 to 1050. This makes the expected 1050 show that delivery
    // happens at the end of that step, not at the moment of the skip.
    clock->advance(1010);
    EXPECT_TRUE(dm->is_waiting());
    dm->skip_current_wait();
    // The flag drops at once, although the message is not delivered until the step ends.
    EXPECT_FALSE(dm->is_waiting());
    clock->advance(50);
    EXPECT_EQ(take().filter(" msg "), QStringList{"1050 msg a x: one [typing]"});
    EXPECT_TRUE(dm->is_waiting());  // the typing hold
    // The hold began at 1050, when a was shown, and the clock now stands at 1080. The skipped step
    // ends at 1100, which is when b appears.
    clock->advance(20);
    dm->skip_current_wait();
    clock->advance(50);
    EXPECT_EQ(take().filter(" msg "), QStringList{"1100 msg b x: two"});
    // A skip without a wait must not be remembered, or it would cut short some later wait.
    dm->skip_current_wait();  // nothing pending: harmless
    EXPECT_FALSE(dm->is_waiting());
}

// Skip mode removes the delay of 3 s, the typing hold and the narration delay of 5 s, and answers
// cosmetic choices by itself. A choice without the cosmetic type still stops and waits for the
// player, so b is presented.
TEST_F(RunnerTest, SkipModeAnswersCosmeticChoicesAndSkipsEveryWait) {
    chat("t", R"({"nodes":{
      "a":{"sender":"x","text":"one","delay":3,"typing_indicator":true,"next":"c"},
      "c":{"type":"choice","choice_type":"cosmetic","effects":[{"action":"set_flag","key":"choice_fx"}],"options":[
          {"text":"no","condition":"never","show_disabled":true,"next":"x"},
          {"text":"ok","next":"n","effects":[{"action":"set_flag","key":"picked"}]}]},
      "n":{"type":"narration","delay":5,"next":"b"},
      "b":{"type":"choice","options":[{"text":"real","next":"x"}]},
      "x":{"sender":"x","text":"end"}}})");
    on_screen("chats/t");
    dm->skip_mode = true;
    dm->start_dialogue("chats/t");
    // Choice c leaves no event at all, because a choice that was answered automatically is never
    // presented. The disabled option is passed over although it comes first in the list.
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 msg a x: one [typing]", "0 narration n", "0 choice real"}));
    EXPECT_TRUE(var("picked").is_bool());
    EXPECT_TRUE(var("choice_fx").is_null());  // a self-answered choice applies no node effects
    // The taken choice is recorded as the id of the node it leads to, not as the option's index or
    // text, the same as for a choice made by the player.
    EXPECT_EQ(gs->get_choice_taken("chats/t", "c"), "n");
}

// Nothing can be picked automatically when the one option is disabled. The choice is then shown as
// usual, since following the disabled option would bypass its condition.
TEST_F(RunnerTest, SkipModePresentsACosmeticChoiceWithoutEnabledOptions) {
    chat("t", R"({"nodes":{"c":{"type":"choice","choice_type":"cosmetic","options":[
          {"text":"no","condition":"never","show_disabled":true,"next":"x"}]},"x":{}}})");
    on_screen("chats/t");
    dm->skip_mode = true;
    dm->start_dialogue("chats/t");
    EXPECT_EQ(take().filter("choice"), QStringList{"0 choice no(off)"});
}

// ------------------------------------------------------------------ groups

TEST_F(RunnerTest, GroupDeliversEachMessageWithItsIndexAndSession) {
    // Group messages without their own timing are 1.5 s apart, and typing adds its hold after the
    // message: m0 at 0, m1 at 1500, then 1100 of hold plus 1500 puts m2 at 4100, and z follows 300
    // later at 4400.
    chat("t", R"({"nodes":{
      "g":{"type":"group","effects":[{"action":"set_flag","key":"seen","value":1}],"messages":[
          {"sender":"x","text":"m0"},{"sender":"x","text":"m1","typing_indicator":true},{"sender":"player","text":"m2"}],
        "next":"z"},
      "z":{"sender":"x","text":"after","delay":0.3}}})");
    on_screen("chats/t");
    std::vector<QString> sessions;
    // Reads the stored session from inside the signal. This proves that the index is saved before
    // listeners hear of the message, so a save made by a listener would already point at the
    // message on screen.
    QObject::connect(dm, &DialogueManager::message_shown, probe.get(), [&](auto&&...) { sessions.push_back(session_text("chats/t")); });
    dm->start_dialogue("chats/t");
    clock->advance(10000);
    EXPECT_EQ(take().filter(" msg "), (QStringList{"0 msg g x: m0 g0", "1500 msg g x: m1 [typing] g1",
                                                   "4100 msg g player: m2 g2", "4400 msg z x: after"}));
    // The node stays g for the whole group, so group_index is what tells a resume how far the
    // group had come.
    EXPECT_EQ(sessions[1], R"({"node":"g","ended":false,"group_index":1})");
    EXPECT_EQ(rec::text_of(var("seen")), "1");
    // After the group the index goes back to -1, so a later plain message is not taken for part of
    // a group.
    EXPECT_EQ(dm->get_active_group_message_index(), -1);
}

// The index passed to resume_live_at is that of the last message already shown. With 2, delivery
// goes on at m3; with 4, the last of five, nothing remains and the flow moves straight to the next
// node.
TEST_F(RunnerTest, LiveResumeOfAGroupPlaysOnlyTheRemainingMessages) {
    chat("t", R"({"nodes":{
      "g":{"type":"group","delay_between":0,"messages":[{"text":"m0"},{"text":"m1"},{"text":"m2"},{"text":"m3"},{"text":"m4"}],"next":"z"},
      "z":{"type":"pause"}}})");
    on_screen("chats/t");
    const json::object data = Engine::content_loader()->load_dialogue("chats/t");
    dm->resume_live_at(data, "chats/t", "g", 2);
    EXPECT_EQ(take().filter(" msg "), (QStringList{"0 msg g unknown: m3 g3", "0 msg g unknown: m4 g4"}));
    dm->resume_live_at(data, "chats/t", "g", 4);
    EXPECT_TRUE(take().filter(" msg ").isEmpty());
    EXPECT_EQ(entered_nodes().last(), "z");
}

// ------------------------------------------------------------------ background pacing

TEST_F(RunnerTest, BackgroundPacingStopsAfterTheCapAndGoesOnWhenTheChatOpens) {
    // The chat is never put on screen at first, so it runs in the background and stops after three
    // messages, the cap when no setting is given. The stop falls between showing m3 and applying
    // its effects, and the session stays at m3.
    chat("t", R"({"nodes":{
      "m1":{"sender":"x","text":"1","next":"m2"},
      "m2":{"sender":"x","text":"2","next":"m3"},
      "m3":{"sender":"x","text":"3","effects":[{"action":"set_flag","key":"third_fx"}],"next":"m4"},
      "m4":{"sender":"x","text":"4"}}})");
    set("settings:chat_speed", json::string("extra"));
    dm->start_dialogue("chats/t");
    EXPECT_EQ(take().filter(" msg ").size(), 3);
    EXPECT_TRUE(dm->is_bg_paused());
    EXPECT_TRUE(dm->has_active());
    EXPECT_TRUE(var("third_fx").is_null());  // stopped before the message's effects
    EXPECT_EQ(session_text("chats/t"), R"({"node":"m3","ended":false})");

    // The chat view opens the chat: clears the pause and resumes at the stored session.
    on_screen("chats/t");
    // Both steps are needed to go on. The resume treats m3 as already shown, so it applies the
    // effects that were held back and then delivers m4; m3 is neither repeated nor left without
    // its effects.
    dm->clear_bg_paused();
    dm->resume_live_at(Engine::content_loader()->load_dialogue("chats/t"), "chats/t", "m3");
    EXPECT_EQ(take().filter(" msg "), QStringList{"0 msg m4 x: 4"});
    EXPECT_TRUE(var("third_fx").as_bool());
    EXPECT_FALSE(dm->is_bg_paused());
}

// The player's message counts toward the cap but does not stop the flow. The third message is the
// player's, so the runner goes on and stops at m4, with four counted; the test is thus reached or
// exceeded, not exactly equal.
TEST_F(RunnerTest, BackgroundPacingLetsThePlayersOwnMessageAtTheCapGoOn) {
    chat("t", R"({"nodes":{
      "m1":{"sender":"x","text":"1","next":"m2"},
      "m2":{"sender":"x","text":"2","next":"m3"},
      "m3":{"sender":"player","text":"3","next":"m4"},
      "m4":{"sender":"x","text":"4","next":"m5"},
      "m5":{"sender":"x","text":"5"}}})");
    set("settings:chat_speed", json::string("extra"));
    dm->start_dialogue("chats/t");
    EXPECT_EQ(take().filter(" msg ").size(), 4);
    EXPECT_EQ(dm->get_active_node(), "m4");
    EXPECT_EQ(dm->bg_messages_shown(), 4);
}

// A cap of 3 or 5 stops after that many messages, 7 is not an accepted value and acts as 3, and
// until_choice delivers all eight messages and stops at the choice m8.
TEST_F(RunnerTest, BackgroundCapSettings) {
    struct Case {
        const char* cap;
        int delivered;
    };
    QByteArray nodes = R"({"nodes":{)";
    // Builds m0 to m7, each pointing to the following one, with m7 leading to the choice appended
    // below. Eight messages are more than the largest numeric cap, so running out of messages
    // cannot be mistaken for the cap.
    for (int i = 0; i < 8; ++i) nodes += QByteArray("\"m") + QByteArray::number(i) + "\":{\"sender\":\"x\",\"next\":\"m" + QByteArray::number(i + 1) + "\"},";
    nodes += R"("m8":{"type":"choice","options":[{"text":"a"}]}}})";
    chat("t", nodes);
    set("settings:chat_speed", json::string("extra"));
    for (const Case& c : std::vector<Case>{{"3", 3}, {"5", 5}, {"7", 3}, {"until_choice", 8}}) {
        set("settings:bg_message_cap", json::string(c.cap));
        // The previous round ended paused; the flag is cleared so that the check after this round
        // reports this round's own stop.
        dm->clear_bg_paused();
        dm->start_dialogue("chats/t");
        EXPECT_EQ(take().filter(" msg ").size(), c.delivered) << c.cap;
        EXPECT_TRUE(dm->is_bg_paused());
    }
}

// Presenting a choice and running its effects belong together. Off screen neither happens, and the
// resume does both. Unlike a message, a choice is shown again when resumed at, because it still
// needs an answer.
TEST_F(RunnerTest, AChoiceOffScreenIsNotPresentedUntilTheChatOpens) {
    chat("t", R"({"nodes":{"c":{"type":"choice","effects":[{"action":"set_flag","key":"fx"}],
        "options":[{"text":"a","next":"x"}]},"x":{}}})");
    dm->start_dialogue("chats/t");
    EXPECT_TRUE(take().filter("choice").isEmpty());
    EXPECT_TRUE(dm->is_bg_paused());
    EXPECT_TRUE(var("fx").is_null());
    on_screen("chats/t");
    dm->clear_bg_paused();
    dm->resume_live_at(Engine::content_loader()->load_dialogue("chats/t"), "chats/t", "c");
    EXPECT_EQ(take().filter("choice"), QStringList{"0 choice a"});
    EXPECT_TRUE(var("fx").as_bool());
}

// ------------------------------------------------------------------ choices

TEST_F(RunnerTest, ChoiceDisplayListAndChoosing) {
    // trust is not set here, so its conditions fail. A failing option is dropped, unless
    // show_disabled keeps it in the list as unselectable or condition_not turns the result round.
    chat("t", R"({"nodes":{"c":{"type":"choice","checkpoint":true,"options":[
        {"text":"always","next":"a","effects":[{"action":"set_flag","key":"took","value":"always"}]},
        {"text":"gated","condition":"trust >= 3","next":"b"},
        {"text":"shown off","condition":"trust >= 3","show_disabled":true,"next":"b"},
        {"text":"inverted","condition":"trust >= 3","condition_not":true,"next":"b"},
        {"text":"empty not","condition":"","condition_not":true,"next":"b"},
        {"text":"ends"}]},
      "a":{"type":"pause"},"b":{"type":"pause"}}})");
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    // The checkpoint names only the options that can be chosen, while the presented list also
    // holds the disabled one. Indexes for choose() refer to the presented list, where 1 is the
    // disabled entry.
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 checkpoint c always|inverted|empty not|ends",
                                   "0 choice always|shown off(off)|inverted|empty not|ends"}));
    dm->choose(1);   // disabled: ignored
    dm->choose(9);   // outside the list: ignored
    dm->choose(-1);
    // An ignored call must leave the choice open, so the player can still answer it.
    EXPECT_EQ(dm->get_active_node(), "c");
    dm->choose(0);
    EXPECT_EQ(dm->get_active_node(), "");  // a pause stops the flow resumable
    EXPECT_EQ(rec::text_of(var("took")), "always");
    EXPECT_EQ(gs->get_choice_taken("chats/t", "c"), "a");
    // Choosing moves the session on to the pause at a and leaves it unfinished, which is what
    // allows the story to be taken up there later.
    EXPECT_EQ(session_text("chats/t"), R"({"node":"a","ended":false})");
}

TEST_F(RunnerTest, ChooseUsesTheListThePlayerWasShown) {
    // Effects that run after the list was shown (here, a listener writing the gate) must not
    // shift the options under the player's finger.
    chat("t", R"({"nodes":{"c":{"type":"choice","options":[
        {"text":"hidden later","condition":"gate","condition_not":true,"next":"a"},
        {"text":"second","next":"b"}]},
      "a":{"sender":"x","text":"A"},"b":{"sender":"x","text":"B"}}})");
    // gate is unset at this point, so the inverted condition lets the first option through and the
    // list has two entries.
    on_screen("chats/t");
    set("settings:chat_speed", json::string("extra"));
    dm->start_dialogue("chats/t");
    ASSERT_EQ(take().filter("choice"), QStringList{"0 choice hidden later|second"});
    set("gate", true);  // rebuilt now, the list would be [second]
    // Index 0 means the first option as displayed and leads to a. Evaluating the conditions again
    // here would make index 0 lead to b and show B instead.
    dm->choose(0);
    EXPECT_EQ(take().filter(" msg "), QStringList{"0 msg a x: A"});
}

// An option whose condition fails is hidden, so c has nothing to show and goes to fallback_next. A
// choice with neither options nor a fallback ends the dialogue, so the player is never left before
// an empty list.
TEST_F(RunnerTest, ChoiceWithoutDisplayableOptionsTakesFallback) {
    chat("t", R"({"nodes":{
      "c":{"type":"choice","fallback_next":"f","options":[{"text":"x","condition":"nope","next":"x"}]},
      "f":{"sender":"x","text":"fallback"},
      "d":{"type":"choice","options":[]}}})");
    on_screen("chats/t");
    set("settings:chat_speed", json::string("extra"));
    dm->start_dialogue("chats/t");
    EXPECT_EQ(take().filter(" msg "), QStringList{"0 msg f x: fallback"});
    dm->start_dialogue_at("chats/t", "d");
    EXPECT_EQ(take().last(), "0 ended chats/t");
}

// The option leads back to its own node. The effects run once at the start and once after each of
// the two choices, three times in all, and re-entering the same choice is not refused.
TEST_F(RunnerTest, ChoiceEffectsRunEachTimeItIsPresented) {
    chat("t", R"({"nodes":{"c":{"type":"choice","effects":[{"action":"trigger_event","event":"ping","target":"c"}],
        "options":[{"text":"again","next":"c"}]}}})");
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    dm->choose(0);
    dm->choose(0);
    EXPECT_EQ(take().filter("event ping").size(), 3);
}

// ------------------------------------------------------------------ other node types

TEST_F(RunnerTest, ConditionActionAndStatusNodes) {
    // Runs a condition into an action and then two status nodes. The second one has no usable
    // character id of its own, so both write to the character named in the meta.
    chat("t", R"({"meta":{"character":"vivav"},"nodes":{
      "q":{"type":"condition","condition":"trust > 2","true_next":"yes","false_next":"no"},
      "yes":{"type":"action","effects":[{"action":"set_flag","key":"went","value":"yes"}],"next":"s"},
      "no":{"type":"action","effects":[{"action":"set_flag","key":"went","value":"no"}],"next":"s"},
      "s":{"type":"status","relation":"friends","text":"warm","image":"asset:v1","bars":{"love":4,"trust":2},
           "bar_defs":[{"id":"love","label":"Love"},{"id":""},{"id":"fun","label":"Fun"}],"next":"g"},
      "g":{"type":"status","character_id":"","bars":{"trust":1} }}})");
    on_screen("chats/t");
    set("trust", 3);
    dm->start_dialogue("chats/t");
    const QStringList got = take();
    // Index 0 is the start event. The action node reports nothing, so the status event follows the
    // branch directly.
    EXPECT_EQ(got[1], "0 branch true_next");
    // The event carries the visible fields in a settled order, and the bar definitions are left
    // out of it; they are stored as variables instead.
    EXPECT_EQ(got[2], R"(0 status s {"image":"asset:v1","relation":"friends","bars":{"love":4,"trust":2},"text":"warm"})");
    EXPECT_EQ(var_text("went"), "yes");
    EXPECT_EQ(var_text("relation:vivav:love"), "4");
    EXPECT_EQ(var_text("relation:vivav:relation"), "friends");
    EXPECT_EQ(var_text("relation:vivav:desc"), "warm");
    EXPECT_EQ(var_text("relation:vivav:image"), "asset:v1");
    // Two of the three definitions survive, and the stored order follows the order of the
    // definitions, not that of the bar values.
    EXPECT_EQ(QString::fromStdString(rec::write_compact(var("relation:vivav:bar_order"))), R"(["love","fun"])");
    EXPECT_EQ(var("relation_bar_defs:vivav").as_array().size(), 2u);
    // The second status node names the character of the meta (its own id is empty).
    EXPECT_EQ(var_text("relation:vivav:trust"), "1");

    set("trust", 1);
    dm->start_dialogue("chats/t");
    EXPECT_EQ(take()[1], "0 branch false_next");
    EXPECT_EQ(var_text("went"), "no");
}

// Without a character in the node or the meta, the bars go to the global scope. The relation name
// and the text describe one character, so they are not stored at all.
TEST_F(RunnerTest, StatusWithoutCharacterWritesGlobalBars) {
    chat("t", R"({"nodes":{"s":{"type":"status","relation":"x","text":"y","bars":{"trust":1},"bar_order":["trust"]}}})");
    on_screen("chats/t");
    // This is a copy, so the writes made by the dialogue do not change it, and comparing keys
    // afterwards shows exactly which variables are new.
    const json::object before = rec::object(gs->get_current_data(), "variables");
    dm->start_dialogue("chats/t");
    QStringList written;
    for (const auto& kv : rec::object(gs->get_current_data(), "variables")) {
        if (!before.contains(kv.key())) written << rec::qs(kv.key());
    }
    EXPECT_EQ(written, (QStringList{"relation:global:bar_order", "relation:global:trust"}));
}

// A narration without a delay waits 2.5 s, which is why the effects are still absent at 2499 and
// present at 2500. The second narration comes 500 later, and chats/u starts only after chats/t has
// ended.
TEST_F(RunnerTest, NarrationWaitsShowsAppliesEffectsAndChains) {
    chat("t", R"({"nodes":{
      "n":{"type":"narration","text":"Later.","effects":[{"action":"set_flag","key":"narrated"}],"next":"m"},
      "m":{"type":"narration","delay":0.5,"dialogue_id":"chats/u"}}})");
    chat("u", R"({"nodes":{"u1":{"sender":"y","text":"in u","delay":0.1}}})");
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    clock->advance(2499);
    EXPECT_TRUE(var("narrated").is_null());
    clock->advance(1);
    EXPECT_TRUE(var("narrated").as_bool());
    clock->advance(1000);
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "2500 narration n", "3000 narration m", "3000 ended chats/t",
                                   "3000 started chats/u", "3100 msg u1 y: in u", "3100 ended chats/u"}));
    // Chaining from a narration finishes the first dialogue for good. A pause that chains leaves
    // it resumable instead.
    EXPECT_EQ(session_text("chats/t"), R"({"node":"m","ended":true})");
}

TEST_F(RunnerTest, ClosingNarrationEndsAndAppliesItsEffectsOncePerPass) {
    // The last narration is both shown and closed in one pass, so its effects must run between the
    // two events, once.
    chat("t", R"({"nodes":{"n":{"type":"narration","text":"The end.","effects":[{"action":"trigger_event","event":"fx"}]}}})");
    on_screen("chats/t");
    set("settings:chat_speed", json::string("extra"));
    dm->start_dialogue("chats/t");
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 narration n", "0 event fx ", "0 ended chats/t"}));
    EXPECT_EQ(session_text("chats/t"), R"({"node":"n","ended":true})");
    // A live resume at it applies its effects again without showing it.
    dm->resume_live_at(Engine::content_loader()->load_dialogue("chats/t"), "chats/t", "n");
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 event fx ", "0 ended chats/t"}));
}

// Incoming calls need a known sender and only vivav is declared here, so bad is logged and passed
// over without a wait. An outgoing call needs no sender. Each valid call waits 1.2 s, giving 1200
// and 2400.
TEST_F(RunnerTest, MissedCallsCheckTheirSenderAndMoveTheClock) {
    character("vivav");
    chat("t", R"({"nodes":{
      "bad":{"type":"missed_call","sender":"ghost","timestamp":"23:00","next":"out"},
      "out":{"type":"missed_call","direction":"out","next":"ok"},
      "ok":{"type":"missed_call","sender":"vivav","timestamp":"14:00","count":2,
            "effects":[{"action":"set_flag","key":"called"}]}}})");
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    clock->advance(3000);
    EXPECT_EQ(log.count("DialogueManager: missed_call sin sender válido: bad"), 1);
    // The jump from 08:00 to 14:00 is reported at 1200, when ok is entered and before its own
    // wait. It is 6 hours, not 15, so the 23:00 of the rejected call never reached the clock.
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "1200 missed out", "1200 jump 6", "2400 missed ok",
                                   "2400 ended chats/t"}));
    EXPECT_EQ(gs->current_game_time, "14:00");
    EXPECT_TRUE(var("called").as_bool());
}

// The effects of the node run on entry, before the scene has been played, and the dialogue stays
// active until resume_after_vn reports which node the scene led to.
TEST_F(RunnerTest, VnNodeWaitsForTheScene) {
    chat("t", R"({"nodes":{
      "v":{"type":"vn","vn":"scene1","outputs":{"good":"g"},"next":"d","effects":[{"action":"set_flag","key":"vn_fx"}]},
      "g":{"type":"pause"},"d":{"type":"pause"}}})");
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    EXPECT_EQ(take().last(), "0 vn v");
    EXPECT_TRUE(var("vn_fx").as_bool());
    EXPECT_TRUE(dm->has_active());
    // The result is trimmed before it is matched, so the surrounding spaces do not matter.
    dm->resume_after_vn("  g ");
    EXPECT_EQ(entered_nodes().last(), "g");
    dm->start_dialogue("chats/t");
    dm->resume_after_vn("unknown");
    EXPECT_FALSE(dm->has_active());
    // An unknown result does not fall back to next. The dialogue stops at v and stays unfinished,
    // so the scene can be played again.
    EXPECT_EQ(session_text("chats/t"), R"({"node":"v","ended":false})");
}

TEST_F(RunnerTest, PauseAndEndNodesOnResume) {
    // Shows how stopping nodes differ on a resume: a pause has already applied its effects and
    // hands over to next, while a plain end applies its effects every time and never follows its
    // next.
    chat("t", R"({"nodes":{
      "p":{"type":"pause","effects":[{"action":"trigger_event","event":"pause_fx"}],"next":"e"},
      "e":{"type":"end","effects":[{"action":"trigger_event","event":"end_fx"}],"next":"never"},
      "ep":{"type":"end","pause":true,"next":"after"},
      "after":{"sender":"x","text":"after"}}})");
    on_screen("chats/t");
    set("settings:chat_speed", json::string("extra"));
    // One loaded copy serves all the resumes below, so resuming must not depend on a fresh load.
    const json::object data = Engine::content_loader()->load_dialogue("chats/t");
    dm->start_dialogue("chats/t");
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 event pause_fx ", "0 ended chats/t"}));
    EXPECT_EQ(session_text("chats/t"), R"({"node":"p","ended":false})");
    // Reopened at the pause: no effects again, on to next; an end node applies its effects each time.
    dm->resume_live_at(data, "chats/t", "p");
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 event end_fx ", "0 ended chats/t"}));
    dm->resume_live_at(data, "chats/t", "e");
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 event end_fx ", "0 ended chats/t"}));
    // An end with pause behaves as a pause on a live resume.
    dm->resume_live_at(data, "chats/t", "ep");
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 msg after x: after", "0 ended chats/t"}));
}

TEST_F(RunnerTest, PauseChainsItsDialogueResumable) {
    // A pause can start another dialogue. The first one ends before the second starts, yet its
    // session stays at the pause and unfinished.
    chat("t", R"({"nodes":{"p":{"type":"pause","dialogue_id":"chats/u"}}})");
    chat("u", R"({"meta":{"one_shot":true},"nodes":{"u":{"type":"choice","options":[{"text":"a"}]}}})");
    on_screen("chats/t");
    // chats/u must count as visible too, otherwise its choice would be held back as a background
    // stop.
    MessagingFocus::register_viewing("chats/u");
    dm->start_dialogue("chats/t");
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 ended chats/t", "0 started chats/u", "0 choice a"}));
    EXPECT_EQ(session_text("chats/t"), R"({"node":"p","ended":false})");
    // A completed one-shot dialogue is refused; the chaining dialogue ends all the same.
    dm->start_dialogue("chats/t");
    // By this second run chats/u counts as completed although its choice was never answered.
    // Replacing the active chats/u also produces no ended event for it.
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 ended chats/t"}));
    EXPECT_EQ(log.count("DialogueManager: one_shot dialogue already completed: chats/u"), 1);
    // The second argument overrides the one-shot refusal, so a deliberate replay stays possible.
    dm->start_dialogue("chats/u", true);
    EXPECT_EQ(take().last(), "0 choice a");
}

// A portal unlocks another chat and then goes on to next, whatever became of the target. Missing,
// identical and unknown targets are each logged, and none of them stops the chain.
TEST_F(RunnerTest, PortalUnlocksItsTargetOnce) {
    chat("t", R"({"nodes":{
      "p1":{"type":"portal","chat":" chats/u ","node":"u2","preview":"psst","next":"p2"},
      "p2":{"type":"portal","chat":"","next":"p3"},
      "p3":{"type":"portal","chat":"chats/t","next":"p4"},
      "p4":{"type":"portal","chat":"chats/missing","next":"p5"},
      "p5":{"type":"portal","chat":"chats/u","node":"u1"}}})");
    chat("u", R"({"nodes":{"u1":{},"u2":{}}})");
    QStringList unlocks;
    // The hook marks the chat as unlocked itself. p5 depends on that variable to see that chats/u
    // is already visible; without it the hook would be called a second time.
    dm->hooks().unlock_dialogue = [&](const QString& id, bool interrupt, bool auto_start, const QString& preview) {
        unlocks << QString("%1 %2 %3 %4").arg(id).arg(int(interrupt)).arg(int(auto_start)).arg(preview);
        set("dialogue_unlocked:" + id, json::string("08:00"));
    };
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    EXPECT_EQ(unlocks, QStringList{"chats/u 0 0 psst"});  // p5: already visible, left alone
    // p5 names u1, but the start node remains the one from the portal that did the unlocking.
    EXPECT_EQ(var_text("portal_start_node:chats/u"), "u2");
    EXPECT_EQ(log.count("DialogueManager: portal node without chat (chat vacio)"), 1);
    EXPECT_EQ(log.count("DialogueManager: portal node apunta al mismo chat activo (chats/t)"), 1);
    EXPECT_EQ(log.count("DialogueManager: portal destino no encontrado: chats/missing"), 1);
    EXPECT_EQ(session_text("chats/t"), R"({"node":"p5","ended":false})");  // stops resumable at the end
}

// A start node applies only to a chat nobody has played yet, as it would otherwise move the player
// away from their progress. The unlock is still requested, and with no hook installed it is
// reported as unhandled.
TEST_F(RunnerTest, PortalSetsNoStartNodeOnceTheTargetWasPlayed) {
    chat("t", R"({"nodes":{"p":{"type":"portal","chat":"chats/u","node":"u2"}}})");
    chat("u", R"({"nodes":{"u1":{},"u2":{}}})");
    gs->mark_node_completed("chats/u", "u1");
    dm->start_dialogue("chats/t");
    EXPECT_TRUE(var("portal_start_node:chats/u").is_null());
    EXPECT_EQ(take().filter("unhandled"), QStringList{"0 unhandled unlock_dialogue chats/u"});
}

// A message that points at itself is treated as having no next. It is shown once and ends
// normally, without waiting for the loop check.
TEST_F(RunnerTest, MessageWhoseNextIsItselfEndsAfterShowing) {
    chat("t", R"({"nodes":{"a":{"sender":"x","text":"loop","next":"a"}}})");
    on_screen("chats/t");
    set("settings:chat_speed", json::string("extra"));
    dm->start_dialogue("chats/t");
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 msg a x: loop", "0 ended chats/t"}));
}

// An unknown node type leaves the dialogue active at that node and does not follow next. A missing
// next node, in contrast, ends the dialogue at the last node that exists.
TEST_F(RunnerTest, UnknownTypeAndMissingNodes) {
    chat("t", R"({"nodes":{"a":{"type":"dance","next":"b"},"b":{"next":"zzz"}}})");
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    EXPECT_EQ(log.count("DialogueManager: unknown node type: dance"), 1);
    EXPECT_TRUE(dm->has_active());
    EXPECT_EQ(session_text("chats/t"), R"({"node":"a","ended":false})");

    set("settings:chat_speed", json::string("extra"));
    dm->start_dialogue_at("chats/t", "b");
    EXPECT_EQ(log.count("DialogueManager: node not found: zzz in chats/t"), 1);
    EXPECT_EQ(session_text("chats/t"), R"({"node":"b","ended":true})");

    dm->start_dialogue_at("chats/t", "nope");
    EXPECT_EQ(log.count("DialogueManager: node not found: nope in chats/t"), 1);
    dm->start_dialogue("chats/none");
    EXPECT_EQ(log.count("DialogueManager: dialogue not found: chats/none"), 1);
    dm->enter_node("b");
    // This also shows that the failed starts just above left no dialogue active, since enter_node
    // refuses to work without one.
    EXPECT_EQ(log.count("DialogueManager: no active dialogue"), 1);
}

// ------------------------------------------------------------------ generations and loops

TEST_F(RunnerTest, AReplacedFlowNeverDeliversItsWaitingMessage) {
    // Starting chats/b replaces chats/a while the wait of a still has a step pending on the clock.
    // That step must find that it is out of date, deliver nothing and leave the state of the new
    // flow alone.
    chat("a", R"({"nodes":{"a1":{"sender":"x","text":"stale","delay":2}}})");
    chat("b", R"({"nodes":{"b1":{"sender":"y","text":"live","delay":1}}})");
    on_screen("chats/a");
    dm->start_dialogue("chats/a");
    clock->advance(10);
    MessagingFocus::register_viewing("chats/b");
    dm->start_dialogue("chats/b");
    clock->advance(20);
    // The stale wait of a ticks at 50 ms; the skip requested for b's wait must survive it.
    dm->skip_current_wait();
    clock->advance(5000);
    // b starts at 10, so its first step ends at 60; the skip made at 30 releases it there. If the
    // old step at 50 had used up the skip, the message would have appeared at 1010.
    EXPECT_EQ(take().filter(" msg "), QStringList{"60 msg b1 y: live"});
}

// The waiting flag belongs to the current flow. An old wait may neither keep it set after the
// switch nor change it when its own steps run out.
TEST_F(RunnerTest, AStaleWaitLeavesTheLiveFlagsAlone) {
    chat("a", R"({"nodes":{"a1":{"sender":"x","text":"stale","delay":2}}})");
    chat("b", R"({"nodes":{"b1":{"type":"choice","options":[{"text":"pick"}]}}})");
    on_screen("chats/a");
    dm->start_dialogue("chats/a");
    EXPECT_TRUE(dm->is_waiting());
    MessagingFocus::register_viewing("chats/b");
    dm->start_dialogue("chats/b");
    EXPECT_FALSE(dm->is_waiting());  // b is not waiting, whatever a's old wait was doing
    clock->advance(5000);
    EXPECT_FALSE(dm->is_waiting());
    EXPECT_EQ(dm->get_active_node(), "b1");
}

// Aborting cancels the pending delivery but does not end the dialogue. It stays active at its node
// and no longer waits, so the caller decides whether to resume, rewind or end it.
TEST_F(RunnerTest, AbortDuringADelayKeepsTheDialogueAtItsNode) {
    chat("t", R"({"nodes":{"a":{"sender":"x","text":"never","delay":2,"next":"b"},"b":{}}})");
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    clock->advance(500);
    dm->abort_flow();
    clock->advance(5000);
    EXPECT_TRUE(take().filter(" msg ").isEmpty());
    EXPECT_TRUE(dm->has_active());
    EXPECT_EQ(dm->get_active_node(), "a");
    EXPECT_FALSE(dm->is_waiting());
}

// The hook runs inside the effects of a1 and replaces the dialogue before apply_effects returns.
// The outer flow must notice this afterwards and stop, or it would enter a2 of a dialogue that is
// no longer active.
TEST_F(RunnerTest, InterruptingUnlockInEffectsEndsTheFlow) {
    chat("a", R"({"nodes":{"a1":{"sender":"x","text":"a1","effects":[
        {"action":"trigger_event","event":"unlock_dialogue","target":"chats/b","interrupt":true},
        {"action":"set_flag","key":"after_unlock"}],"next":"a2"},"a2":{"sender":"x","text":"a2"}}})");
    chat("b", R"({"nodes":{"b1":{"sender":"y","text":"b1"}}})");
    dm->hooks().unlock_dialogue = [&](const QString& id, bool interrupt, bool, const QString&) {
        if (!interrupt) return;
        // Marks the new chat as visible before it starts, so it is not paced as a background chat.
        MessagingFocus::register_viewing(id);
        dm->end_dialogue();
        dm->start_dialogue(id);
    };
    on_screen("chats/a");
    set("settings:chat_speed", json::string("extra"));
    dm->start_dialogue("chats/a");
    EXPECT_EQ(take(), (QStringList{"0 started chats/a", "0 msg a1 x: a1", "0 event unlock_dialogue chats/b",
                                   "0 ended chats/a", "0 started chats/b", "0 msg b1 y: b1", "0 ended chats/b"}));
    EXPECT_TRUE(var("after_unlock").as_bool());  // the rest of the list still runs
    EXPECT_FALSE(entered_nodes().contains("a2"));
    // end_dialogue() without arguments marks the session as finished, so chats/a will not resume
    // at a2 later.
    EXPECT_EQ(session_text("chats/a"), R"({"node":"a1","ended":true})");
}

// Neither node waits, so without a check this pair would keep start_dialogue from ever returning.
// A repeat counts as a loop only when a full round leaves the story state as it was.
TEST_F(RunnerTest, ACycleOfZeroDelayNodesStopsWithTheLoopWarning) {
    chat("t", R"({"nodes":{"a":{"type":"action","next":"b"},"b":{"type":"condition","condition":"","true_next":"a"}}})");
    dm->start_dialogue("chats/t");
    EXPECT_EQ(log.count("DialogueManager: node loop detected at "), 1);
    EXPECT_TRUE(log.contains("in chats/t"));
    // The first round visits a and b (a change of the visited lists); the second round
    // changes nothing, so re-entering b ends it.
    EXPECT_EQ(entered_nodes(), (QStringList{"a", "b", "a", "b"}));
    // Only the chain is cut. The dialogue stays active at the node where it stopped.
    EXPECT_TRUE(dm->has_active());
    // A new call starts a new chain.
    dm->start_dialogue("chats/t");
    EXPECT_EQ(log.count("DialogueManager: node loop detected at "), 2);
}

TEST_F(RunnerTest, ALoopThatChangesTheStoryOnEveryRoundIsNoCycle) {
    // Each round raises the counter, so the loop ends through its condition, not the warning.
    chat("t", R"({"nodes":{"a":{"type":"action","effects":[{"action":"set_flag","key":"n","value":1}],"next":"b"},
        "b":{"type":"condition","condition":"n >= 1","true_next":"c","false_next":"a"},
        "c":{"type":"action","effects":[{"action":"set_flag","key":"n","value":2}],"next":"d"},
        "d":{"type":"condition","condition":"n >= 2","true_next":"","false_next":"c"}}})");
    // Trace: a sets n to 1, b passes and leads to c, c sets n to 2, and the dialogue ends at d
    // without a warning.
    dm->start_dialogue("chats/t");
    EXPECT_EQ(log.count("DialogueManager: node loop detected at "), 0);
    EXPECT_FALSE(dm->has_active());
}

// A long chain is no loop, so it must be spread over frames instead of being cut off with a
// warning. The count has to exceed NODE_FRAME_BUDGET, or the first expectation could not hold.
TEST_F(RunnerTest, AChainLongerThanTheFrameBudgetGoesOnFrameByFrame) {
    QByteArray nodes = R"({"nodes":{)";
    const int n = 50000;
    for (int i = 0; i < n; ++i) nodes += "\"n" + QByteArray::number(i) + "\":{\"sender\":\"x\",\"next\":\"n" + QByteArray::number(i + 1) + "\"},";
    nodes += "\"n" + QByteArray::number(n) + "\":{\"sender\":\"x\"}}}";
    chat("t", nodes);
    on_screen("chats/t");
    set("settings:chat_speed", json::string("extra"));
    int shown = 0;
    // Signal and receiver live on the same thread, so the lambda runs during the emit and the
    // count is exact as soon as start_dialogue returns.
    QObject::connect(dm, &DialogueManager::message_shown, dm, [&shown](auto&&...) { ++shown; });
    dm->start_dialogue("chats/t");
    // One frame's budget, then the rest on the following frames.
    EXPECT_EQ(shown, DialogueManager::NODE_FRAME_BUDGET);
    EXPECT_TRUE(dm->has_active());
    // Stops as soon as the dialogue ends, and the limit of ten frames turns a chain that never
    // finishes into a failed expectation instead of a hang.
    for (int frame = 0; frame < 10 && dm->has_active(); ++frame) clock->advance(Clock::FRAME_MS);
    // There are n linked messages plus the closing one, so 50001.
    EXPECT_EQ(shown, n + 1);
    EXPECT_FALSE(dm->has_active());
    EXPECT_EQ(log.count("DialogueManager: node loop detected at "), 0);
}

// All 5001 messages arrive within one call. If each node entered the next one from inside itself,
// the call stack would grow with the chain. The chain also has to fit in NODE_FRAME_BUDGET, as the
// clock never advances here.
TEST_F(RunnerTest, ALongZeroDelayChainRunsWithoutDeepCalls) {
    QByteArray nodes = R"({"nodes":{)";
    const int n = 5000;
    for (int i = 0; i < n; ++i) nodes += "\"n" + QByteArray::number(i) + "\":{\"sender\":\"x\",\"next\":\"n" + QByteArray::number(i + 1) + "\"},";
    nodes += "\"n" + QByteArray::number(n) + "\":{\"sender\":\"x\"}}}";
    chat("t", nodes);
    on_screen("chats/t");
    set("settings:chat_speed", json::string("extra"));
    dm->start_dialogue("chats/t");
    EXPECT_EQ(take().filter(" msg ").size(), n + 1);
    EXPECT_FALSE(dm->has_active());
}

TEST_F(RunnerTest, ACycleOfInterruptingUnlocksStopsWithTheLoopWarning) {
    // Each dialogue unlocks the other from its effects, so every start happens inside the previous
    // one. Loop detection therefore has to reach across dialogues and not begin afresh with each
    // start.
    chat("a", R"({"nodes":{"a":{"type":"action","effects":[{"action":"trigger_event","event":"unlock_dialogue","target":"chats/b","interrupt":true}]}}})");
    chat("b", R"({"nodes":{"b":{"type":"action","effects":[{"action":"trigger_event","event":"unlock_dialogue","target":"chats/a","interrupt":true}]}}})");
    dm->hooks().unlock_dialogue = [&](const QString& id, bool, bool, const QString&) {
        // Ends and starts synchronously, whatever the interrupt argument says, which is what nests
        // the starts and closes the cycle.
        dm->end_dialogue();
        dm->start_dialogue(id);
    };
    dm->start_dialogue("chats/a");
    EXPECT_EQ(log.count("DialogueManager: node loop detected at "), 1);
}

// ------------------------------------------------------------------ resume, freeze, spy

TEST_F(RunnerTest, LiveResumeAtAMessageAppliesItsEffectsWithoutShowingIt) {
    // The message resumed at counts as already seen. Its effects run at once and its 2 s delay is
    // left out, so b appears at time 0.
    chat("t", R"({"nodes":{"a":{"sender":"x","text":"old","delay":2,"effects":[{"action":"set_flag","key":"a_fx"}],"next":"b"},
        "b":{"sender":"x","text":"new"}}})");
    on_screen("chats/t");
    dm->resume_live_at(Engine::content_loader()->load_dialogue("chats/t"), "chats/t", "a");
    EXPECT_TRUE(var("a_fx").as_bool());
    clock->advance(5000);
    EXPECT_EQ(take().filter(" msg "), QStringList{"0 msg b x: new"});
    dm->resume_live_at(Engine::content_loader()->load_dialogue("chats/t"), "chats/t", "ghost");
    // A node that no longer exists in the graph is logged, which can happen when a stored session
    // is older than the dialogue data.
    EXPECT_EQ(log.count("DialogueManager: resume_live_at missing ghost in chats/t"), 1);
}

// resume_at goes on within the same dialogue, so b is added to the history behind a instead of
// replacing it, and stepping back to a stays possible.
TEST_F(RunnerTest, ResumeAtKeepsTheHistoryAndStartsAtTheNode) {
    chat("t", R"({"id":"chats/t","nodes":{"a":{"type":"choice","options":[{"text":"x","next":"b"}]},"b":{"type":"choice","options":[{"text":"y"}]}}})");
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    dm->resume_at(Engine::content_loader()->load_dialogue("chats/t"), "b");
    EXPECT_EQ(dm->get_active_id(), "chats/t");
    EXPECT_EQ(dm->get_node_history().size(), 2);
}

// A rewind first freezes the flow at a point and continues only on request. The node it is frozen
// at counts as shown, so continuing from a begins with b, and from group index 0 with g1.
TEST_F(RunnerTest, RewindFreezeAndContinue) {
    chat("t", R"({"nodes":{"a":{"sender":"x","text":"A","next":"b"},"b":{"sender":"x","text":"B"},
        "g":{"type":"group","delay_between":0,"messages":[{"text":"g0"},{"text":"g1"},{"text":"g2"}]}}})");
    on_screen("chats/t");
    set("settings:chat_speed", json::string("extra"));
    const json::object data = Engine::content_loader()->load_dialogue("chats/t");
    // The last argument asks for a preview, and -1 stands for no position inside a group. The
    // later call leaves out that argument and does store a session.
    dm->begin_rewind_pause(data, "chats/t", "a", -1, true);
    EXPECT_TRUE(dm->is_rewind_frozen());
    EXPECT_TRUE(session("chats/t").empty());  // a preview stores no session
    dm->enter_node("b");                       // nothing enters while frozen
    EXPECT_TRUE(entered_nodes().isEmpty());
    dm->continue_after_rewind();
    EXPECT_EQ(take().filter(" msg "), QStringList{"0 msg b x: B"});

    dm->begin_rewind_pause(data, "chats/t", "g", 0);
    EXPECT_EQ(session_text("chats/t"), R"({"node":"g","ended":false,"group_index":0})");
    dm->continue_after_rewind();
    EXPECT_EQ(take().filter(" msg "), (QStringList{"0 msg g unknown: g1 g1", "0 msg g unknown: g2 g2"}));
    dm->begin_rewind_pause(data, "chats/t", "missing");
    EXPECT_EQ(log.count("DialogueManager: begin_rewind_pause missing missing in chats/t"), 1);
}

// The intercept replaces a chat that is waiting in the background and ends it as unfinished at a,
// so its message can still be delivered later. The intercept runs under its own id, built from the
// target and the file name.
TEST_F(RunnerTest, SpyInterceptEndsABackgroundChatResumable) {
    chat("t", R"({"nodes":{"a":{"sender":"x","text":"waiting","delay":5}}})");
    roots.write_packaged("data/free/povs/spy/zozeda/chats/c1.json", R"({"nodes":{
        "s1":{"sender":"zozeda","text":"psst","location_id":"cafe","next":"s2"},
        "s2":{"type":"choice","options":[{"text":"listen","next":"s3"}]},
        "s3":{"type":"narration","location_id":"park","location_subject":"vivav"}}})");
    dm->start_dialogue("chats/t");
    set("settings:chat_speed", json::string("extra"));
    dm->start_spy_intercept("zozeda", "c1");
    EXPECT_EQ(session_text("chats/t"), R"({"node":"a","ended":false})");
    // The choice is presented although the intercept was never registered as on screen, so
    // background pacing does not hold it back.
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 ended chats/t", "0 started spy:zozeda:c1",
                                   "0 msg s1 zozeda: psst", "0 choice listen"}));
    EXPECT_TRUE(dm->is_spy_dialogue_active());
    EXPECT_EQ(dm->get_spy_target(), "zozeda");
    // Without a location_subject the location is stored for the sender, here zozeda. The narration
    // below names vivav as its subject, so that character's location is written instead.
    EXPECT_EQ(var_text("spy_location:zozeda"), "cafe");
    dm->choose(0);
    EXPECT_EQ(var_text("spy_location:vivav"), "park");
    EXPECT_FALSE(dm->has_active());
    // Reaching the end archives the intercept. As the session is still marked unfinished, this
    // variable is what tells that it has been played through.
    EXPECT_TRUE(var("spy_archived:spy:zozeda:c1").as_bool());
    // Node entries store the replay's session; its end stores none.
    EXPECT_EQ(session_text("spy:zozeda:c1"), R"({"node":"s3","ended":false})");
    EXPECT_TRUE(gs->is_node_completed("spy:zozeda:c1", "s3"));
    dm->start_spy_intercept("zozeda", "none");
    EXPECT_EQ(log.count("DialogueManager: spy intercept not found: zozeda/none"), 1);
}

// ------------------------------------------------------------------ history and rewinds

TEST_F(RunnerTest, RewindOneStepsBackThroughTheNodeHistory) {
    // Each history entry keeps the state from the moment its node was entered, before the node's
    // own timestamp or effects applied. Going back restores that state and then runs the node
    // again.
    chat("t", R"({"nodes":{
      "a":{"type":"choice","options":[{"text":"go","next":"b","effects":[{"action":"set_flag","key":"went"}]}]},
      "b":{"sender":"x","text":"B","timestamp":"21:00","next":"c"},
      "c":{"type":"choice","options":[{"text":"stay"}]}}})");
    on_screen("chats/t");
    set("settings:chat_speed", json::string("extra"));
    set("settings:keep", json::string("kept"));
    dm->start_dialogue("chats/t");
    dm->choose(0);
    EXPECT_EQ(gs->current_game_time, "21:00");
    EXPECT_EQ(dm->get_node_history().size(), 3);
    take();
    dm->rewind_one();  // back to b: the variables as they were when b was entered
    // The jump of 13 hours shows that the clock was first put back to 08:00 and then moved to
    // 21:00 again by b. The flow then runs on to c, so the history has three entries once more.
    EXPECT_EQ(take(), (QStringList{"0 rewound b", "0 jump 13", "0 msg b x: B", "0 choice stay"}));
    EXPECT_EQ(dm->get_node_history().size(), 3);
    dm->rewind_to_node("a");
    // went was set by the option chosen at a, after a was entered, so returning to a removes it.
    EXPECT_TRUE(var("went").is_null());
    EXPECT_EQ(gs->current_game_time, "08:00");
    EXPECT_EQ(var_text("settings:keep"), "kept");
    EXPECT_EQ(dm->get_node_history().size(), 1);
    dm->rewind_one();  // one entry: nothing
    EXPECT_EQ(take(), (QStringList{"0 rewound a", "0 choice go"}));
    dm->jump_to_node("c");
    // A jump is no step back: the old history is dropped and c becomes its only entry.
    EXPECT_EQ(dm->get_node_history().size(), 1);
    EXPECT_EQ(dm->get_node_history().first().node_id, "c");
}

TEST_F(RunnerTest, RewindGoesBackToTheCheckpointBeforeTheLatest) {
    // Rewinding goes to the checkpoint before the latest one, because the latest is usually where
    // the player already stands. From b this leads to a, and the flag set by the option in between
    // is gone.
    chat("t", R"({"nodes":{
      "a":{"type":"choice","checkpoint":true,"options":[{"text":"one","next":"b","effects":[{"action":"set_flag","key":"x"}]}]},
      "b":{"type":"choice","checkpoint":true,"options":[{"text":"two"}]}}})");
    on_screen("chats/t");
    dm->rewind();  // nothing runs, no checkpoints: ends
    // Without any checkpoint there is no place to return to, so the runner ends, even though
    // nothing was active.
    EXPECT_EQ(take(), QStringList{"0 ended "});
    dm->start_dialogue("chats/t");
    dm->choose(0);
    EXPECT_EQ(dm->get_checkpoints().size(), 2u);
    take();
    dm->rewind();
    // The checkpoint is recorded again when a is entered again, so another rewind remains possible
    // later.
    EXPECT_EQ(take(), (QStringList{"0 rewound a", "0 checkpoint a one", "0 choice one"}));
    EXPECT_TRUE(var("x").is_null());
    dm->rewind_to(7);
    // An index beyond the stored checkpoints ends the dialogue too, instead of being ignored.
    EXPECT_FALSE(dm->has_active());
}

// ------------------------------------------------------------------ effects

TEST_F(RunnerTest, EachEffectKind) {
    // One row per effect. No hooks are installed in this test, so an event that needs another
    // system shows up as unhandled. unlock_forum does both: it writes its variable and still asks
    // for the hook.
    struct Case {
        const char* effect;
        const char* key;       // story variable written, "" for none
        const char* value;     // its compact JSON
        const char* unhandled; // the seam signal, "" when none
    };
    const std::vector<Case> cases = {
        {R"({"action":"set_flag","key":"met"})", "met", "true", ""},
        {R"({"action":"set_flag","key":"route","value":"vivav"})", "route", "\"vivav\"", ""},
        {R"({"action":"set_flag","key":"n","value":3})", "n", "3", ""},
        {R"({"action":"trigger_event","event":"unlock_forum","target":"t1"})", "forum_unlocked:t1", "true", "unlock_forum t1"},
        {R"({"action":"trigger_event","event":"unlock_forum_board","target":"b1"})", "forum_board_unlocked:b1", "true", ""},
        {R"({"action":"trigger_event","event":"unlock_forum_post","target":"t2"})", "", "", "unlock_forum_post t2"},
        {R"({"action":"trigger_event","event":"unlock_social","target":"s1"})", "social_unlocked:s1", "true", ""},
        {R"({"action":"trigger_event","event":"unlock_social_post","target":"p1"})", "social_post_unlocked:p1", "true", ""},
        {R"({"action":"trigger_event","event":"unlock_social_story","target":"st"})", "social_story_unlocked:st", "true", ""},
        {R"({"action":"trigger_event","event":"unlock_app","target":"spy"})", "app_unlocked:spy", "true", ""},
        {R"({"action":"trigger_event","event":"unlock_app","target":"mail","value":false})", "app_unlocked:mail", "false", ""},
        {R"({"action":"trigger_event","event":"unlock_relation","target":"vivav"})", "relation_unlocked:vivav", "true", ""},
        {R"({"action":"trigger_event","event":"unlock_email","target":"m1"})", "email_unlocked:m1", "true", "unlock_email m1"},
        {R"({"action":"trigger_event","event":"notify_email","target":"m2"})", "", "", "notify_email m2"},
        {R"({"action":"trigger_event","event":"unlock_dialogue","target":"chats/x"})", "", "", "unlock_dialogue chats/x"},
        {R"({"action":"trigger_event","event":"set_social_bio","target":"acc","value":"hi"})", "social_override:acc:bio", "\"hi\"", ""},
        {R"({"action":"trigger_event","event":"set_social_display_name","target":"acc"})", "social_override:acc:display_name", "\"\"", ""},
        {R"({"action":"trigger_event","event":"custom","target":"z"})", "", "", ""},
        {R"({"action":"like_post","post_id":"p"})", "", "", ""},
    };
    for (const auto& c : cases) {
        // Empties the event list first, so that an unhandled event can only come from this row.
        take();
        // apply_effects works on a list, so the single effect is wrapped in an array of one.
        json::array list{rec::parse(c.effect)};
        dm->apply_effects(list);
        if (*c.key) EXPECT_EQ(rec::write_compact(var(c.key)), c.value) << c.effect;
        const QStringList unhandled = take().filter("unhandled");
        if (*c.unhandled) {
            EXPECT_EQ(unhandled, QStringList{QString("0 unhandled ") + c.unhandled}) << c.effect;
        } else {
            EXPECT_TRUE(unhandled.isEmpty()) << c.effect;
        }
    }
    dm->apply_effects(rec::parse(R"([{"action":"set_global_offset","app":"forum:b1","offset":2.9}, 7, "x"])"));
    // 2.9 is stored as 2, so the offset is cut off, not rounded. The number and the string in the
    // same list are passed over.
    EXPECT_EQ(gs->get_global_offset("forum:b1"), 2);
    dm->apply_effects(rec::parse(R"({"action":"set_flag","key":"not_a_list"})"));
    // A lone effect object is not accepted in place of a list, and nothing in it is applied.
    EXPECT_TRUE(var("not_a_list").is_null());
}

TEST_F(RunnerTest, EffectsReachTheirHooks) {
    QStringList calls;
    // Must be a reference: the hooks are set on the runner itself, and a copy would leave it
    // without them.
    auto& h = dm->hooks();
    h.forum_trigger_post_unlock = [&](const QString& t) { calls << "forum " + t; };
    h.social_unlock_post = [&](const QString& t) { calls << "post " + t; };
    h.email_on_mail_unlocked = [&](const QString& t) { calls << "mail " + t; };
    h.email_notify = [&](const QString& t) { calls << "notify " + t; };
    h.social_apply_effects = [&](const json::array& effects, const json::object& context) {
        calls << QString::fromStdString(rec::write_compact(effects) + " " + rec::write_compact(context));
    };
    dm->apply_effects(rec::parse(R"([
        {"action":"trigger_event","event":"unlock_forum","target":"t1"},
        {"action":"trigger_event","event":"unlock_forum_post","target":"t2"},
        {"action":"trigger_event","event":"unlock_social_post","target":"p1"},
        {"action":"trigger_event","event":"unlock_email","target":"m1"},
        {"action":"trigger_event","event":"notify_email","target":"m2"},
        {"action":"trigger_event","event":"set_social_display_name","target":"acc"}])"));
    // unlock_forum and unlock_forum_post share one hook. The display name event is rebuilt as a
    // social effect, with target turned into account_id and a context that names the dialogue as
    // its source.
    EXPECT_EQ(calls, (QStringList{"forum t1", "forum t2", "post p1", "mail m1", "notify m2",
                                  R"([{"action":"set_social_display_name","account_id":"acc","value":""}] {"account_id":"acc","source":"dialogue"})"}));
    // An installed hook replaces the unhandled report, so the two never occur for the same effect.
    EXPECT_TRUE(take().filter("unhandled").isEmpty());
}

TEST_F(RunnerTest, NodeEffectsRunAgainEachTimeTheNodeIsEntered) {
    // Effects are not limited to the first visit. The node runs once at the start and once more
    // when the option leads back to it, which gives two ticks.
    chat("t", R"({"nodes":{"a":{"type":"action","effects":[{"action":"trigger_event","event":"tick"}],"next":"c"},
        "c":{"type":"choice","options":[{"text":"again","next":"a"}]}}})");
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    dm->choose(0);
    EXPECT_EQ(take().filter("event tick").size(), 2);
}

// ------------------------------------------------------------------ story time

TEST_F(RunnerTest, MessageTimeStampsMoveTheClockAndReportJumps) {
    // Every row starts at 22:00 on day 0. Jumps are reported in whole hours: 07:30 is 9.5 hours
    // later and gives 9. 02:00 is 4 hours later, too short to be reported, but it still begins a
    // new day.
    struct Case {
        const char* stamp;
        QStringList jumps;
        int day;
    };
    const std::vector<Case> cases = {
        {"07:30", {"0 jump 9"}, 1},
        {"07", {"0 jump 9"}, 0},
        {"02:00", {}, 1},
        {"22:00", {}, 0},
        // Unreadable as a story time (no jump), but the clock reads it as 03:00 and rolls over.
        {"03:00 pm", {}, 1},
    };
    for (const auto& c : cases) {
        chat("t", QByteArray(R"({"nodes":{"a":{"sender":"x","text":"t","timestamp":")") + c.stamp + "\"}}}");
        // Each round writes the same chat with another timestamp. A cached copy could hand the
        // runner the stamp of the previous round.
        Engine::content_loader()->clear_cache();
        // Puts time and day back, since the round before may have moved both.
        gs->set_game_time("22:00", false, 0);
        on_screen("chats/t");
        set("settings:chat_speed", json::string("extra"));
        take();
        dm->start_dialogue("chats/t");
        EXPECT_EQ(take().filter("jump"), c.jumps) << c.stamp;
        EXPECT_EQ(gs->get_narrative_day(), c.day) << c.stamp;
        // The clock keeps the stamp exactly as written, even where the text could not be read as a
        // story time.
        EXPECT_EQ(gs->current_game_time, QString(c.stamp)) << c.stamp;
    }
}

// ------------------------------------------------------------------ starts and ends

TEST_F(RunnerTest, StartsAndEnds) {
    // Ending with nothing active still reports an end, with no dialogue named in it.
    chat("t", R"({"nodes":{"1":{"type":"choice","options":[{"text":"x"}]}}})");
    dm->end_dialogue();
    EXPECT_EQ(take(), QStringList{"0 ended "});
    on_screen("chats/t");
    dm->start_dialogue("chats/t");
    EXPECT_EQ(dm->get_active_id(), "chats/t");
    EXPECT_EQ(dm->get_active_node(), "1");
    EXPECT_FALSE(dm->get_active_dialogue_data().empty());
    // With both arguments false the end is silent: no ended event follows and the session stays
    // unfinished. The active dialogue and its history are cleared all the same.
    dm->end_dialogue(false, false);
    EXPECT_EQ(take(), (QStringList{"0 started chats/t", "0 choice x"}));
    EXPECT_EQ(session_text("chats/t"), R"({"node":"1","ended":false})");
    EXPECT_FALSE(dm->has_active());
    EXPECT_TRUE(dm->get_node_history().isEmpty());
}
