#include "content/social_content.h"

#include "content/asset_content.h"
#include "content/content_warnings.h"
#include "content/gallery_content.h"
#include "content/zizodu_story_ring.h"
#include "core/content_loader.h"
#include "core/dialogue_effects.h"
#include "core/dialogue_manager.h"
#include "core/story_context.h"
#include "platform/platform_context.h"
#include "core/game_state.h"
#include "core/i18n.h"

#include <QSet>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The post notifier the engine plugs in, kept with the current engine.
class SocialSeams : public QObject {
public:
    explicit SocialSeams(QObject* parent) : QObject(parent) {}
    SocialContent::PostNotifier notify_post;
};

SocialSeams* seams() { return PlatformContext::attachment<SocialSeams>("SocialSeams"); }

QString prefixed(const char* prefix, const QString& id) { return QLatin1String(prefix) + id; }

json::value variable(const QString& key) {
    GameState* gs = StoryContext::game_state();
    return gs ? gs->get_variable(key) : json::value();
}

bool exactly_true(const QString& key) {
    const json::value v = variable(key);
    return v.is_bool() && v.get_bool();
}

void set_variable(const QString& key, const json::value& value) {
    if (GameState* gs = StoryContext::game_state()) gs->set_variable(key, value);
}

json::value text_value(const QString& text) { return json::value(json::string(rec::str(text))); }

bool is_nonzero_number(const json::value& v) { return rec::is_number(v) && rec::to_real(v) != 0.0; }

bool condition_holds(const QString& condition) {
    const QString text = condition.trimmed();
    if (text.isEmpty()) return false;
    DialogueManager* dm = StoryContext::dialogue_manager();
    return dm && dm->evaluate_condition(text);
}

qint64 saturated_sum(qint64 a, qint64 b) {
    qint64 out = 0;
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return out;
}

// The post's trimmed id, whatever its JSON kind.
QString post_id_of(const json::object& post) {
    const json::value* v = rec::find(post, "id");
    return v ? rec::text_of(*v).trimmed() : QString();
}

QString current_pov() {
    GameState* gs = StoryContext::game_state();
    return gs ? gs->current_protagonist_id : QString();
}

// ---------------------------------------------------------------- checks on load

const QStringList& known_actions() {
    static const QStringList actions = {
        QStringLiteral("set_flag"),         QStringLiteral("set_global_offset"),       QStringLiteral("trigger_event"),
        QStringLiteral("set_social_bio"),   QStringLiteral("set_social_display_name"), QStringLiteral("set_social_avatar"),
        QStringLiteral("adjust_social_followers")};
    return actions;
}

const QStringList& known_events() {
    static const QStringList events = {
        QStringLiteral("unlock_dialogue"),    QStringLiteral("unlock_forum"),        QStringLiteral("unlock_forum_board"),
        QStringLiteral("unlock_forum_post"),  QStringLiteral("unlock_social"),       QStringLiteral("unlock_social_post"),
        QStringLiteral("unlock_social_story"), QStringLiteral("unlock_app"),         QStringLiteral("unlock_relation"),
        QStringLiteral("unlock_email"),       QStringLiteral("notify_email"),        QStringLiteral("set_social_bio"),
        QStringLiteral("set_social_display_name")};
    return events;
}

bool valid_ring_color(const json::value& v) {
    return v.is_string() && ZizoduStoryRing::is_valid_ring_color(rec::qs(v.get_string()));
}

// Reports the malformed parts of one account file, each once per load of the file.
class AccountCheck {
public:
    explicit AccountCheck(const QString& account_id)
        : _file(QStringLiteral("social/accounts/") + account_id + QStringLiteral(".json")) {}

