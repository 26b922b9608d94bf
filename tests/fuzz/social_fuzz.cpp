// Social accounts: any file as an account is loaded, listed, shown and published through
// every rule of the photo network without harm.

#include "content/social_content.h"
#include "content/zizodu_story_ring.h"
#include "core/content_loader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Env& e = fuzz::env();
    GameState* gs = Engine::game_state();
    // The account goes under the user root, while the protagonist's own files lie under the
    // packaged root.
    fuzz::Env::write(e.user_file("data/free/social/accounts/a.json"), data, size);
    // Content cached during the previous input would otherwise hide the file just written.
    Engine::content_loader()->clear_cache();
    gs->switch_protagonist(QStringLiteral("p"));
    // Unlocks, likes and replies of one input must not reach the next, or a failure could not be
    // repeated from its input alone.
    gs->reset_protagonist_narrative();
    for (const QString& id : SocialContent::shown_account_ids()) {
        const json::object account = SocialContent::apply_account_overrides(id, SocialContent::load_account(id));
        SocialContent::format_count(SocialContent::count_of(account, "follower_count"));
        ZizoduStoryRing::avatar_texture_paths(account, id);
        for (const json::value& v : SocialContent::visible_posts(account)) {
            // Taken as an object without a test, so visible_posts() has to return objects only;
            // the raw comments below are tested first.
            const json::object& post = v.get_object();
            const QString post_id = rec::text(post, "id");
            SocialContent::stamp_post_published(post, id);
            SocialContent::unlock_post(post_id, id);
            SocialContent::apply_post_like_effects(id, post);
            SocialContent::post_time_label(post_id, post);
            int index = 0;
            // The index moves only for objects: in [{}, 5, {}] the two objects get 0 and 1.
            for (const json::value& c : rec::array(post, "comments"))
                if (c.is_object()) SocialContent::comment_time_label(post_id, index++, c.get_object());
            for (const json::value& r : SocialContent::valid_player_replies(post))
                SocialContent::on_player_reply_chosen(post_id, r.get_object());
        }
        const json::array stories = SocialContent::shown_stories(id, account);
        // The second argument says whether there is a story at all, so an account without stories
        // takes this path too.
        ZizoduStoryRing::resolve_ring_color(stories, !stories.empty(), true);
        for (const json::value& s : stories) {
            SocialContent::apply_story_publish_effects(id, s.get_object());
            SocialContent::story_time_label(rec::text(s.get_object(), "id"), s.get_object());
        }
        // Highlights come straight from the account, with no filtering call before them, hence the
        // test of each entry.
        for (const json::value& h : rec::array(account, "highlights"))
            if (h.is_object()) ZizoduStoryRing::highlight_cover_path(h.get_object(), account);
    }
    return 0;
}
