/*
 * Exercises the social feed rules against a real engine running on a small content tree written
 * for each test. Account records come from JSON files, while unlocks, stamps, overrides and
 * replies live in game variables, so a test typically sets variables or the game time, calls an
 * operation and reads variables back. Publishing a post ties these together: it sets a once-only
 * guard, stamps the post and its comments with clock and day, and runs the effects; an unlock also
 * sends a notice. Time labels and account overrides are later computed from those stored values.
 * The last tests feed damaged records through the same operations, which must fall back and warn
 * rather than fail.
 */
#include "content/social_content.h"
#include "content/zizodu_story_ring.h"

#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Malformed text yields an empty record, not an exception, so a typo in a case shows up as the
// behaviour of an empty record.
json::object obj(const char* text) { return rec::parse_object(text); }

// Holds a temporary content root, the engine reading from it, and the notices sent during one
// test. Tests share no state: each one gets a new root, a new engine and therefore new game
// variables.
class SocialContentTest : public ::testing::Test {
protected:
    // The order counts: the files are written before the engine is made and started, and the
    // notifier is set last, so that notices holds only what the test itself causes.
    void SetUp() override {
        roots.write_packaged("data/free/config/protagonists.json",
                             R"({"default_protagonist": "deda", "protagonists": {"deda": {}, "alba": {}}})");
        // These Spanish texts are what the time label tests compare with. Keys left out here, such
        // as time.week and time.ago_moments, serve as the missing translations.
        roots.write_packaged("data/translations/es.json", R"({
            "zizodu.time_yesterday": "Ayer", "zizodu.time_days_ago": "Hace {count} días",
            "zizodu.time_weeks_ago": "Hace {count} sem.", "zizodu.time_months_ago": "Hace meses",
            "time.hour_one": "Hace {count} hora", "time.hour_n": "Hace {count} horas"})");
        // English has a single key on purpose of the label test: yesterday is translated, and the
        // months label has to show its bare key.
        roots.write_packaged("data/translations/en.json", R"({"zizodu.time_yesterday": "Yesterday"})");
        // The main account. Tests pick its posts by raw position: 0 is p1, 1 its padded duplicate,
        // 2 p2, 3 p3, 4 p4 and 5 p5, followed by three posts without id and one entry that is not
        // a record. Inserting a post before the end shifts those positions and breaks the tests
        // that use them.
        roots.write_packaged("data/free/social/accounts/vivav_rerera.json", R"({
            "id": "vivav_rerera", "display_name": "Vivav", "follower_count": 20,
            "posts": [
                {"id": "p1", "caption": "Primero", "timestamp": "ayer",
                 "comments": [{"author": "a", "text": "x"}, {"id": "c7", "author": "b", "text": "y"}, "junk"]},
                {"id": " p1 ", "caption": "Duplicado"},
                {"id": "p2", "requires_unlock": true, "caption": "Nueva foto",
                 "comments": [{"id": "c1", "text": "¡Guau!"}],
                 "effects_on_unlock": [
                    {"action": "set_flag", "key": "saw_p2"},
                    {"action": "set_flag"},
                    {"action": "trigger_event", "event": "set_social_bio", "target": "vivav_rerera", "value": "Nueva bio"}]},
                {"id": "p3", "requires_unlock": true, "condition": "route == vivav"},
                {"id": "p4", "effects_on_like": [{"action": "adjust_social_followers", "delta": 5}]},
                {"id": "p5"},
                {"requires_unlock": true},
                {"caption": "sin id"},
                {"caption": "sin id 2"},
                "not a post"
            ],
            "stories": [
                {"id": "s1", "effects_on_publish": [{"action": "set_flag", "key": "saw_s1", "value": 2}]},
                {"id": "s2", "requires_unlock": true}
            ]})");
        // The spaces around the protagonist id are part of the test: the account must still be
        // listed for deda.
        roots.write_packaged("data/free/social/accounts/deda_only.json", R"({"id": "deda_only", "pov_id": " deda "})");
        // Hidden without a condition, so only its social_unlocked variable can bring it out.
        roots.write_packaged("data/free/social/accounts/ghost.json", R"({"id": "ghost", "is_hidden": true})");
        roots.write_packaged("data/free/social/accounts/secret.json",
                             R"({"id": "secret", "is_hidden": true, "hidden_unlock_condition": "met_secret"})");
        // The padded account type must still be recognised, and the caption is longer than the 96
        // characters a notice body may have.
        roots.write_packaged("data/free/social/accounts/news.json",
                             R"({"id": "news", "account_type": " broadcast ", "display_name": "Noticias",
                                 "posts": [{"id": "n1", "requires_unlock": true,
                                            "caption": "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"}]})");
        engine = roots.make_engine();
        gs = engine->game_state();
        engine->start();
        // The notifier belongs to the class, not to an object, so every test installs its own,
        // which collects into this fixture.
        SocialContent::set_post_notifier([this](const SocialContent::PostNotice& n) { notices.push_back(n); });
    }
    // An unset variable reads as JSON null, which is how the tests check that nothing was written.
    json::value var(const QString& key) const { return gs->get_variable(key); }
    // Stricter than a truth test: the number 1 or the text "true" does not pass, so the guards
    // must be stored as real booleans.
    bool is_true(const QString& key) const {
        const json::value v = var(key);
        return v.is_bool() && v.get_bool();
    }
    json::object account(const char* id) const { return SocialContent::load_account(id); }
    // The index is the position in the file, before duplicates and junk are dropped. The post is
    // returned as a copy because the account it comes from is a temporary.
    json::object post_of(const char* account_id, int index) const {
        return rec::array(account(account_id), "posts").at(index).get_object();
    }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    GameState* gs = nullptr;
    std::vector<SocialContent::PostNotice> notices;
};

}  // namespace