    void run(const QString& account_id, const json::object& account) {
        if (const json::value* id = rec::find(account, "id")) {
            if (!id->is_string()) warn(QStringLiteral("\"id\" is not text"));
            else if (rec::qs(id->get_string()).trimmed() != account_id)
                warn(QStringLiteral("account id \"%1\" differs from its file name").arg(rec::qs(id->get_string())));
        }
        for (const char* key : {"display_name", "handle", "bio", "social_avatar", "avatar", "character_id", "account_type",
                                "pov_id", "hidden_unlock_condition"})
            kind(account, "", key, json::kind::string);
        kind(account, "", "is_hidden", json::kind::bool_);
        for (const char* key : {"post_count", "follower_count", "following_count"}) number(account, "", key);
        for (const auto& [index, post] : records(account, "", "posts")) check_post(*post, index);
        for (const auto& [index, story] : records(account, "", "stories")) check_story(*story, index);
        for (const auto& [index, entry] : records(account, "", "highlights")) {
            const QString where = QStringLiteral("highlights[%1]").arg(index);
            const json::object& highlight = *entry;
            ring(highlight, where);
            if (const json::value* ids = rec::find(highlight, "story_ids"); ids && !ids->is_array())
                warn(where + QStringLiteral(": \"story_ids\" is not a list"));
        }
    }

private:
    void warn(const QString& what) const { ContentWarnings::warn_once(QStringLiteral("SocialContent: %1: %2").arg(_file, what)); }

    static QString at(const QString& where, const char* key) {
        return where.isEmpty() ? QStringLiteral("\"%1\"").arg(QLatin1String(key))
                               : QStringLiteral("%1.%2").arg(where, QLatin1String(key));
    }
    void kind(const json::object& obj, const QString& where, const char* key, json::kind expected) const {
        const json::value* v = rec::find(obj, key);
        if (v && !v->is_null() && v->kind() != expected)
            warn(at(where, key) + (expected == json::kind::bool_ ? QStringLiteral(" is not true or false")
                                                                 : QStringLiteral(" is not text")));
    }
    void number(const json::object& obj, const QString& where, const char* key) const {
        const json::value* v = rec::find(obj, key);
        if (v && !v->is_null() && !rec::is_number(*v)) warn(at(where, key) + QStringLiteral(" is not a number"));
    }
    void ring(const json::object& obj, const QString& where) const {
        const json::value* v = rec::find(obj, "ring_color");
        if (v && !(v->is_string() && v->get_string().empty()) && !valid_ring_color(*v))
            warn(at(where, "ring_color") + QStringLiteral(" is not a colour of the form #rrggbb"));
    }
    // The record entries of a list field with their positions; a field that is no list and
    // entries that are no records are reported.
    std::vector<std::pair<int, const json::object*>> records(const json::object& obj, const QString& where,
                                                             const char* key) const {
        const json::value* v = rec::find(obj, key);
        if (!v || v->is_null()) return {};
        if (!v->is_array()) {
            warn(at(where, key) + QStringLiteral(" is not a list"));
            return {};
        }
        std::vector<std::pair<int, const json::object*>> out;
        int index = 0;
        for (const json::value& entry : v->get_array()) {
            if (entry.is_object()) out.emplace_back(index, &entry.get_object());
            else warn(QStringLiteral("%1[%2] is not a record").arg(at(where, key)).arg(index));
            ++index;
        }
        return out;
    }
    void effects(const json::object& obj, const QString& where, const char* key) const {
        for (const auto& [index, entry] : records(obj, where, key)) {
            const json::object& effect = *entry;
            const QString here = QStringLiteral("%1[%2]").arg(at(where, key)).arg(index);
            const QString action = rec::text(effect, "action");
            if (!known_actions().contains(action)) {
                warn(here + QStringLiteral(": unknown action \"%1\"").arg(action));
            } else if (action == QLatin1String("trigger_event")) {
                const QString event = rec::text(effect, "event");
                if (!known_events().contains(event)) warn(here + QStringLiteral(": unknown event \"%1\"").arg(event));
            }
        }
    }
    void check_post(const json::object& post, int index) const {
        const QString where = QStringLiteral("posts[%1]").arg(index);
        for (const char* key : {"media_path", "caption", "condition", "timestamp"}) kind(post, where, key, json::kind::string);
        for (const char* key : {"requires_unlock", "comments_enabled", "weighty_reply"}) kind(post, where, key, json::kind::bool_);
        number(post, where, "likes");
        records(post, where, "comments");
        effects(post, where, "effects_on_unlock");
        effects(post, where, "effects_on_like");
        for (const auto& [index, option] : records(post, where, "player_replies"))
            effects(*option, QStringLiteral("%1.player_replies[%2]").arg(where).arg(index), "effects");
    }
    void check_story(const json::object& story, int index) const {
        const QString where = QStringLiteral("stories[%1]").arg(index);
        for (const char* key : {"media_path", "caption", "type", "story_tag", "condition"}) kind(story, where, key, json::kind::string);
        kind(story, where, "requires_unlock", json::kind::bool_);
        number(story, where, "duration");
        ring(story, where);
        effects(story, where, "effects_on_publish");
    }

