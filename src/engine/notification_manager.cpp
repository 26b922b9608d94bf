/*
 * Keeps the list of shown notifications and a second list of scheduled ones, both as JSON records
 * with the same fields, numbered from one shared counter. Dialogue events, content notices and due
 * scheduled records all go through add_notification(), which refreshes the record for the same app
 * and item or appends a new one with a signal and a sound. Records that carry their source are
 * rewritten when the language changes. Both lists and the counter are saved and loaded together in
 * one file per protagonist. The runner's events and language changes arrive only once start() has
 * connected them.
 */
#include "engine/notification_manager.h"

#include "content/spy_content.h"
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/game_time.h"
#include "core/i18n.h"
#include "core/protagonist_data.h"
#include "core/story_rules.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "engine/sound_manager.h"
#include "platform/atomic_file.h"
#include "platform/file_text_util.h"
#include "platform/safe_path.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtDebug>

#include <algorithm>

namespace {

const QString MESSAGING = QStringLiteral("messaging");
const QString EMAIL = QStringLiteral("email");
const QString ZIZODU = QStringLiteral("zizodu");
const QString FORUMS = QStringLiteral("forums");

json::string js(const QString& s) { return json::string(rec::str(s)); }

QString current_protagonist() {
    GameState* gs = Engine::game_state();
    return gs ? gs->current_protagonist_id : QString();
}

// The number after a record id's prefix ("notif_12" -> 12); -1 when there is none.
qint64 id_number(const json::object& record) {
    // At most 18 digits are accepted, so the number fits a qint64 and the conversion cannot
    // overflow. An id such as "notif_" or one with 19 digits does not match and gives -1.
    static const QRegularExpression pattern(QStringLiteral("^(?:notif|sched)_(\\d{1,18})$"));
    const auto m = pattern.match(rec::text(record, "id"));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// The records of a loaded list; entries that are not records are dropped.
QList<json::object> records_of(const json::object& file, std::string_view key) {
    QList<json::object> out;
    for (const auto& v : rec::array(file, key)) {
        if (v.is_object()) out << v.get_object();
    }
    return out;
}

json::array to_json(const QList<json::object>& list) {
    json::array out;
    out.reserve(size_t(list.size()));
    for (const auto& r : list) out.emplace_back(r);
    return out;
}

}  // namespace

NotificationManager::NotificationManager(QObject* parent) : QObject(parent) {}

// The managers must already exist here, since one that is absent is skipped without a later
// attempt. Each call connects again, so a second start() would make every event arrive twice.
void NotificationManager::start() {
    if (DialogueManager* dm = Engine::dialogue_manager()) {
        connect(dm, &DialogueManager::message_shown, this, &NotificationManager::_on_message_shown);
        connect(dm, &DialogueManager::missed_call_shown, this, &NotificationManager::_on_missed_call_shown);
    }
    if (I18n* i18n = Engine::i18n()) connect(i18n, &I18n::language_changed, this, &NotificationManager::_on_language_changed);
}

// ---------------------------------------------------------------- adding

QString NotificationManager::_now() {
    GameState* gs = Engine::game_state();
    return gs ? gs->current_game_time : QString();
}

// Builds a record for either list; only the prefix tells them apart. Because the counter is
// shared, a scheduled record numbered 7 is "sched_7" and a shown record made after it takes its
// number from the advanced counter, not from a count of its own.
json::object NotificationManager::_new_record(const char* id_prefix, const QString& app_id, const QString& item_id,
                                              const QString& second_id, const QString& title, const QString& body) {
    _id_counter = rec::next_counter(_id_counter);
    json::object r;
    r["id"] = js(QLatin1String(id_prefix) + QString::number(_id_counter));
    r["app_id"] = js(app_id);
    r["dialogue_id"] = js(item_id);
    r["character_id"] = js(second_id);
    r["title"] = js(title);
    r["body"] = js(body);
    r["timestamp"] = js(_now());
    return r;
}

void NotificationManager::_refresh(json::object& record, const QString& second_id, const QString& title,
                                   const QString& body) {
    record["character_id"] = js(second_id);
    record["title"] = js(title);
    record["body"] = js(body);
}

// Gives the index of the first record with the same app and item, or -1. Both must match, so a
// mail and a post with equal ids stay separate. An empty item id finds nothing, which means
// notifications without an id are each added as a new record.
int NotificationManager::_find(const QString& app_id, const QString& item_id) const {
    if (item_id.isEmpty()) return -1;
    for (int i = 0; i < _notifications.size(); ++i) {
        const json::object& r = _notifications[i];
        const json::value* item = rec::find(r, "dialogue_id");
        if (rec::text(r, "app_id") == app_id && item && rec::text_of(*item) == item_id) return i;
    }
    return -1;
}

void NotificationManager::add_notification(const QString& app_id, const QString& item_id, const QString& second_id,
                                           const QString& title, const QString& body) {
    // The record keeps the trimmed id it is found by, so a repeat refreshes it.
    const QString item = item_id.trimmed();
    const int found = _find(app_id, item);
    // A repeat keeps its record id and its place in the list and takes the new texts and time. It
    // returns before the signal and the sound, so ten messages in one unseen chat make one record
    // and ring once.
    if (found >= 0) {
        json::object& r = _notifications[found];
        _refresh(r, second_id, title, body);
        r["timestamp"] = js(_now());
        return;
    }
    // The record joins the list before the signal goes out, so a listener that reads the manager
    // already finds it there.
    const json::object r = _new_record(NOTIF_ID_PREFIX, app_id, item, second_id, title, body);
    _notifications << r;
    emit notification_added(r);
    if (SoundManager* sound = Engine::sound_manager()) sound->play_notification(app_id);
}

void NotificationManager::add_email_notification(const QString& mail_id, const QString& title, const QString& body,
                                                 const QString& sender_id) {
    add_notification(EMAIL, mail_id, sender_id, title, body);
}

// Without I18n the bare key serves as the title.
QString NotificationManager::_zizodu_title(const QString& account_name) {
    I18n* i18n = Engine::i18n();
    const QString key = QStringLiteral("zizodu.notif_new_post");
    return i18n ? i18n->tf(key, {{QStringLiteral("name"), account_name}}) : key;
}

QString NotificationManager::_forums_title(const QString& board, const QString& author) {
    I18n* i18n = Engine::i18n();
    const QString key = QStringLiteral("forums.notif_new_post");
    return i18n ? i18n->tf(key, {{QStringLiteral("board"), board}, {QStringLiteral("author"), author}}) : key;
}

void NotificationManager::add_zizodu_notification(const QString& post_id, const QString& account_id,
                                                  const QString& account_name, const QString& body) {
    add_notification(ZIZODU, post_id, account_id, _zizodu_title(account_name), body);
    // The record is searched again because add_notification() may have refreshed an older one
    // instead of appending. The id is trimmed as it was there. With an empty id nothing is found
    // and no source is stored, so a change of language leaves that title as it is.
    const int at = _find(ZIZODU, post_id.trimmed());
    // The raw account name is kept beside the finished title, because the title in a new language
    // is built from the name and not from the old title. It is set after notification_added, so
    // the record passed to listeners of that signal does not carry it.
    if (at >= 0) _notifications[at]["_source_title"] = js(account_name);
}

void NotificationManager::add_zivedi_notification(const QString& thread_id, const QString& board_id,
                                                  const QString& author, const QString& board_name,
                                                  const QString& body) {
    add_notification(FORUMS, thread_id, board_id, _forums_title(board_name, author), body);
    const int at = _find(FORUMS, thread_id.trimmed());
    if (at >= 0) {
        // Board and author are kept untranslated for _forums_title(). The type must equal the
        // FORUMS id, which _on_language_changed() checks before it uses the two names.
        _notifications[at]["_source"] =
            json::object{{"board", js(board_name)}, {"author", js(author)}, {"type", "forums"}};
    }
}

// ---------------------------------------------------------------- the runner's events

QString NotificationManager::_display_name_of(const QString& character_id) {
    ContentLoader* loader = Engine::content_loader();
    const json::object character = loader ? loader->load_character(character_id, current_protagonist()) : json::object();
    const QString name = rec::text(character, "display_name");
    return name.isEmpty() ? character_id : name;
}

void NotificationManager::_on_message_shown(const QString& dialogue_id, const QString& node_id, const QString& sender,
                                            const QString& text, const QString& media_path, double delay, bool typing,
                                            int group_index) {
    Q_UNUSED(node_id);
    Q_UNUSED(media_path);
    Q_UNUSED(delay);
    Q_UNUSED(typing);
    Q_UNUSED(group_index);
    // The player's own lines and dialogues with a storage id raise no notification.
    if (sender == QLatin1String("player") || SpyContent::is_storage_id(dialogue_id)) return;
    // This test comes before the character file is loaded, so a message in a chat the player is
    // watching costs no lookup.
    if (MessagingFocus::is_viewing_dialogue(dialogue_id)) return;
    add_notification(MESSAGING, dialogue_id, sender, _display_name_of(sender), text);
    // The node it shows, so that a change of language gives the body in the new one.
    const int at = _find(MESSAGING, dialogue_id.trimmed());
    if (at >= 0 && !node_id.isEmpty()) {
        // Only the place of the text is stored, not the text itself: the node id and the index of
        // the message within it, which _message_text() reads back.
        _notifications[at]["_source"] =
            json::object{{"type", "message"}, {"node", js(node_id)}, {"group", group_index}};
    }
}

// Finds the text of a stored message again by loading the dialogue anew. Without a loader it
// returns an empty string, which the caller takes as a reason to keep the old body.
QString NotificationManager::_message_text(const QString& dialogue_id, const json::object& source) {
    ContentLoader* loader = Engine::content_loader();
    if (!loader) return {};
    const json::object data = loader->load_dialogue(dialogue_id, current_protagonist());
    const json::object& node = rec::object(rec::object(data, "nodes"), rec::str(rec::text(source, "node")));
    // A source without a group reads as -1 and uses the node's own text. In a node with three
    // messages, group 2 gives the third one, while group 3 is out of range and falls back to the
    // node's text.
    const qint64 group = rec::integer(source, "group", -1);
    const json::array& messages = rec::array(node, "messages");
    if (group >= 0 && group < qint64(messages.size()) && messages[group].is_object()) {
        return rec::text(messages[group].get_object(), "text");
    }
    return rec::text(node, "text");
}

void NotificationManager::_on_missed_call_shown(const QString& dialogue_id, const QString& node_id,
                                                const json::object& node_data) {
    Q_UNUSED(node_id);
    // A node without the flag does notify; content has to set it to false to keep the call silent.
    if (!rec::flag(node_data, "notification", true)) return;
    // A call without a direction counts as incoming, and only "out" is left out.
    if (rec::text(node_data, "direction", QStringLiteral("in")) == QLatin1String("out")) return;
    if (SpyContent::is_storage_id(dialogue_id) || MessagingFocus::is_viewing_dialogue(dialogue_id)) return;
    DialogueManager* dm = Engine::dialogue_manager();
    // While dialogue is being skipped, missed calls add nothing to the list.
    if (dm && dm->skip_mode) return;
    const QString sender = rec::text(node_data, "sender");
    if (sender.isEmpty() || sender == QLatin1String("player")) return;

    const QString name = _display_name_of(sender);
    I18n* i18n = Engine::i18n();
    QString body = i18n ? i18n->tf(QStringLiteral("missed_call.notif_body"), {{QStringLiteral("name"), name}}, name) : name;
    // A count below 1 is raised to 1, and the suffix appears only above 1: a count of 3 ends the
    // body with " (3)", while 1, 0 or -2 add nothing.
    const qint64 count = std::max<qint64>(1, rec::integer(node_data, "count", 1));
    if (count > 1) body += QStringLiteral(" (%1)").arg(count);
    const QString title = i18n ? i18n->t(QStringLiteral("missed_call.notif_title"), QStringLiteral("Llamada perdida"))
                               : QStringLiteral("Llamada perdida");
    add_notification(MESSAGING, dialogue_id, sender, title, body);
}

// Rewrites in place the records that stored what their text was made from; the others keep the
// language they were added in. However many records change, listeners get a single
// notifications_updated, and none when every text stays the same.
void NotificationManager::_on_language_changed() {
    bool changed = false;
    for (json::object& r : _notifications) {
        const QString app = rec::text(r, "app_id");
        QString title;
        if (app == ZIZODU) {
            const QString source = rec::text(r, "_source_title");
            // A record without the raw name cannot be translated, so it keeps its title.
            if (source.isEmpty()) continue;
            title = _zizodu_title(source);
        } else if (app == FORUMS) {
            const json::value* source = rec::find(r, "_source");
            if (!source || !source->is_object() || rec::text(source->get_object(), "type") != FORUMS) continue;
            title = _forums_title(rec::text(source->get_object(), "board"), rec::text(source->get_object(), "author"));
        } else if (app == MESSAGING) {
            // A chat message shows the text of its node in the new language.
            const json::value* source = rec::find(r, "_source");
            if (!source || !source->is_object() || rec::text(source->get_object(), "type") != QLatin1String("message")) {
                continue;
            }
            const QString body = _message_text(rec::text(r, "dialogue_id"), source->get_object());
            // An empty result means the text could not be found again; the old body is better than
            // a blank one. An equal body is skipped so that it does not count as a change.
            if (body.isEmpty() || body == rec::text(r, "body")) continue;
            r["body"] = js(body);
            changed = true;
            continue;
        } else {
            continue;
        }
        // The comparison has to come before the assignment below, which overwrites the old title.
        if (title != title_or_empty(r)) changed = true;
        r["title"] = js(title);
    }
    if (changed) emit notifications_updated();
}

// ---------------------------------------------------------------- clearing

template <class Pred>
void NotificationManager::_remove_where(Pred pred) {
    // The ids are collected first and announced only after the list has been replaced. A listener
    // that reads the manager on the first signal therefore sees the final list, and one that
    // changes it does not disturb a running loop. Scheduled records are not touched.
    QStringList removed;
    QList<json::object> kept;
    for (const auto& r : std::as_const(_notifications)) {
        if (pred(r)) {
            removed << rec::text(r, "id");
        } else {
            kept << r;
        }
    }
    if (removed.isEmpty()) return;
    _notifications = kept;
    for (const auto& id : removed) emit notification_dismissed(id);
}

// Removes the record before the signal. An unknown id changes nothing and sends no signal.
void NotificationManager::dismiss_notification(const QString& notification_id) {
    for (int i = 0; i < _notifications.size(); ++i) {
        if (rec::text(_notifications[i], "id") == notification_id) {
            _notifications.removeAt(i);
            emit notification_dismissed(notification_id);
            return;
        }
    }
}

void NotificationManager::clear_for_app(const QString& app_id) {
    _remove_where([&](const json::object& r) { return rec::text(r, "app_id") == app_id; });
}

// The app is not compared, so a record of any app with this item id goes; clear_for_email() relies
// on that. Stored ids are trimmed but this argument is not, so callers pass it without surrounding
// spaces.
void NotificationManager::clear_for_dialogue(const QString& item_id) {
    _remove_where([&](const json::object& r) {
        const json::value* item = rec::find(r, "dialogue_id");
        return item && rec::text_of(*item) == item_id;
    });
}

void NotificationManager::clear_for_email(const QString& mail_id) { clear_for_dialogue(mail_id); }

// Also drops what was still scheduled. Listeners get one notifications_cleared instead of a
// dismissal per record, and the id counter goes on from where it was.
void NotificationManager::clear_all() {
    _notifications.clear();
    _scheduled.clear();
    emit notifications_cleared();
}

// ---------------------------------------------------------------- reading

int NotificationManager::get_count_for_app(const QString& app_id) const {
    return int(std::count_if(_notifications.cbegin(), _notifications.cend(),
                             [&](const json::object& r) { return rec::text(r, "app_id") == app_id; }));
}

QString NotificationManager::title_or_empty(const json::object& record) {
    const json::value* v = rec::find(record, "title");
    return v ? rec::text_of(*v) : QString();
}

// Builds the groups in one pass, in the order in which their first records appear. The hash maps
// each group key to an index in the result.
QList<NotificationGroup> NotificationManager::get_grouped_notifications() const {
    QList<NotificationGroup> groups;
    QHash<QString, int> index_of;
    ContentLoader* loader = Engine::content_loader();
    const QString pov = current_protagonist();
    for (const auto& r : _notifications) {
        const QString app = rec::text(r, "app_id");
        const QString character = rec::text(r, "character_id");
        const bool by_character = app == MESSAGING && !character.isEmpty();
        // Messages are grouped per sender and everything else per app: two messages from "ana"
        // share "messaging:ana", while all mails share "email". A message without a character
        // falls into the plain "messaging" group.
        const QString key = by_character ? app + QChar(u':') + character : app;
        auto it = index_of.constFind(key);
        if (it == index_of.cend()) {
            NotificationGroup g;
            g.app_id = app;
            g.character_id = character;
            // The title of the group's first record is the name to fall back on; a messaging group
            // replaces it below when the character file has a display name.
            g.display_name = title_or_empty(r);
            if (by_character) {
                const json::object file = loader ? loader->load_character(character, pov) : json::object();
                const QString name = rec::text(file, "display_name");
                if (!name.isEmpty()) g.display_name = name;
                g.avatar_path = rec::text(file, "avatar");
            }
            g.latest_notif = r;
            // The size before the append is the index the new group is about to get. An index
            // stays valid when the list grows, which a pointer to the group might not.
            it = index_of.insert(key, int(groups.size()));
            groups << g;
        }
        NotificationGroup& g = groups[*it];
        ++g.count;
        g.notifications << r;
        // Minutes of the day; an unreadable time (-1) is earlier than every readable one.
        if (StoryRules::stamp_minutes(rec::text(r, "timestamp")) >
            StoryRules::stamp_minutes(rec::text(g.latest_notif, "timestamp"))) {
            g.latest_notif = r;
        }
    }
    return groups;
}

// ---------------------------------------------------------------- the per-protagonist file

QString NotificationManager::file_path(const QString& protagonist_id) {
    Engine* engine = Engine::instance();
    if (!engine) return {};
    // One file name segment: no folder may be reached through the id.
    if (protagonist_id.isEmpty() || protagonist_id.contains(QChar(u'/')) || !SafePath::is_safe_id(protagonist_id)) {
        return {};
    }
    return SafePath::join(engine->config().user_root,
                          QLatin1String(FILE_PREFIX) + protagonist_id + QStringLiteral(".json"));
}

bool NotificationManager::save_notifications(const QString& protagonist_id) {
    const QString path = file_path(protagonist_id);
    if (path.isEmpty()) {
        qWarning("NotificationManager: refused protagonist id for the notifications file: %s",
                 qUtf8Printable(protagonist_id));
        return false;
    }
    json::object file;
    file["notifications"] = to_json(_notifications);
    file["scheduled"] = to_json(_scheduled);
    file["id_counter"] = _id_counter;
    GameState* state = Engine::game_state();
    // The serial is written only when it is not 0. Loading reads a missing key as 0, so a file
    // without it belongs to a story that was never reset.
    if (const qint64 serial = state ? state->reset_serial(protagonist_id) : 0) file[ProtagonistData::RESET_SERIAL] = serial;
    std::string text = rec::write(file);
    // Every autosave asks for the file, mostly with nothing changed since the last write:
    // the same text is not written (and synced to disk) again while the file is there.
    if (path == _written_path && text == _written_text && QFileInfo::exists(path)) return true;
    QString error;
    if (!AtomicFile::write(path, QByteArray(text.data(), qsizetype(text.size())), &error)) {
        qWarning("NotificationManager: cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(error));
        // Forgetting the path makes the next save try again, even if its text equals the last one
        // that was written successfully.
        _written_path.clear();
        return false;
    }
    _written_path = path;
    _written_text = std::move(text);
    return true;
}

// Every check comes before the first assignment, so a false return leaves both lists and the
// counter as they were.
bool NotificationManager::load_notifications(const QString& protagonist_id) {
    const QString path = file_path(protagonist_id);
    if (path.isEmpty()) {
        qWarning("NotificationManager: refused protagonist id for the notifications file: %s",
                 qUtf8Printable(protagonist_id));
        return false;
    }
    if (!QFileInfo::exists(path)) return false;
    const QByteArray bytes = FileTextUtil::read_bytes(path, false);
    if (bytes.isEmpty()) return false;
    std::string error;
    const json::value top = rec::parse(std::string_view(bytes.constData(), size_t(bytes.size())), &error);
    if (!top.is_object()) return false;
    const json::object& file = top.get_object();
    // Written before the story's last reset (a stop between the reset's slot and this file).
    GameState* state = Engine::game_state();
    const qint64 serial = state ? state->reset_serial(protagonist_id) : 0;
    // With a serial of 1 after a reset, a file that holds no serial reads as 0 and is dropped; a
    // file saved since then holds 1 and is accepted.
    if (rec::integer(file, ProtagonistData::RESET_SERIAL, 0) != serial) {
        qWarning("NotificationManager: notifications from before the story was reset are dropped: %s", qUtf8Printable(path));
        return false;
    }
    _notifications = records_of(file, "notifications");
    _scheduled = records_of(file, "scheduled");
    // The counter never falls back under an id already given out.
    qint64 counter = std::max<qint64>(0, rec::integer(file, "id_counter", 0));
    // Both lists count because they share the counter. With a stored counter of 5 and the records
    // "notif_12" and "sched_9", numbering resumes from 12, so new ids do not collide with the
    // loaded ones.
    for (const auto* list : {&_notifications, &_scheduled}) {
        for (const auto& r : *list) counter = std::max(counter, id_number(r));
    }
    _id_counter = counter;
    return true;
}

// ---------------------------------------------------------------- scheduling

void NotificationManager::schedule_notification(const QString& app_id, const QString& item_id,
                                                const QString& second_id, const QString& title, const QString& body,
                                                const QString& game_time) {
    const QString item = item_id.trimmed();
    for (json::object& r : _scheduled) {
        const json::value* stored = rec::find(r, "dialogue_id");
        // Scheduling the same app and item again replaces the texts and the time of the waiting
        // record, so one item does not fire twice.
        if (rec::text(r, "app_id") == app_id && (stored ? rec::text_of(*stored) : QString()) == item) {
            _refresh(r, second_id, title, body);
            r["scheduled_time"] = js(game_time);
            return;
        }
    }
    json::object r = _new_record(SCHEDULED_ID_PREFIX, app_id, item, second_id, title, body);
    r["scheduled_time"] = js(game_time);
    _scheduled << r;
}

// Times are compared as text, so a record is due when its stored time reads exactly like the
// trimmed current time. An empty current time fires nothing.
void NotificationManager::tick_scheduled(const QString& current_time) {
    const QString now = current_time.trimmed();
    if (now.isEmpty()) return;
    QList<json::object> due;
    QList<json::object> waiting;
    for (const auto& r : std::as_const(_scheduled)) {
        const json::value* at = rec::find(r, "scheduled_time");
        ((at ? rec::text_of(*at) : QString()) == now ? due : waiting) << r;
    }
    if (due.isEmpty()) return;
    // The due records leave the schedule before any of them is announced, so a listener that
    // schedules something during the loop below adds to the new list and its record is not
    // overwritten.
    _scheduled = waiting;
    auto field = [](const json::object& r, std::string_view key) {
        const json::value* v = rec::find(r, key);
        return v ? rec::text_of(*v) : QString();
    };
    for (const auto& r : due) {
        // A due record is not moved over but added like any other notification: it gets a "notif"
        // id and the current game time, or refreshes the record already shown for its item.
        add_notification(field(r, "app_id"), field(r, "dialogue_id"), field(r, "character_id"), field(r, "title"),
                         field(r, "body"));
    }
}