// Two layers are checked. The protagonist test compares the trimmed pov_id exactly and lets a
// blank or absent one through for everybody; is_account_shown then also weighs is_hidden, the
// unlock variable and the unlock condition.
TEST_F(SocialContentTest, ProtagonistTestAndHiddenAccounts) {
    const struct {
        const char* account;
        const char* pov;
        bool visible;
    } cases[] = {
        {R"({"pov_id": "deda"})", "deda", true},
        {R"({"pov_id": "deda"})", "alba", false},
        {R"({"pov_id": "Deda"})", "deda", false},  // letter case counts
        {R"({"pov_id": "  "})", "alba", true},
        {R"({"id": "x"})", "alba", true},
        {R"({})", "deda", false},
        {R"({"pov_id": "deda"})", "", true},  // the current protagonist
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " / " + c.pov);
        EXPECT_EQ(SocialContent::account_visible_for_pov(obj(c.account), c.pov), c.visible);
    }

    // The protagonist is deda here, so deda_only is in, while ghost and secret stay out as hidden
    // accounts. Sorting keeps the check independent of the listing order.
    QStringList shown = SocialContent::shown_account_ids();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"deda_only", "news", "vivav_rerera"}));
    EXPECT_FALSE(SocialContent::is_account_shown("ghost", account("ghost")));
    gs->set_variable("social_unlocked:ghost", "true");  // only the boolean unlocks
    EXPECT_FALSE(SocialContent::is_account_shown("ghost", account("ghost")));
    gs->set_variable("social_unlocked:ghost", true);
    EXPECT_TRUE(SocialContent::is_account_shown("ghost", account("ghost")));
    // This account has its own way out of hiding: the condition names a variable, and setting it
    // suffices without any social_unlocked entry.
    EXPECT_FALSE(SocialContent::is_account_shown("secret", account("secret")));
    gs->set_variable("met_secret", true);
    EXPECT_TRUE(SocialContent::is_account_shown("secret", account("secret")));

    // The loader lists by the protagonist test alone.
    ContentLoader* loader = engine->content_loader();
    EXPECT_TRUE(loader->list_social_accounts_for_pov("deda").contains("deda_only"));
    EXPECT_FALSE(loader->list_social_accounts_for_pov("alba").contains("deda_only"));
    // ghost has no pov_id, so the loader lists it for alba as well; hiding is decided later, in
    // SocialContent.
    EXPECT_TRUE(loader->list_social_accounts_for_pov("alba").contains("ghost"));
    EXPECT_TRUE(SocialContent::is_broadcast_account(account("news")));
    EXPECT_FALSE(SocialContent::is_broadcast_account(account("vivav_rerera")));
}

// A post that requires unlocking shows when its unlock variable counts as set or its condition
// holds. Any one of true, a number other than 0 or a text that is not blank counts as set, so a
// stored clock such as 10:30 unlocks too.
TEST_F(SocialContentTest, PostAndStoryVisibility) {
    const struct {
        const char* post;
        const char* variable;
        const char* value;  // JSON of the unlock variable, "" for unset
        bool visible;
    } cases[] = {
        {R"({"id": "a"})", "", "", true},
        {R"({"id": "a", "requires_unlock": false})", "", "", true},
        {R"({"id": "a", "requires_unlock": true})", "", "", false},
        {R"({"id": "a", "requires_unlock": true})", "social_post_unlocked:a", "true", true},
        {R"({"id": " a ", "requires_unlock": true})", "social_post_unlocked:a", "\"10:30\"", true},
        {R"({"id": "a", "requires_unlock": true})", "social_post_unlocked:a", "\"   \"", false},
        {R"({"id": "a", "requires_unlock": true})", "social_post_unlocked:a", "2", true},
        {R"({"id": "a", "requires_unlock": true})", "social_post_unlocked:a", "0", false},
        {R"({"id": "a", "requires_unlock": true})", "social_post_unlocked:a", "false", false},
        {R"({"id": "a", "requires_unlock": true, "condition": "route == vivav"})", "route", "\"vivav\"", true},
        {R"({"id": "a", "requires_unlock": true, "condition": "  "})", "", "", false},
        {R"({"requires_unlock": true, "condition": "x"})", "x", "true", false},  // no id, never visible
        {R"({})", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.post) + " " + c.variable + "=" + c.value);
        // The value goes through the JSON parser to keep its kind: "2" becomes a number, whereas
        // "\"10:30\"" becomes a text.
        if (*c.variable) gs->set_variable(c.variable, rec::parse(c.value));
        EXPECT_EQ(SocialContent::is_post_visible(obj(c.post)), c.visible);
        // Several cases share one variable name, so it is put back to null; otherwise an unlock
        // would leak into the next case.
        if (*c.variable) gs->set_variable(c.variable, nullptr);
    }

    const json::object locked_story = obj(R"({"id": "s", "requires_unlock": true})");
    gs->set_variable("social_story_unlocked:s", "10:30");  // a text does not count for stories
    EXPECT_FALSE(SocialContent::is_story_visible(locked_story));
    // A number does count for a story, so the difference from posts lies in texts.
    gs->set_variable("social_story_unlocked:s", 1);
    EXPECT_TRUE(SocialContent::is_story_visible(locked_story));
    EXPECT_TRUE(SocialContent::is_story_visible(obj(R"({"id": "t"})")));
    // As with posts, a record without id is not visible, even though it asks for no unlock.
    EXPECT_FALSE(SocialContent::is_story_visible({}));
}