    QString _file;
};

// ---------------------------------------------------------------- stamps

void stamp(const QString& clock_key, const QString& day_key) {
    GameState* gs = StoryContext::game_state();
    if (!gs) return;
    gs->set_variable(clock_key, text_value(gs->current_game_time));
    gs->set_variable(day_key, gs->get_narrative_day());
}

bool has_stamp(const QString& clock_key) { return !rec::text_of(variable(clock_key)).trimmed().isEmpty(); }

// Publish step over a context {account_id, post, ...}: stamps, guard, then the effects.
void publish(const json::object& context) {
    if (context.empty()) return;
    const json::object& post = rec::object(context, "post");
    const QString id = post_id_of(post);
    if (id.isEmpty() || exactly_true(prefixed(SocialContent::POST_PUBLISH_DONE, id))) return;
    stamp(prefixed(SocialContent::POST_CLOCK, id), prefixed(SocialContent::POST_DAY, id));
    int index = 0;
    for (const json::value& v : rec::array(post, "comments")) {
        if (v.is_object()) {
            const QString key = SocialContent::comment_key(id, index, v.get_object());
            if (!has_stamp(prefixed(SocialContent::COMMENT_CLOCK, key)))
                stamp(prefixed(SocialContent::COMMENT_CLOCK, key), prefixed(SocialContent::COMMENT_DAY, key));
        }
        ++index;
    }
    // The guard goes first, so that a screen rebuilding on the effects' state changes cannot
    // run them a second time.
    set_variable(prefixed(SocialContent::POST_PUBLISH_DONE, id), true);
    if (const json::value* effects = rec::find(post, "effects_on_unlock")) SocialContent::apply_effects(*effects, context);
}

}  // namespace

void SocialContent::apply_event_without_runner(const json::object& effect) {
    const QString event = rec::text(effect, "event");
    const QString target = rec::text(effect, "target");
    if (event == QLatin1String("unlock_social_post")) {
        SocialContent::unlock_post(target);
    } else if (event == QLatin1String("unlock_social_story")) {
        set_variable(prefixed(SocialContent::STORY_UNLOCKED, target), true);
    } else if (event == QLatin1String("unlock_social")) {
        set_variable(prefixed(SocialContent::ACCOUNT_UNLOCKED, target), true);
    } else if ((event == QLatin1String("set_social_bio") || event == QLatin1String("set_social_display_name")) &&
               !target.isEmpty()) {
        const json::value* value = rec::find(effect, "value");
        const QString field = event == QLatin1String("set_social_bio") ? QStringLiteral("bio") : QStringLiteral("display_name");
        set_variable(SocialContent::override_key(target, field), text_value(value ? rec::text_of(*value) : QString()));
    }
}

// ---------------------------------------------------------------- accounts

json::object SocialContent::load_account(const QString& account_id) {
    const QString id = account_id.trimmed();
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader || id.isEmpty()) return {};
    json::object account = loader->load_social_account(id);
    if (!account.empty()) AccountCheck(id).run(id, account);
    return account;
}

bool SocialContent::account_visible_for_pov(const json::object& account, const QString& pov) {
    if (account.empty()) return false;
    const QString protagonist = pov.isEmpty() ? current_pov() : pov;
    const QString owner = rec::text(account, "pov_id");
    return owner.isEmpty() || owner == protagonist;
}

bool SocialContent::is_account_shown(const QString& account_id, const json::object& account) {
    if (!account_visible_for_pov(account)) return false;
    if (!rec::flag(account, "is_hidden")) return true;
    if (exactly_true(prefixed(ACCOUNT_UNLOCKED, account_id.trimmed()))) return true;
    return condition_holds(rec::text(account, "hidden_unlock_condition"));
}

QStringList SocialContent::shown_account_ids() {
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader) return {};
    QStringList out;
    for (const QString& id : loader->list_social_accounts()) {
        if (is_account_shown(id, load_account(id))) out << id;
    }
    return out;
}

bool SocialContent::is_broadcast_account(const json::object& account) {
    return rec::text(account, "account_type") == QLatin1String("broadcast");
}

// ---------------------------------------------------------------- posts and stories

