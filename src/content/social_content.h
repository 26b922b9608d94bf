#pragma once

#include "platform/json_record.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>

// The rules of the photo network Zizodu: which accounts a protagonist sees, which posts and
// stories of an account are visible, the once-only steps run when a post is published or
// liked and when a story is first viewed, the story-driven profile overrides, the social
// effects, the player's one reply per post, the count format and the narrative time labels
// of posts, comments and stories (also used for mails and forum threads).
//
// Stateless: everything lives in story variables of the current protagonist, so it travels
// in the save slots and follows the rewind rules. Reaches GameState, ContentLoader, I18n and
// DialogueManager of the current engine and does nothing (false, "" or {}) without them.
// Records are the social account files as ContentLoader loads them (social/accounts/<id>).
// A post context is the record {account_id, post, account}; effects read only account_id.
class SocialContent {
public:
    // The unlock notification of a post, sent through the notifier the engine plugs in.
    struct PostNotice {
        QString post_id;
        QString account_id;
        QString title;  // the account's display name (after overrides), else its id
        QString body;   // the trimmed caption, else the post id; at most 96 code points
    };
    using PostNotifier = std::function<void(const PostNotice&)>;

    static constexpr int NOTICE_BODY_LIMIT = 96;
    static constexpr const char* POST_UNLOCKED = "social_post_unlocked:";
    static constexpr const char* STORY_UNLOCKED = "social_story_unlocked:";
    static constexpr const char* ACCOUNT_UNLOCKED = "social_unlocked:";
    static constexpr const char* POST_PUBLISH_DONE = "social_post_publish_fx_done:";
    static constexpr const char* POST_LIKE_DONE = "social_post_like_fx_done:";
    static constexpr const char* STORY_PUBLISH_DONE = "social_story_publish_fx_done:";
    static constexpr const char* OVERRIDE = "social_override:";
    static constexpr const char* REPLIED = "social_replied:";
    static constexpr const char* FOLLOWING_KEY = "social_following";
    static constexpr const char* INTERACTIVE_SETTING = "settings:zizodu_interactive_posts";
    static constexpr const char* POST_CLOCK = "social_post_published_clock:";
    static constexpr const char* POST_DAY = "social_post_published_day:";
    static constexpr const char* COMMENT_CLOCK = "social_comment_published_clock:";
    static constexpr const char* COMMENT_DAY = "social_comment_published_day:";
    static constexpr const char* STORY_CLOCK = "social_story_published_clock:";
    static constexpr const char* STORY_DAY = "social_story_published_day:";

    // ---- accounts ----
    // The account file for the current protagonist, checked once per load: malformed fields
    // and entries give one warning naming the file. {} when there is none.
    static json::object load_account(const QString& account_id);
    // An account's pov_id (trimmed) is empty or equals the protagonist exactly; pov "" means
    // the current protagonist. An empty record is visible to nobody.
    static bool account_visible_for_pov(const json::object& account, const QString& pov = {});
    // The test every screen uses: the protagonist test, and for a hidden account its
    // social_unlocked flag or its non-empty hidden_unlock_condition holding.
    static bool is_account_shown(const QString& account_id, const json::object& account);
    // The current protagonist's accounts that pass is_account_shown, in listing order.
    static QStringList shown_account_ids();
    static bool is_broadcast_account(const json::object& account);

    // ---- posts and stories ----
    static bool is_post_visible(const json::object& post);
    static bool is_story_visible(const json::object& story);
    // Records only; the first of each non-empty id; posts without id all kept; order kept.
    // The stories a screen shows, in file order: records only, a close-friends story only
    // while the protagonist follows the account, then the story visibility.
    static json::array shown_stories(const QString& account_id, const json::object& account);
    // social_following holds the account.
    static bool is_following(const QString& account_id);
    // story_tag "spy" (any case), or the spy ring colour #9e61eb (any case).
    static bool is_spy_story(const json::object& story);
    static json::array dedupe_posts(const json::array& posts);
    static json::array visible_posts(const json::object& account);
    static bool comments_enabled(const json::object& post);
    // {account_id, post, account} of the first post with that (trimmed) id: in the given
    // account first, then in every listed account of the current protagonist. Visibility
    // plays no part. {} when not found.
    static json::object find_post_context(const QString& post_id, const QString& account_id = {});

    // ---- once-only steps ----
    // Marks the post unlocked (always written); the first time, publishes it and sends its
    // notice. An id no account holds only latches the flag.
    static void unlock_post(const QString& post_id, const QString& account_id = {});
    static void notify_post_unlock(const json::object& context);
    // The notice of a context; post_id "" when there is none to send.
    static PostNotice post_notice(const json::object& context);
    // Where unlock notices go: the engine plugs in the notification manager when it starts.
    // Without a notifier no notice is sent.
    static void set_post_notifier(PostNotifier notifier);
    // Publishes a post that needs no unlock (feeds and the post detail call it).
    static void stamp_post_published(const json::object& post, const QString& account_id);
    static void ensure_post_publish_state(const QString& post_id, const QString& account_id);
    static void apply_post_like_effects(const QString& account_id, const json::object& post);
    static void apply_story_publish_effects(const QString& account_id, const json::object& story);

    // ---- effects and overrides ----
    // set_flag, set_global_offset, trigger_event (to the runner) and the social actions
    // set_social_display_name, set_social_bio, set_social_avatar, adjust_social_followers.
    static void apply_effects(const json::value& effects, const json::object& context);
    // What the applier does with a trigger_event when no dialogue runner is there: post,
    // story and account unlocks and the bio and display-name overrides; other events are
    // ignored.
    static void apply_event_without_runner(const json::object& effect);
    // A deep copy with the non-blank overrides and the follower delta applied.
    static json::object apply_account_overrides(const QString& account_id, const json::object& account);
    static QString override_key(const QString& account_id, const QString& field);

    // ---- replies ----
    static QString player_replied_key(const QString& post_id);
    static bool is_player_replied(const QString& post_id);
    static void mark_player_replied(const QString& post_id);
    static json::array valid_player_replies(const json::object& post);
    static void on_player_reply_chosen(const QString& post_id, const json::object& option);
    static bool has_weighty_reply(const json::object& post);
    static bool interactive_indicator_enabled();

    // A count field (likes, post_count, follower_count, ...) as a whole number, 0 when absent
    // or not a number; values beyond the integer range saturate at its ends.
    static qint64 count_of(const json::object& record, std::string_view key);
    // Digits grouped in threes with "," in English and "." in every other language.
    static QString format_count(qint64 count);

    // ---- narrative time labels ----
    static QString post_time_label(const QString& post_id, const json::object& post);
    static QString comment_time_label(const QString& post_id, int comment_index, const json::object& comment);
    static QString story_time_label(const QString& story_id, const json::object& story);
    // The stored clock on the same day, yesterday, days, weeks or months ago; the fixed
    // label in "fixed" mode; the entity's own timestamp without a stamp.
    static QString narrative_time_label(const QString& entity_key, const json::object& entity,
                                        const QString& clock_prefix, const QString& day_prefix);
    static QString fixed_time_label(const json::object& entity);
    // post id trimmed + ":" + comment id, or + "#" + index for a comment without id.
    static QString comment_key(const QString& post_id, int comment_index, const json::object& comment);

    // The units a fixed label knows, in order.
    static const QStringList& fixed_units();
};