// Close friends stories need the player to follow the account, on top of the ordinary unlock rule.
// The 3 at the end of the list is no record and has to be dropped, since the helper below reads
// each result as an object.
TEST_F(SocialContentTest, ShownStoriesKeepCloseFriendsForFollowers) {
    const json::object account = obj(R"({"stories": [
        {"id": "a"}, {"id": "cf", "type": "close_friends"}, {"id": "locked", "requires_unlock": true}, 3]})");
    // Evaluated anew on each call, so the same record can be compared before and after the
    // variables change.
    auto ids = [&account] {
        QStringList out;
        for (const auto& v : SocialContent::shown_stories("acc", account)) out << rec::text(v.get_object(), "id");
        return out;
    };
    EXPECT_EQ(ids(), QStringList({"a"}));
    // The followed accounts are one list variable, and membership of the account id in it is what
    // opens the close friends story.
    gs->set_variable("social_following", rec::parse(R"(["other", "acc"])"));
    gs->set_variable("social_story_unlocked:locked", true);
    EXPECT_EQ(ids(), QStringList({"a", "cf", "locked"}));
    EXPECT_TRUE(SocialContent::is_following(" acc "));

    // Either the tag or the exact ring colour marks a spy story. A colour ending in ec instead of
    // EB, one step away in blue, does not.
    const struct {
        const char* story;
        bool spy;
    } spies[] = {{R"({"story_tag": "SPY"})", true}, {R"({"ring_color": "#9E61EB"})", true},
                 {R"({"ring_color": "#9e61ec"})", false}, {R"({})", false}};
    for (const auto& c : spies) EXPECT_EQ(SocialContent::is_spy_story(obj(c.story)), c.spy) << c.story;
}

TEST_F(SocialContentTest, DuplicatePostIdsKeepTheFirstEvenWhenItIsLocked) {
    // Ten entries go in and eight come out: the padded p1 counts as a duplicate and the text entry
    // is dropped. The three posts without id are all kept, because a missing id is not treated as
    // a shared one.
    const json::array listed = SocialContent::dedupe_posts(rec::array(account("vivav_rerera"), "posts"));
    QStringList ids;
    for (const auto& p : listed) ids << rec::text(p.get_object(), "id", "-");
    EXPECT_EQ(ids, QStringList({"p1", "p2", "p3", "p4", "p5", "-", "-", "-"}));

    // Duplicates are removed before visibility is tested. The locked post takes the id d, so the
    // open one behind it never appears; filtering first would have shown it.
    const json::array locked_first = rec::parse(R"([
        {"id": "d", "requires_unlock": true, "caption": "locked"}, {"id": "d", "caption": "open"}])").get_array();
    EXPECT_TRUE(SocialContent::visible_posts(json::object{{"posts", locked_first}}).empty());

    // p2 and p3 are locked, and the post that requires unlocking but has no id cannot be unlocked
    // by name. The other two without id are listed here, although is_post_visible on its own
    // rejects a record without id.
    QStringList visible;
    for (const auto& p : SocialContent::visible_posts(account("vivav_rerera"))) visible << rec::text(p.get_object(), "id", "-");
    EXPECT_EQ(visible, QStringList({"p1", "p4", "p5", "-", "-"}));
    // Comments are on unless the post turns them off with a false.
    EXPECT_TRUE(SocialContent::comments_enabled(obj("{}")));
    EXPECT_FALSE(SocialContent::comments_enabled(obj(R"({"comments_enabled": false})")));
}

TEST_F(SocialContentTest, LookupTrimsAndSearchesEveryListedAccount) {
    // The result bundles three entries, account_id, post and account, so that callers such as the
    // notice builder need no second lookup. An empty result means not found.
    const json::object found = SocialContent::find_post_context("  p2 ", "");
    EXPECT_EQ(rec::text(found, "account_id"), "vivav_rerera");
    EXPECT_EQ(rec::text(rec::object(found, "post"), "caption"), "Nueva foto");
    EXPECT_EQ(rec::text(rec::object(found, "account"), "display_name"), "Vivav");
    // The second argument is only a hint where to look: nobody does not exist, so the search goes
    // on through the other accounts and finds n1 in news.
    EXPECT_EQ(rec::text(SocialContent::find_post_context("n1", "nobody"), "account_id"), "news");
    // A blank post id finds nothing, even when the named account exists.
    EXPECT_TRUE(SocialContent::find_post_context("", "news").empty());
    EXPECT_TRUE(SocialContent::find_post_context("missing").empty());
}

// Follows one unlock through all its results: the unlock variable, the publish guard, the effects,
// the stamps and the notice. Repeating the call must add nothing to any of them.
TEST_F(SocialContentTest, UnlockTwiceGivesOneNoticeAndOneRunOfEffects) {
    int bio_writes = 0;
    // Counts writes rather than looking at the final value, because a second run of the effects
    // would store the same bio and leave no trace otherwise.
    QObject::connect(gs, &GameState::state_changed, [&bio_writes](const QStringList& keys) {
        if (keys.contains("social_override:vivav_rerera:bio")) ++bio_writes;
    });
    // The time has to be set before the unlock, since the stamps copy the clock and day of that
    // moment.
    gs->set_game_time("09:15", false, 2);
    // The padded and the plain id must reach the same guard, otherwise the second call would
    // publish again.
    SocialContent::unlock_post(" p2 ");
    SocialContent::unlock_post("p2");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].post_id, "p2");
    EXPECT_EQ(notices[0].account_id, "vivav_rerera");
    EXPECT_EQ(notices[0].title, "Vivav");
    EXPECT_EQ(notices[0].body, "Nueva foto");
    EXPECT_TRUE(is_true("social_post_unlocked:p2"));
    EXPECT_TRUE(is_true("social_post_publish_fx_done:p2"));
    EXPECT_TRUE(is_true("saw_p2"));
    EXPECT_TRUE(var("").is_null());  // a set_flag without key writes nothing
    EXPECT_EQ(bio_writes, 1);
    // The file still has no bio. The event stored an override for its target account, and
    // apply_account_overrides lays it over the loaded record.
    EXPECT_EQ(rec::text(SocialContent::apply_account_overrides("vivav_rerera", account("vivav_rerera")), "bio"), "Nueva bio");
    EXPECT_EQ(rec::text_of(var("social_post_published_clock:p2")), "09:15");
    EXPECT_EQ(rec::to_integer(var("social_post_published_day:p2")), 2);
    // Comments get a stamp of their own with the time of the post, under the post id and the
    // comment id.
    EXPECT_EQ(rec::text_of(var("social_comment_published_clock:p2:c1")), "09:15");
    EXPECT_TRUE(SocialContent::is_post_visible(post_of("vivav_rerera", 2)));
}