bool SocialContent::is_post_visible(const json::object& post) {
    if (post.empty()) return false;
    if (!rec::flag(post, "requires_unlock")) return true;
    const QString id = post_id_of(post);
    if (id.isEmpty()) return false;
    const json::value v = variable(prefixed(POST_UNLOCKED, id));
    if (v.is_string() && !rec::qs(v.get_string()).trimmed().isEmpty()) return true;
    if ((v.is_bool() && v.get_bool()) || is_nonzero_number(v)) return true;
    return condition_holds(rec::text(post, "condition"));
}

bool SocialContent::is_story_visible(const json::object& story) {
    if (story.empty()) return false;
    if (!rec::flag(story, "requires_unlock")) return true;
    const QString id = post_id_of(story);
    if (id.isEmpty()) return false;
    const json::value v = variable(prefixed(STORY_UNLOCKED, id));
    if ((v.is_bool() && v.get_bool()) || is_nonzero_number(v)) return true;
    return condition_holds(rec::text(story, "condition"));
}

bool SocialContent::is_following(const QString& account_id) {
    const json::value list = variable(QLatin1String(FOLLOWING_KEY));
    return list.is_array() && rec::text_list(list).contains(account_id.trimmed());
}

json::array SocialContent::shown_stories(const QString& account_id, const json::object& account) {
    const bool following = is_following(account_id);
    json::array out;
    for (const json::value& v : rec::array(account, "stories")) {
        if (!v.is_object()) continue;
        const json::object& story = v.get_object();
        if (rec::text(story, "type") == QLatin1String("close_friends") && !following) continue;
        if (is_story_visible(story)) out.push_back(v);
    }
    return out;
}

bool SocialContent::is_spy_story(const json::object& story) {
    return rec::text(story, "story_tag").compare(QLatin1String("spy"), Qt::CaseInsensitive) == 0 ||
           rec::text(story, "ring_color").compare(QLatin1String("#9e61eb"), Qt::CaseInsensitive) == 0;
}

json::array SocialContent::dedupe_posts(const json::array& posts) {
    json::array out;
    QSet<QString> seen;
    for (const json::value& v : posts) {
        if (!v.is_object()) continue;
        const QString id = post_id_of(v.get_object());
        if (!id.isEmpty()) {
            if (seen.contains(id)) continue;
            seen.insert(id);
        }
        out.push_back(v);
    }
    return out;
}

json::array SocialContent::visible_posts(const json::object& account) {
    json::array out;
    for (const json::value& v : dedupe_posts(rec::array(account, "posts"))) {
        if (is_post_visible(v.get_object())) out.push_back(v);
    }
    return out;
}

bool SocialContent::comments_enabled(const json::object& post) { return rec::flag(post, "comments_enabled", true); }

json::object SocialContent::find_post_context(const QString& post_id, const QString& account_id) {
    const QString id = post_id.trimmed();
    if (id.isEmpty()) return {};
    auto find_in = [&id](const QString& account_key, const json::object& account) -> json::object {
        for (const json::value& v : rec::array(account, "posts")) {
            if (v.is_object() && post_id_of(v.get_object()) == id)
                return json::object{{"account_id", rec::str(account_key)}, {"post", v}, {"account", account}};
        }
        return {};
    };
    const QString given = account_id.trimmed();
    if (!given.isEmpty()) {
        json::object found = find_in(given, load_account(given));
        if (!found.empty()) return found;
    }
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader) return {};
    for (const QString& other : loader->list_social_accounts()) {
        json::object found = find_in(other, load_account(other));
        if (!found.empty()) return found;
    }
    return {};
}

// ---------------------------------------------------------------- once-only steps

void SocialContent::unlock_post(const QString& post_id, const QString& account_id) {
    const QString id = post_id.trimmed();
    if (id.isEmpty() || !StoryContext::game_state()) return;
    const QString key = prefixed(POST_UNLOCKED, id);
    const bool was_unlocked = exactly_true(key);
    set_variable(key, true);
    if (was_unlocked) return;
    const json::object context = find_post_context(id, account_id);
    if (context.empty()) return;
    publish(context);
    notify_post_unlock(context);
}

