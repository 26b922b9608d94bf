#pragma once

#include "platform/json_record.h"

#include <QList>
#include <QObject>
#include <QString>

#include <string>

// One lock-screen group: the messaging notifications of one character, or every
// notification of one other app.
struct NotificationGroup {
    QString app_id;
    // The messaging group's character; otherwise the second id of the group's first record.
    QString character_id;
    // The character's display name for messaging (else the first title); otherwise the first title.
    QString display_name;
    // The character's avatar MediaRef for messaging; otherwise "".
    QString avatar_path;
    int count = 0;
    // The record with the latest clock time (the first of equal times).
    json::object latest_notif;
    // The group's records in order of addition.
    QList<json::object> notifications;
};

// Keeps the notifications of the current protagonist: the messages, missed calls, mails,
// posts and forum threads that arrived while the player was not looking at them. One record
// exists per app and item; a second notification for the same item only refreshes the
// first, silently. The lists are saved per protagonist in saves/notif_<protagonist>.json
// under the per-user folder; GameState writes them with every autosave and reads them when
// a protagonist becomes current.
//
// A record holds, in this order: id ("notif_" + counter), app_id, dialogue_id (the item id),
// character_id (the second id), title, body, timestamp (the game clock), and for zizodu
// records _source_title, for forums records _source {board, author, type}. A scheduled
// record has the id "sched_" + counter and one more field, scheduled_time.
class NotificationManager : public QObject {
    Q_OBJECT
public:
    static constexpr const char* NOTIF_ID_PREFIX = "notif_";
    static constexpr const char* SCHEDULED_ID_PREFIX = "sched_";
    static constexpr const char* FILE_PREFIX = "saves/notif_";

    explicit NotificationManager(QObject* parent = nullptr);
    // Subscribes to the dialogue runner's messages and missed calls and to language changes.
    void start();

    // ---- adding ----
    // Adds a record, or refreshes the record of the same app and (trimmed) item id: then only
    // its second id, title, body and time change, with no event and no sound.
    void add_notification(const QString& app_id, const QString& item_id, const QString& second_id,
                          const QString& title, const QString& body);
    void add_email_notification(const QString& mail_id, const QString& title, const QString& body,
                                const QString& sender_id = {});
    void add_zizodu_notification(const QString& post_id, const QString& account_id, const QString& account_name,
                                 const QString& body);
    void add_zivedi_notification(const QString& thread_id, const QString& board_id, const QString& author,
                                 const QString& board_name, const QString& body);

    // ---- clearing ----
    void dismiss_notification(const QString& notification_id);
    void clear_for_app(const QString& app_id);
    // Every record whose item id equals the given one, of any app.
    void clear_for_dialogue(const QString& item_id);
    void clear_for_email(const QString& mail_id);
    // Empties both lists; the id counter goes on.
    void clear_all();

    // ---- reading ----
    QList<json::object> get_notifications() const { return _notifications; }
    int get_count_for_app(const QString& app_id) const;
    int get_total_count() const { return int(_notifications.size()); }
    QList<NotificationGroup> get_grouped_notifications() const;
    static QString title_or_empty(const json::object& record);
    qint64 id_counter() const { return _id_counter; }

    // ---- the per-protagonist file ----
    // The file of a protagonist under the per-user folder; "" for an id that cannot name a file.
    static QString file_path(const QString& protagonist_id);
    // Writes both lists and the counter; false (with a warning) when the file cannot be written.
    bool save_notifications(const QString& protagonist_id);
    // Replaces the lists and the counter by the file's; a missing or unreadable file changes
    // nothing and gives false. No event.
    bool load_notifications(const QString& protagonist_id);

    // ---- scheduling ----
    void schedule_notification(const QString& app_id, const QString& item_id, const QString& second_id,
                               const QString& title, const QString& body, const QString& game_time);
    // Turns the scheduled records due at this clock text into notifications, in list order.
    void tick_scheduled(const QString& current_time);
    QList<json::object> get_pending_scheduled() const { return _scheduled; }


signals:
    void notification_added(const json::object& record);
    void notification_dismissed(const QString& notification_id);
    void notifications_cleared();
    void notifications_updated();

private:
    void _on_message_shown(const QString& dialogue_id, const QString& node_id, const QString& sender,
                           const QString& text, const QString& media_path, double delay, bool typing, int group_index);
    void _on_missed_call_shown(const QString& dialogue_id, const QString& node_id, const json::object& node_data);
    void _on_language_changed();

    // A record with the next id under the prefix, stamped with the clock.
    json::object _new_record(const char* id_prefix, const QString& app_id, const QString& item_id,
                             const QString& second_id, const QString& title, const QString& body);
    // What a repeat of the same item changes in its record.
    static void _refresh(json::object& record, const QString& second_id, const QString& title, const QString& body);
    // The index of the first record of the app whose item id equals item_id; -1 when none.
    int _find(const QString& app_id, const QString& item_id) const;
    // Removes the records matching pred and announces each removed id in order.
    template <class Pred>
    void _remove_where(Pred pred);
    static QString _now();
    static QString _display_name_of(const QString& character_id);
    // The text of the chat node (or group message) a message record was made from.
    static QString _message_text(const QString& dialogue_id, const json::object& source);
    static QString _zizodu_title(const QString& account_name);
    static QString _forums_title(const QString& board, const QString& author);

    QList<json::object> _notifications;
    QList<json::object> _scheduled;
    qint64 _id_counter = 0;
    // The file last written and its text.
    QString _written_path;
    std::string _written_text;
};