TEST_F(SocialContentTest, TheGuardIsSetBeforeTheEffectsRun) {
    // A screen rebuilding on the effects' state changes publishes the post again: nothing runs twice.
    int runs = 0;
    // This handler runs inside the first unlock, at the moment its first effect writes saw_p2, and
    // calls all three ways of publishing. If the guard were set only after the effects, these
    // nested calls would find it open and start the effects again.
    QObject::connect(gs, &GameState::state_changed, [&](const QStringList& keys) {
        if (!keys.contains("saw_p2")) return;
        ++runs;
        // The context is looked up in the middle of publishing, as stamp_post_published takes the
        // post record instead of an id.
        const json::object context = SocialContent::find_post_context("p2");
        SocialContent::unlock_post("p2");
        SocialContent::ensure_post_publish_state("p2", "vivav_rerera");
        SocialContent::stamp_post_published(rec::object(context, "post"), "vivav_rerera");
    });
    SocialContent::unlock_post("p2");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(SocialContentTest, UnknownPostLatchesAndLongCaptionsAreCut) {
    // The unlock is remembered although no listed account has such a post. Without a record there
    // is nothing to publish, so the guard stays unset and no notice goes out.
    SocialContent::unlock_post("ghost_post");
    EXPECT_TRUE(is_true("social_post_unlocked:ghost_post"));
    EXPECT_TRUE(var("social_post_publish_fx_done:ghost_post").is_null());
    EXPECT_TRUE(notices.empty());
    SocialContent::unlock_post("  ");
    // A blank id must not leave a variable made of the bare prefix, which all blank ids would
    // share.
    EXPECT_TRUE(var("social_post_unlocked:").is_null());

    SocialContent::unlock_post("n1");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].title, "Noticias");
    // The limit of 96 includes the dots: 93 characters of the caption plus three.
    EXPECT_EQ(notices[0].body.size(), 96);
    EXPECT_TRUE(notices[0].body.endsWith("..."));
    EXPECT_EQ(notices[0].body.left(93), QString("0123456789").repeated(10).left(93));

    // Code points, not UTF-16 units: 100 emoji keep 93 whole ones.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xB7").repeated(100);
    // Each of these emoji takes two UTF-16 units, so the caption has 200 units but 100 code
    // points. Cutting by units could split a pair in half; the expected text keeps 93 whole emoji
    // and the dots.
    json::object context{{"account_id", "x"}, {"post", json::object{{"id", "e"}, {"caption", rec::str(emoji)}}}};
    const SocialContent::PostNotice notice = SocialContent::post_notice(context);
    EXPECT_EQ(notice.body, QString::fromUtf8("\xF0\x9F\x93\xB7").repeated(93) + "...");
    // Fallbacks of the notice: without a caption the body is the post id, and without an account
    // record the title is the account id.
    EXPECT_EQ(SocialContent::post_notice(json::object{{"account_id", "x"}, {"post", json::object{{"id", "e"}}}}).body, "e");
    EXPECT_EQ(SocialContent::post_notice(json::object{{"account_id", "x"}, {"post", json::object{{"id", "e"}}}}).title, "x");
}

// Posts that are open from the start are published through stamp_post_published. It sets the same
// guard and stamps as an unlock but sends no notice.
TEST_F(SocialContentTest, PublishingAPostThatNeedsNoUnlock) {
    gs->set_game_time("08:00", false, 1);
    SocialContent::stamp_post_published(post_of("vivav_rerera", 0), "vivav_rerera");
    EXPECT_TRUE(is_true("social_post_publish_fx_done:p1"));
    // A comment without id is keyed by its position after a #, one with an id by that id after a
    // colon.
    EXPECT_EQ(rec::text_of(var("social_comment_published_clock:p1#0")), "08:00");
    EXPECT_EQ(rec::text_of(var("social_comment_published_clock:p1:c7")), "08:00");
    EXPECT_TRUE(var("social_comment_published_clock:p1#2").is_null());  // not a record
    // A post that requires unlocking, and one that only its condition shows, are not published here.
    gs->set_variable("route", "vivav");
    // Position 3 is p3, whose condition now holds. It is visible, but requires_unlock still keeps
    // it from being published by this call.
    SocialContent::stamp_post_published(post_of("vivav_rerera", 3), "vivav_rerera");
    EXPECT_TRUE(var("social_post_publish_fx_done:p3").is_null());
    // p4 needs no unlock, so the blank account id alone is what stops it.
    SocialContent::stamp_post_published(post_of("vivav_rerera", 4), "");
    EXPECT_TRUE(var("social_post_publish_fx_done:p4").is_null());
    EXPECT_TRUE(notices.empty());
}

TEST_F(SocialContentTest, LikeAndStorySteps) {
    SocialContent::apply_post_like_effects("vivav_rerera", post_of("vivav_rerera", 5));  // no effects_on_like
    // With no effects to run, the guard is not written either.
    EXPECT_TRUE(var("social_post_like_fx_done:p5").is_null());
    for (int i = 0; i < 3; ++i) SocialContent::apply_post_like_effects("vivav_rerera", post_of("vivav_rerera", 4));
    EXPECT_TRUE(is_true("social_post_like_fx_done:p4"));
    // Three likes add 5 once, not 15, because the guard closes after the first.
    EXPECT_EQ(rec::to_integer(var("social_override:vivav_rerera:follower_delta")), 5);

    gs->set_game_time("10:00", false, 3);
    const json::object story = rec::array(account("vivav_rerera"), "stories").at(0).get_object();
    // Passing a blank account leaves the guard open too, as the next call with a real account
    // still runs the effects.
    SocialContent::apply_story_publish_effects("", story);  // no account: nothing
    EXPECT_TRUE(var("saw_s1").is_null());
    SocialContent::apply_story_publish_effects("vivav_rerera", story);
    gs->set_game_time("11:00", false, 4);
    // Clearing the guard lets the second call through at 11:00 on day 4. The stamp is protected
    // separately: it is written only if there is none, so it keeps 10:00 and day 3.
    gs->set_variable("social_story_publish_fx_done:s1", false);  // viewed again after a reset of the guard
    SocialContent::apply_story_publish_effects("vivav_rerera", story);
    EXPECT_EQ(rec::to_integer(var("saw_s1")), 2);
    EXPECT_EQ(rec::text_of(var("social_story_published_clock:s1")), "10:00");  // the first stamp stays
    EXPECT_EQ(rec::to_integer(var("social_story_published_day:s1")), 3);
}