SocialContent::PostNotice SocialContent::post_notice(const json::object& context) {
    if (context.empty()) return {};
    const json::object& post = rec::object(context, "post");
    const QString id = post_id_of(post);
    if (id.isEmpty()) return {};
    const QString account_id = rec::text(context, "account_id");
    const json::object account = apply_account_overrides(account_id, rec::object(context, "account"));
    PostNotice notice;
    notice.post_id = id;
    notice.account_id = account_id;
    notice.title = rec::text(account, "display_name");
    if (notice.title.isEmpty()) notice.title = account_id;
    QString body = rec::text(post, "caption");
    if (body.isEmpty()) body = id;
    // Cut by code points, never inside a surrogate pair.
    const QList<uint> points = body.toUcs4();
    if (points.size() > NOTICE_BODY_LIMIT)
        body = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), NOTICE_BODY_LIMIT - 3) +
               QStringLiteral("...");
    notice.body = body;
    return notice;
}

void SocialContent::notify_post_unlock(const json::object& context) {
    const PostNotice notice = post_notice(context);
    if (notice.post_id.isEmpty()) return;
    SocialSeams* s = seams();
    if (s && s->notify_post) s->notify_post(notice);
}

void SocialContent::set_post_notifier(PostNotifier notifier) {
    if (SocialSeams* s = seams()) s->notify_post = std::move(notifier);
}

void SocialContent::stamp_post_published(const json::object& post, const QString& account_id) {
    const QString account = account_id.trimmed();
    if (post_id_of(post).isEmpty() || account.isEmpty() || rec::flag(post, "requires_unlock")) return;
    publish(json::object{{"account_id", rec::str(account)}, {"post", post}});
}

void SocialContent::ensure_post_publish_state(const QString& post_id, const QString& account_id) {
    const json::object context = find_post_context(post_id, account_id);
    if (context.empty()) return;
    stamp_post_published(rec::object(context, "post"), rec::text(context, "account_id"));
}

void SocialContent::apply_post_like_effects(const QString& account_id, const json::object& post) {
    const QString id = post_id_of(post);
    if (post.empty() || id.isEmpty()) return;
    const QString guard = prefixed(POST_LIKE_DONE, id);
    if (exactly_true(guard)) return;
    const json::value* effects = rec::find(post, "effects_on_like");
    if (!effects || !effects->is_array() || effects->get_array().empty()) return;
    set_variable(guard, true);
    apply_effects(*effects, json::object{{"account_id", rec::str(account_id.trimmed())},
                                         {"post_id", rec::str(id)},
                                         {"post", post},
                                         {"source", "like"}});
}

void SocialContent::apply_story_publish_effects(const QString& account_id, const json::object& story) {
    const QString id = post_id_of(story);
    const QString account = account_id.trimmed();
    if (story.empty() || account.isEmpty() || id.isEmpty()) return;
    const QString guard = prefixed(STORY_PUBLISH_DONE, id);
    if (exactly_true(guard)) return;
    if (!has_stamp(prefixed(STORY_CLOCK, id))) stamp(prefixed(STORY_CLOCK, id), prefixed(STORY_DAY, id));
    set_variable(guard, true);
    const json::value* effects = rec::find(story, "effects_on_publish");
    if (effects && effects->is_array() && !effects->get_array().empty())
        apply_effects(*effects, json::object{{"account_id", rec::str(account)},
                                             {"post_id", ""},
                                             {"post", json::object()},
                                             {"source", "story_publish"}});
}

// ---------------------------------------------------------------- effects and overrides

QString SocialContent::override_key(const QString& account_id, const QString& field) {
    return QLatin1String(OVERRIDE) + account_id + QChar(u':') + field;
}

