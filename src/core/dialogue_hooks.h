#pragma once

#include "platform/json_record.h"

#include <QString>

#include <functional>

// Where the dialogue runner reaches the content helpers and the story manager. Each entry
// is the operation of another part that a node or an effect calls. The engine fills the
// entries of the stateless content helpers and the chat focus when it creates the runner
// (chat visibility, viewed chat, spy locations and archive, social posts and profiles) and
// plugs in the singletons
// when it starts (unlock_dialogue). Tests may replace any entry. An entry left empty falls back as documented: the plain story-variable
// write where the operation is only that, otherwise the runner emits
// DialogueManager::effect_unhandled with the event and target so the call is not lost.
struct DialogueHooks {
    // StoryManager::unlock_dialogue (dialogue_id, interrupt, auto_start, preview).
    std::function<void(const QString&, bool, bool, const QString&)> unlock_dialogue;

    // DialogueContent::is_chat_visible (dialogue_id) for the current protagonist. Empty: no
    // chat counts as visible.
    std::function<bool(const QString&)> is_chat_visible;

    // MessagingFocus::is_viewing_dialogue (dialogue_id): whether the player looks at that
    // chat. Empty: no chat is viewed.
    std::function<bool(const QString&)> is_viewing_dialogue;

    // ForumContent::trigger_post_unlock (thread id).
    std::function<void(const QString&)> forum_trigger_post_unlock;
    // SocialContent::unlock_post (post id).
    std::function<void(const QString&)> social_unlock_post;
    // SocialContent::apply_effects (effects, context) for the profile overrides.
    std::function<void(const json::array&, const json::object&)> social_apply_effects;
    // EmailContent::on_mail_unlocked (mail id).
    std::function<void(const QString&)> email_on_mail_unlocked;
    // EmailContent::notify_email (mail id).
    std::function<void(const QString&)> email_notify;

    // SpyContent::apply_location_from_node (subject, node). Empty: no location is stored.
    std::function<void(const QString&, const json::object&)> spy_apply_location;
    // SpyContent::mark_archived (storage id). Empty: the intercept is not archived.
    std::function<void(const QString&)> spy_mark_archived;
};