// Effects do not change the account record. They write override variables, and
// apply_account_overrides combines these with the base: texts replace, the follower delta is
// added. Unlike blank texts, which give the account's own value back, deltas accumulate.
TEST_F(SocialContentTest, OverridesBlankRestoresAndDeltasAdd) {
    const json::object base = account("vivav_rerera");
    const struct {
        // Traced for the deltas: 20 - 30 gives -10 with no floor at zero, and 20 + 5 + 7 gives 32
        // because 7.9 loses its fraction before it is added. The delta of 1e300 is capped at the
        // largest qint64, and adding the base 20 must not wrap around.
        const char* effects;
        const char* display_name;
        const char* bio;
        qint64 followers;
    } cases[] = {
        {R"([{"action": "set_social_display_name", "value": " Viv "}])", "Viv", "", 20},
        {R"([{"action": "set_social_display_name", "value": "  "}])", "Vivav", "", 20},
        {R"([{"action": "set_social_bio", "value": "Hola"}, {"action": "set_social_bio", "value": ""}])", "Vivav", "", 20},
        {R"([{"action": "adjust_social_followers", "delta": -30}])", "Vivav", "", -10},
        {R"([{"action": "adjust_social_followers", "delta": 5}, {"action": "adjust_social_followers", "delta": 7.9}])",
         "Vivav", "", 32},
        {R"([{"action": "set_social_bio", "account_id": "news", "value": "otra"}])", "Vivav", "", 20},
        {R"([{"action": "trigger_event", "event": "set_social_bio", "target": "vivav_rerera", "value": "Por evento"}])",
         "Vivav", "Por evento", 20},
        {R"([{"action": "unknown"}, 7, {"action": "adjust_social_followers", "delta": 1e300}])", "Vivav", "",
         std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effects);
        // Overrides live in the game state and would carry over, so every case starts without
        // them.
        for (const char* field : {"display_name", "bio", "social_avatar", "follower_delta"})
            gs->set_variable(SocialContent::override_key("vivav_rerera", field), nullptr);
        // The context supplies the account for effects that name none. An account_id in the effect
        // itself wins, which is why the bio meant for news leaves this account alone. The padding
        // checks that the id is trimmed before it becomes part of a key.
        SocialContent::apply_effects(rec::parse(c.effects), json::object{{"account_id", " vivav_rerera "}});
        const json::object shown = SocialContent::apply_account_overrides("vivav_rerera", base);
        EXPECT_EQ(rec::text(shown, "display_name"), c.display_name);
        EXPECT_EQ(rec::text(shown, "bio"), c.bio);
        EXPECT_EQ(rec::integer(shown, "follower_count"), c.followers);
    }
    // With no account in the effect or the context, the effect is dropped instead of being stored
    // under an empty id.
    SocialContent::apply_effects(rec::parse(R"([{"action": "set_social_bio", "value": "x"}])"), {});  // no account
    EXPECT_TRUE(var("social_override::bio").is_null());
    // A blank id has no overrides, so the record comes back unchanged.
    EXPECT_TRUE(SocialContent::apply_account_overrides("", base) == base);
    // Saturating: a second huge delta stays at the top.
    for (int i = 0; i < 2; ++i)
        SocialContent::apply_effects(rec::parse(R"([{"action": "adjust_social_followers", "delta": 9.2e18}])"),
                                     json::object{{"account_id", "news"}});
    // One delta of 9.2e18 still fits below the limit of about 9.22e18; the second makes the sum
    // pass it, so this tests the addition and not just the conversion from a double.
    EXPECT_EQ(rec::to_integer(var("social_override:news:follower_delta")), std::numeric_limits<qint64>::max());
}

// Events normally go to a runner. This entry point covers the social ones without it and ignores
// others, so unlock_app leaves no variable behind. An event without a value stores an empty text,
// and a blank target stores nothing.
TEST_F(SocialContentTest, WithoutTheRunnerTheApplierHandlesTheSocialEventsItself) {
    const struct {
        const char* effect;
        const char* key;
        const char* value;  // compact JSON, "" for unset
    } cases[] = {
        {R"({"event": "unlock_social", "target": "ghost"})", "social_unlocked:ghost", "true"},
        {R"({"event": "unlock_social_story", "target": "s2"})", "social_story_unlocked:s2", "true"},
        {R"({"event": "unlock_social_post", "target": "p2"})", "social_post_publish_fx_done:p2", "true"},
        {R"({"event": "set_social_bio", "target": "news", "value": "Otra"})", "social_override:news:bio", "\"Otra\""},
        {R"({"event": "set_social_display_name", "target": "news"})", "social_override:news:display_name", "\"\""},
        {R"({"event": "set_social_bio", "target": "", "value": "x"})", "social_override::bio", ""},
        {R"({"event": "unlock_app", "target": "zizodu"})", "app_unlocked:zizodu", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        SocialContent::apply_event_without_runner(obj(c.effect));
        // Comparing the compact JSON checks the kind along with the value: a boolean prints as
        // true, a text with quotes around it.
        if (*c.value) EXPECT_EQ(rec::write_compact(var(c.key)), c.value);
        else EXPECT_TRUE(var(c.key).is_null());
    }
    // Of all these events only the post unlock notifies; unlocking an account or a story is
    // silent.
    EXPECT_EQ(notices.size(), 1u);  // the post unlock's notice
}

TEST_F(SocialContentTest, AnAvatarOverrideCollectsItsPicture) {
    roots.write_packaged("assets/free/pics/face.png", "png");
    // The manifest maps the name face to a file and marks it as an image, which is what lets the
    // asset: path be matched to a gallery picture.
    roots.write_packaged("data/free/config/asset_manifest.json",
                         R"({"assets": {"face": {"file": "pics/face.png", "media_type": "image"}}})");
    SocialContent::apply_effects(rec::parse(R"([{"action": "set_social_avatar", "media_path": " asset:face "}])"),
                                 json::object{{"account_id", "vivav_rerera"}});
    // The override keeps the asset: path as written apart from the spaces around it, not the file
    // it stands for.
    EXPECT_EQ(rec::text(SocialContent::apply_account_overrides("vivav_rerera", account("vivav_rerera")), "social_avatar"),
              "asset:face");
    // The gallery variables use the bare asset name, without the asset: prefix, and the source
    // records that the picture came from this app.
    EXPECT_TRUE(is_true("gallery_collected:face"));
    EXPECT_EQ(rec::text_of(var("gallery_source:face")), "zizodu");
    // From a hidden account the picture is not collected; a plain value works too.
    gs->set_variable("gallery_collected:face", nullptr);
    // ghost is hidden and has not been unlocked. The override is stored all the same; only the
    // collecting is skipped, so the picture cannot reach the gallery through an account the player
    // does not see.
    SocialContent::apply_effects(rec::parse(R"([{"action": "set_social_avatar", "value": "asset:face"}])"),
                                 json::object{{"account_id", "ghost"}});
    EXPECT_EQ(rec::text_of(var("social_override:ghost:social_avatar")), "asset:face");
    EXPECT_TRUE(var("gallery_collected:face").is_null());
}

// Choosing a reply marks the post as answered, which both empties the list of replies on offer and
// blocks the effects of any later choice.
TEST_F(SocialContentTest, OneReplyPerPost) {
    const json::object post = obj(R"({"id": " r1 ", "player_replies": [
        {"label": "A", "effects": [{"action": "set_flag", "key": "picked_a"}]},
        {"label": "B", "condition": "met_b"},
        "junk"]})");
    // Only A is offered: B waits for met_b, and the text entry is not a record.
    EXPECT_EQ(SocialContent::valid_player_replies(post).size(), 1u);
    gs->set_variable("met_b", true);
    EXPECT_EQ(SocialContent::valid_player_replies(post).size(), 2u);
    const json::object a = SocialContent::valid_player_replies(post).at(0).get_object();
    SocialContent::on_player_reply_chosen(" r1 ", a);
    // Same post without the padding, so it must meet the mark left by the call above.
    SocialContent::on_player_reply_chosen("r1", a);
    EXPECT_TRUE(is_true("picked_a"));
    EXPECT_TRUE(is_true("social_replied:r1"));
    EXPECT_TRUE(SocialContent::is_player_replied("r1"));
    EXPECT_TRUE(SocialContent::valid_player_replies(post).empty());
    // Taken back by hand so that another run of the effects would show; the flag has to stay false
    // after the next call.
    gs->set_variable("picked_a", false);
    SocialContent::on_player_reply_chosen("r1", a);
    EXPECT_FALSE(is_true("picked_a"));

    // A post without id offers its replies every time and applies nothing.
    const json::object anonymous = obj(R"({"player_replies": [{"effects": [{"action": "set_flag", "key": "anon"}]}]})");
    // Without an id there is no place to store the answer, so the effects are held back rather
    // than run on every choice.
    SocialContent::on_player_reply_chosen("", rec::array(anonymous, "player_replies").at(0).get_object());
    EXPECT_TRUE(var("anon").is_null());
    EXPECT_EQ(SocialContent::valid_player_replies(anonymous).size(), 1u);
    // A blank id is not stored, and asking for one gives false.
    SocialContent::mark_player_replied(" ");
    EXPECT_FALSE(SocialContent::is_player_replied(""));

    // The weight comes from the post's own field; having replies with effects does not imply it.
    EXPECT_FALSE(SocialContent::has_weighty_reply(post));
    EXPECT_TRUE(SocialContent::has_weighty_reply(obj(R"({"weighty_reply": true})")));
    // The indicator is on while the setting is unset. The setting may be stored as a text or a
    // boolean, and the text "false" has to switch it off just like the boolean would.
    EXPECT_TRUE(SocialContent::interactive_indicator_enabled());
    gs->set_variable("settings:zizodu_interactive_posts", "false");
    EXPECT_FALSE(SocialContent::interactive_indicator_enabled());
    gs->set_variable("settings:zizodu_interactive_posts", true);
    EXPECT_TRUE(SocialContent::interactive_indicator_enabled());
}