void SocialContent::apply_effects(const json::value& effects, const json::object& context) {
    if (!effects.is_array()) return;
    // A copy: an effect may reload the content that holds this list.
    const json::array list = effects.get_array();
    const QString context_account = rec::text(context, "account_id");
    for (const json::value& v : list) {
        if (!v.is_object()) continue;
        const json::object& effect = v.get_object();
        const QString action = rec::text(effect, "action");
        QString account = rec::text(effect, "account_id");
        if (account.isEmpty()) account = context_account;
        if (DialogueEffects::apply_state_effect(effect)) continue;
        if (action == QLatin1String("trigger_event")) {
            json::object single{{"action", "trigger_event"},
                                {"event", rec::str(rec::text(effect, "event"))},
                                {"target", rec::str(rec::text(effect, "target"))},
                                {"interrupt", rec::flag(effect, "interrupt")}};
            if (const json::value* value = rec::find(effect, "value")) single["value"] = *value;
            if (DialogueManager* dm = StoryContext::dialogue_manager()) dm->_apply_effects(json::array{single});
            else apply_event_without_runner(single);
        } else if (account.isEmpty()) {
            continue;
        } else if (action == QLatin1String("set_social_display_name") || action == QLatin1String("set_social_bio")) {
            const json::value* value = rec::find(effect, "value");
            const QString field = action == QLatin1String("set_social_bio") ? QStringLiteral("bio") : QStringLiteral("display_name");
            set_variable(override_key(account, field), text_value(value ? rec::text_of(*value) : QString()));
        } else if (action == QLatin1String("set_social_avatar")) {
            QString ref = rec::text(effect, "media_path");
            if (ref.isEmpty()) {
                const json::value* value = rec::find(effect, "value");
                ref = value ? rec::text_of(*value).trimmed() : QString();
            }
            set_variable(override_key(account, QStringLiteral("social_avatar")), text_value(ref));
            if (ref.startsWith(QLatin1String(AssetContent::ASSET_PREFIX)))
                GalleryContent::mark_collected(AssetContent::asset_id_from_ref(ref), QStringLiteral("zizodu"), account);
        } else if (action == QLatin1String("adjust_social_followers")) {
            const QString key = override_key(account, QStringLiteral("follower_delta"));
            set_variable(key, saturated_sum(rec::to_integer(variable(key)), rec::integer(effect, "delta", 0)));
        }
    }
}

json::object SocialContent::apply_account_overrides(const QString& account_id, const json::object& account) {
    const QString id = account_id.trimmed();
    if (account.empty() || id.isEmpty()) return account;
    json::object out = account;
    for (const char* field : {"display_name", "bio", "social_avatar"}) {
        const QString value = rec::text_of(variable(override_key(id, QLatin1String(field)))).trimmed();
        if (!value.isEmpty()) out[field] = rec::str(value);
    }
    const qint64 delta = rec::to_integer(variable(override_key(id, QStringLiteral("follower_delta"))));
    if (delta != 0) out["follower_count"] = saturated_sum(rec::integer(account, "follower_count", 0), delta);
    return out;
}

// ---------------------------------------------------------------- replies

QString SocialContent::player_replied_key(const QString& post_id) { return prefixed(REPLIED, post_id.trimmed()); }

bool SocialContent::is_player_replied(const QString& post_id) {
    return !post_id.trimmed().isEmpty() && exactly_true(player_replied_key(post_id));
}

void SocialContent::mark_player_replied(const QString& post_id) {
    if (post_id.trimmed().isEmpty()) return;
    set_variable(player_replied_key(post_id), true);
}

json::array SocialContent::valid_player_replies(const json::object& post) {
    const QString id = post_id_of(post);
    if (!id.isEmpty() && is_player_replied(id)) return {};
    json::array out;
    for (const json::value& v : rec::array(post, "player_replies")) {
        if (!v.is_object()) continue;
        const QString condition = rec::text(v.get_object(), "condition");
        if (condition.isEmpty() || condition_holds(condition)) out.push_back(v);
    }
    return out;
}

void SocialContent::on_player_reply_chosen(const QString& post_id, const json::object& option) {
    const QString id = post_id.trimmed();
    if (id.isEmpty() || is_player_replied(id)) return;
    // Marked first: the reply's effects may rebuild the screen that offers it.
    mark_player_replied(id);
    const json::value* effects = rec::find(option, "effects");
    if (effects && effects->is_array() && !effects->get_array().empty()) {
        if (DialogueManager* dm = StoryContext::dialogue_manager()) dm->apply_effects(*effects);
    }
}

bool SocialContent::has_weighty_reply(const json::object& post) { return rec::flag(post, "weighty_reply"); }

bool SocialContent::interactive_indicator_enabled() {
    const json::value v = variable(QLatin1String(INTERACTIVE_SETTING));
    return v.is_null() || (v.is_bool() && v.get_bool());
}

qint64 SocialContent::count_of(const json::object& record, std::string_view key) { return rec::integer(record, key, 0); }

QString SocialContent::format_count(qint64 count) {
    const bool negative = count < 0;
    // The magnitude as digits; the lowest value has no positive counterpart in qint64.
    QString digits = QString::number(negative ? quint64(0) - quint64(count) : quint64(count));
    if ((negative ? digits.size() + 1 : digits.size()) <= 3) return negative ? QStringLiteral("-") + digits : digits;
    const I18n* i18n = StoryContext::i18n();
    const QChar separator = (i18n && i18n->current_language() == QLatin1String("en")) ? u',' : u'.';
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, separator);
    return negative ? QStringLiteral("-") + digits : digits;
}