// count_of cuts fractions toward zero, keeps negative numbers and reads anything but a number as
// 0. Values outside the qint64 range stop at its ends; the last case is the largest unsigned
// 64-bit number, which a plain cast would turn into -1.
TEST_F(SocialContentTest, CountsSaturate) {
    const struct {
        const char* record;
        qint64 count;
    } cases[] = {
        {R"({"likes": 42})", 42},
        {R"({"likes": 42.9})", 42},
        {R"({"likes": -3})", -3},
        {R"({"likes": "many"})", 0},
        {R"({})", 0},
        {R"({"likes": 1e300})", std::numeric_limits<qint64>::max()},
        {R"({"likes": -1e300})", std::numeric_limits<qint64>::min()},
        {R"({"likes": 18446744073709551615})", std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(SocialContent::count_of(obj(c.record), "likes"), c.count) << c.record;
}

// Spanish groups by dots and English by commas. The sign must not count as a digit, or -123 would
// get a separator. The smallest qint64 is included because it has no positive counterpart, so
// formatting by negating first would overflow.
TEST_F(SocialContentTest, CountFormatGroupsByLanguage) {
    const struct {
        qint64 count;
        const char* es;
        const char* en;
    } cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {-123, "-123", "-123"},
        {1000, "1.000", "1,000"},
        {-1234, "-1.234", "-1,234"},
        {1234567, "1.234.567", "1,234,567"},
        {std::numeric_limits<qint64>::min(), "-9.223.372.036.854.775.808", "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        // The separator must follow the language at the time of the call, so it is switched within
        // each case.
        engine->i18n()->set_language_for_tests("es");
        EXPECT_EQ(SocialContent::format_count(c.count), c.es);
        engine->i18n()->set_language_for_tests("en");
        EXPECT_EQ(SocialContent::format_count(c.count), c.en);
    }
}

TEST_F(SocialContentTest, TimeLabelsFollowTheNarrativeDay) {
    gs->set_game_time("09:15", false, 2);
    // The stamp every label below is measured from: 09:15 on day 2.
    SocialContent::stamp_post_published(post_of("vivav_rerera", 0), "vivav_rerera");
    const json::object post = post_of("vivav_rerera", 0);
    // The label depends on the current day minus 2. A difference of 0 or less shows the clock, 1
    // is yesterday, 2 to 6 count days, 7 to 29 count whole weeks, and 30 starts the months. Day 29
    // is 27 days later and 27 / 7 gives 3 weeks; day 31 gives 29 / 7 = 4.
    const struct {
        int day;
        const char* label;
    } cases[] = {
        {0, "09:15"},  // a stamp from a later day
        {2, "09:15"},        {3, "Ayer"},         {4, "Hace 2 días"}, {8, "Hace 6 días"},
        {9, "Hace 1 sem."},  {29, "Hace 3 sem."}, {31, "Hace 4 sem."}, {32, "Hace meses"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        // Only the day moves the label. The clock stays at 12:00 and is later than the stamp, yet
        // on day 2 the stamped 09:15 is shown.
        gs->set_game_time("12:00", false, c.day);
        EXPECT_EQ(SocialContent::post_time_label(" p1 ", post), c.label);
    }
    const json::object comments_post = post_of("vivav_rerera", 0);
    const json::array& comments = rec::array(comments_post, "comments");
    gs->set_game_time("12:00", false, 3);
    // The comments were stamped together with the post, so one day later they read as yesterday
    // too.
    EXPECT_EQ(SocialContent::comment_time_label(" p1 ", 0, comments.at(0).get_object()), "Ayer");
    EXPECT_EQ(SocialContent::comment_time_label("p1", 1, comments.at(1).get_object()), "Ayer");
    // The position is part of the key, so moving a comment without id within its list separates it
    // from its stamp. One with an id keeps it.
    EXPECT_EQ(SocialContent::comment_key("p1", 0, comments.at(0).get_object()), "p1#0");
    EXPECT_EQ(SocialContent::comment_key("p1", 1, comments.at(1).get_object()), "p1:c7");

    // Without a stamp the entity's own text; without a day stamp the stored clock.
    EXPECT_EQ(SocialContent::post_time_label("p5", obj(R"({"timestamp": "hace un rato"})")), "hace un rato");
    // A blank id cannot have a stamp, so the entity's own text is used directly.
    EXPECT_EQ(SocialContent::post_time_label("", obj(R"({"timestamp": "t"})")), "t");
    // Only the clock is set here, so there is no day to measure from and the label falls back to
    // 07:00.
    gs->set_variable("social_post_published_clock:q", "07:00");
    EXPECT_EQ(SocialContent::post_time_label("q", obj("{}")), "07:00");
    // A missing translation shows its key.
    gs->set_game_time("12:00", false, 40);
    engine->i18n()->set_language_for_tests("en");
    // Day 40 is 38 days after the stamp, which selects the months text that English lacks.
    EXPECT_EQ(SocialContent::post_time_label("p1", post), "zizodu.time_months_ago");
    gs->set_game_time("12:00", false, 3);
    EXPECT_EQ(SocialContent::post_time_label("p1", post), "Yesterday");
}

// A fixed label ignores the narrative time. Mode and unit are read without regard to letter case,
// and an hour count that is 0 or missing becomes 1, which also picks the singular text.
TEST_F(SocialContentTest, FixedLabelsUseTheirUnits) {
    // For moments and weeks, whose translations are absent here, the entity's own text is shown if
    // it has one and the bare key if not. An unknown or missing unit also leaves the own text.
    const struct {
        const char* entity;
        const char* label;
    } cases[] = {
        {R"({"timestamp_mode": "Fixed", "timestamp_unit": "Hour", "timestamp_value": 3})", "Hace 3 horas"},
        {R"({"timestamp_mode": "fixed", "timestamp_unit": "hour", "timestamp_value": 0})", "Hace 1 hora"},
        {R"({"timestamp_mode": "fixed", "timestamp_unit": "hour"})", "Hace 1 hora"},
        {R"({"timestamp_mode": "fixed", "timestamp_unit": "moments"})", "time.ago_moments"},
        {R"({"timestamp_mode": "fixed", "timestamp_unit": "moments", "timestamp": "ahora"})", "ahora"},
        {R"({"timestamp_mode": "fixed", "timestamp_unit": "decade", "timestamp": "hace mucho"})", "hace mucho"},
        {R"({"timestamp_mode": "fixed", "timestamp_unit": "week", "timestamp_value": 2})", "time.week"},
        {R"({"timestamp_mode": "fixed", "timestamp_unit": "week", "timestamp_value": 2, "timestamp": "x"})", "x"},
        {R"({"timestamp_mode": "fixed", "timestamp": "8:00"})", "8:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entity);
        EXPECT_EQ(SocialContent::post_time_label("p1", obj(c.entity)), c.label);
        // Both calls must agree: post_time_label hands an entity in fixed mode over to the fixed
        // rules, whatever the post id.
        EXPECT_EQ(SocialContent::fixed_time_label(obj(c.entity)), c.label);
    }
}

// Damaged content must stay usable and tell its author where the damage is, without repeating
// itself each time a screen reads the account again.
TEST_F(SocialContentTest, MalformedAccountsWarnOnceNamingTheFile) {
    roots.write_packaged("data/free/social/accounts/broken.json", R"({
        "id": "other_name", "display_name": 7, "is_hidden": "yes", "follower_count": "many",
        "posts": [12, {"id": "b1", "comments": "none", "effects_on_unlock": [{"action": "explode"},
                   {"action": "trigger_event", "event": "dance"}, "x"], "likes": "lots"}],
        "stories": {"id": "s"},
        "highlights": [{"id": "h", "ring_color": "#ff88"}]})");
    // Capturing starts after the file is written but before the first load, so the first and only
    // report of each problem is counted.
    LogCapture log;
    // Three rounds of loading and using the same account. Each message is still expected once,
    // whether it arises on loading or when the effects run.
    for (int i = 0; i < 3; ++i) {
        const json::object broken = SocialContent::load_account("broken");
        SocialContent::is_account_shown("broken", broken);
        SocialContent::visible_posts(broken);
        SocialContent::find_post_context("b1", "broken");
        SocialContent::apply_effects(rec::array(rec::array(broken, "posts").at(1).get_object(), "effects_on_unlock"),
                                     json::object{{"account_id", "broken"}});
    }
    const QString file = "social/accounts/broken.json";
    // Each fragment names the field and the position in the file: posts[1] is b1, since the 12
    // before it keeps its place in the numbering, and effects_on_unlock[2] is the text entry.
    const char* expected[] = {"differs from its file name", "\"display_name\" is not text", "\"is_hidden\" is not true or false",
                              "\"follower_count\" is not a number", "\"posts\"[0] is not a record",
                              "posts[1].comments is not a list", "unknown action \"explode\"", "unknown event \"dance\"",
                              "posts[1].effects_on_unlock[2] is not a record", "posts[1].likes is not a number",
                              "\"stories\" is not a list", "highlights[0].ring_color"};
    for (const char* fragment : expected) {
        SCOPED_TRACE(fragment);
        EXPECT_EQ(log.count(fragment), 1);
    }
    // Effect messages need the file name as well, although an effect list alone does not tell
    // which account it came from.
    for (const QString& line : log.texts()) EXPECT_TRUE(line.contains(file)) << line.toStdString();
    EXPECT_TRUE(SocialContent::is_account_shown("broken", SocialContent::load_account("broken")));  // "yes" is no bool
    // A reload reports again, once.
    log.clear();
    // The signal of a content reload makes the account be checked anew. The two loads after it
    // must again give one message between them.
    emit engine->content_loader()->content_changed();
    SocialContent::load_account("broken");
    SocialContent::load_account("broken");
    EXPECT_EQ(log.count("differs from its file name"), 1);
    log.clear();
    SocialContent::load_account("deda_only");
    // A valid record is silent; the padded pov_id is accepted without a warning.
    EXPECT_EQ(log.warnings(), 0);
}

// Every field of an account, a post, a story, a comment, a reply and an effect replaced by
// a value of each other kind: every operation falls back without failing.
TEST_F(SocialContentTest, FieldsOfEveryKindNeverBreakAnOperation) {
    // A valid record that carries the fields to be damaged, with one entry in each list. A new
    // field is covered once it is added here, because the paths below are collected from this
    // record.
    const json::object base = obj(R"({
        "id": "m", "display_name": "M", "handle": "@m", "bio": "b", "social_avatar": "a", "avatar": "b",
        "character_id": "", "account_type": "standard", "pov_id": "", "is_hidden": false,
        "hidden_unlock_condition": "", "post_count": 1, "follower_count": 2, "following_count": 3,
        "posts": [{"id": "mp", "media_path": "", "caption": "c", "likes": 1, "timestamp": "t",
                   "timestamp_mode": "relative", "timestamp_unit": "hour", "timestamp_value": 2,
                   "requires_unlock": true, "condition": "", "comments_enabled": true, "weighty_reply": true,
                   "comments": [{"id": "c", "author": "a", "text": "t"}],
                   "effects_on_unlock": [{"action": "set_flag", "key": "k", "value": 1}],
                   "effects_on_like": [{"action": "adjust_social_followers", "delta": 1}],
                   "player_replies": [{"label": "l", "condition": "", "effects": [{"action": "set_flag", "key": "r"}]}]}],
        "stories": [{"id": "ms", "media_path": "", "caption": "c", "type": "normal", "story_tag": "", "ring_color": "#ffffff",
                     "duration": 5, "requires_unlock": false, "condition": "",
                     "effects_on_publish": [{"action": "trigger_event", "event": "unlock_social", "target": "m"}]}],
        "highlights": [{"id": "h", "title": "t", "cover_media": "", "story_ids": ["ms"], "ring_color": "#000000"}]})");
    // One value for each JSON kind the readers may meet. The number -1e300 is there as well
    // because it does not fit an integer.
    const json::value kinds[] = {json::value(nullptr), json::value(7), json::value(-1e300), json::value("x"),
                                 json::value(true), json::array{1, "a"}, json::object{{"a", 1}}};
    // Paths to every field: (list key or "", field).
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& kv : base) fields.emplace_back("", std::string(kv.key()));
    for (const char* list : {"posts", "stories", "highlights"}) {
        // Fields are taken from the first entry of each list. Nested records such as a comment or
        // an effect are not opened; their whole list is replaced instead.
        for (const auto& kv : rec::array(base, list).at(0).get_object()) fields.emplace_back(list, std::string(kv.key()));
    }
    LogCapture log;  // the warnings are expected; only failures matter here
    int n = 0;
    for (const auto& [list, field] : fields) {
        for (const json::value& kind : kinds) {
            // Starts from an undamaged copy, so each variant has exactly one wrong field and a
            // failure points to it.
            json::object account = base;
            if (list.empty()) account[field] = kind;
            else account[list].as_array()[0].as_object()[field] = kind;
            // Every variant gets a file name of its own, so nothing kept for an earlier account
            // can stand in for loading this one. The record's id stays m unless it is the damaged
            // field.
            const QString id = QStringLiteral("m%1").arg(n++);
            roots.write_packaged("data/free/social/accounts/" + id + ".json", QByteArray::fromStdString(rec::write(account)));
            const json::object loaded = SocialContent::load_account(id);
            SocialContent::is_account_shown(id, loaded);
            SocialContent::is_broadcast_account(loaded);
            SocialContent::apply_account_overrides(id, loaded);
            for (const json::value& p : rec::array(loaded, "posts")) {
                // When the whole list is the damaged field it may hold 1 and "a", which cannot be
                // read as records.
                if (!p.is_object()) continue;
                const json::object& post = p.get_object();
                SocialContent::is_post_visible(post);
                // The id is replaced but never removed from a post, so the key is there to be
                // found. text_of turns scalars of other kinds into text for the call.
                SocialContent::unlock_post(rec::text_of(*rec::find(post, "id")), id);
                // Results are not compared from here on; the test passes if every operation
                // returns.
                SocialContent::stamp_post_published(post, id);
                SocialContent::apply_post_like_effects(id, post);
                SocialContent::post_time_label("mp", post);
                SocialContent::fixed_time_label(post);
                int index = 0;
                for (const json::value& c : rec::array(post, "comments"))
                    if (c.is_object()) SocialContent::comment_time_label("mp", index++, c.get_object());
                for (const json::value& r : SocialContent::valid_player_replies(post))
                    SocialContent::on_player_reply_chosen("mp", r.get_object());
                SocialContent::count_of(post, "likes");
            }
            SocialContent::visible_posts(loaded);
            const json::array stories = SocialContent::shown_stories(id, loaded);
            // Walks the raw list, not the filtered one above, so that stories which would not be
            // shown go through the operations too.
            for (const json::value& s : rec::array(loaded, "stories")) {
                if (!s.is_object()) continue;
                SocialContent::apply_story_publish_effects(id, s.get_object());
                SocialContent::story_time_label("ms", s.get_object());
                SocialContent::is_spy_story(s.get_object());
            }
            // The ring helpers read the same records outside SocialContent, so they have to stand
            // the same damage.
            ZizoduStoryRing::resolve_kind(rec::array(loaded, "stories"), true, true);
            ZizoduStoryRing::resolve_ring_color(rec::array(loaded, "stories"), true, false);
            ZizoduStoryRing::avatar_texture_paths(loaded, id);
            for (const json::value& h : rec::array(loaded, "highlights")) {
                if (!h.is_object()) continue;
                // The cover may be looked up through the stories of the account, so the whole
                // damaged account goes in with the highlight.
                ZizoduStoryRing::highlight_cover_path(h.get_object(), loaded);
                ZizoduStoryRing::highlight_ring_color(h.get_object());
            }
            SocialContent::format_count(SocialContent::count_of(loaded, "follower_count"));
            // Reset the once-only guards so that the next record runs every step again.
            for (const char* key : {"social_post_unlocked:mp", "social_post_publish_fx_done:mp", "social_post_like_fx_done:mp",
                                    "social_replied:mp", "social_story_publish_fx_done:ms"})
                gs->set_variable(key, nullptr);
        }
    }
    // The base has 48 field paths, 17 on the account, 16 on the post, 10 on the story and 5 on the
    // highlight; with 7 kinds that makes 336 variants. The bound catches a base that failed to
    // parse, which would leave the loops nothing to do.
    EXPECT_GT(n, 100);
}