// ---------------------------------------------------------------- time labels

const QStringList& SocialContent::fixed_units() {
    static const QStringList units = {QStringLiteral("moments"), QStringLiteral("minute"), QStringLiteral("hour"),
                                      QStringLiteral("day"),     QStringLiteral("week"),   QStringLiteral("month"),
                                      QStringLiteral("year")};
    return units;
}

QString SocialContent::comment_key(const QString& post_id, int comment_index, const json::object& comment) {
    const QString id = post_id_of(comment);
    if (!id.isEmpty()) return post_id.trimmed() + QChar(u':') + id;
    return post_id.trimmed() + QChar(u'#') + QString::number(comment_index);
}

QString SocialContent::post_time_label(const QString& post_id, const json::object& post) {
    return narrative_time_label(post_id.trimmed(), post, QLatin1String(POST_CLOCK), QLatin1String(POST_DAY));
}

QString SocialContent::comment_time_label(const QString& post_id, int comment_index, const json::object& comment) {
    return narrative_time_label(comment_key(post_id, comment_index, comment), comment, QLatin1String(COMMENT_CLOCK),
                                QLatin1String(COMMENT_DAY));
}

QString SocialContent::story_time_label(const QString& story_id, const json::object& story) {
    return narrative_time_label(story_id.trimmed(), story, QLatin1String(STORY_CLOCK), QLatin1String(STORY_DAY));
}

namespace {

QString own_timestamp(const json::object& entity) {
    const json::value* v = rec::find(entity, "timestamp");
    return v ? rec::text_of(*v) : QString();
}

QString translated(const QString& key, const QString& fallback = {}) {
    const I18n* i18n = StoryContext::i18n();
    return i18n ? i18n->t(key, fallback) : (fallback.isEmpty() ? key : fallback);
}

QString trf(const QString& key, const QString& count, const QString& fallback = {}) {
    const I18n* i18n = StoryContext::i18n();
    if (i18n) return i18n->tf(key, {{QStringLiteral("count"), count}}, fallback);
    return QString(fallback.isEmpty() ? key : fallback).replace(QStringLiteral("{count}"), count);
}

}  // namespace

QString SocialContent::narrative_time_label(const QString& entity_key, const json::object& entity,
                                            const QString& clock_prefix, const QString& day_prefix) {
    if (rec::text(entity, "timestamp_mode").toLower() == QLatin1String("fixed")) return fixed_time_label(entity);
    GameState* gs = StoryContext::game_state();
    if (!gs || entity_key.isEmpty()) return own_timestamp(entity);
    const QString clock = rec::text_of(gs->get_variable(clock_prefix + entity_key)).trimmed();
    if (clock.isEmpty()) return own_timestamp(entity);
    const qint64 day = rec::to_integer(gs->get_variable(day_prefix + entity_key), -1);
    if (day < 0) return clock;
    const qint64 diff = qint64(gs->get_narrative_day()) - day;
    if (diff <= 0) return clock;
    if (diff == 1) return translated(QStringLiteral("zizodu.time_yesterday"));
    if (diff < 7) return trf(QStringLiteral("zizodu.time_days_ago"), QString::number(diff));
    if (diff < 30) return trf(QStringLiteral("zizodu.time_weeks_ago"), QString::number(std::max<qint64>(1, diff / 7)));
    return translated(QStringLiteral("zizodu.time_months_ago"));
}

QString SocialContent::fixed_time_label(const json::object& entity) {
    const QString unit = rec::text(entity, "timestamp_unit").toLower();
    const QString own = own_timestamp(entity);
    if (!fixed_units().contains(unit)) return own;
    if (unit == QLatin1String("moments")) return translated(QStringLiteral("time.ago_moments"), own);
    const json::value* raw = rec::find(entity, "timestamp_value");
    const qint64 value = std::max<qint64>(1, raw ? rec::to_integer(*raw, 1) : 1);
    const QString key = QStringLiteral("time.%1_%2").arg(unit, value == 1 ? QStringLiteral("one") : QStringLiteral("n"));
    const QString fallback = own.trimmed().isEmpty() ? QStringLiteral("time.") + unit : own;
    return trf(key, QString::number(value), fallback);
}
