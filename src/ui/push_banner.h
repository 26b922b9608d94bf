#pragma once

#include "platform/json_record.h"

#include <QPixmap>
#include <QPointer>
#include <QPushButton>

class QLabel;
class CoverPicture;
class Tween;

// One in-game notification announced at the top of the phone: the app's name, the title, up
// to two lines of the body and a picture (the sender's avatar for chats, else the app's
// icon). It slides in with a short sound, stays 4.5 s (again from the start whenever it is
// refreshed), and leaves by itself or when its host makes it leave. The whole banner is one
// press target: every control inside lets the pointer through to it.
//
// The host (the phone shell) builds it with setup, adds it to its banner layer, calls
// play_entrance, offers later records of the same grouping to update_content, and calls
// play_exit when the banner is pressed. At the end of its exit the banner emits
// banner_finished once and frees itself.
class PushBanner : public QPushButton {
    Q_OBJECT
public:
    static constexpr int AUTO_DISMISS_MS = 4500;
    static constexpr int ICON_SIZE = 36;
    static constexpr int SIDE_MARGIN = 12;
    static constexpr int HEIGHT = 72;
    static constexpr int MIN_HEIGHT = 64;
    static constexpr int ENTRANCE_MS = 220;
    static constexpr int ENTRANCE_RISE = 16;
    static constexpr int EXIT_FADE_MS = 150;
    static constexpr int EXIT_RISE_MS = 150;
    static constexpr int EXIT_RISE = 8;
    static constexpr int BODY_MAX_LINES = 2;

    explicit PushBanner(QWidget* parent = nullptr);
    ~PushBanner() override;

    // Stores the record and builds the banner at the given distance from the top.
    void setup(const json::object& record, int top_offset);
    // Entrance, the notification pop and the auto-dismiss timer.
    void play_entrance();
    // Shows a newer record (title and body; the app name and picture stay) and starts the
    // 4.5 s again. False, changing nothing, once the exit has begun.
    bool update_content(const json::object& record);
    // Starts the exit; a second call changes nothing.
    void play_exit();

    const json::object& notification_data() const { return _record; }
    bool is_exiting() const { return _exiting; }
    bool is_finished() const { return _finished; }
    int top_offset() const { return _top_offset; }

    // The app-name translation key of an app id.
    static QString app_name_key(const QString& app_id);
    // The picture of a record: the character's avatar for a chat, else the app's icon; null
    // when none loads.
    static QPixmap picture_for(const json::object& record);

    QLabel* app_label() const { return _app_label; }
    QLabel* title_label() const { return _title_label; }
    CoverPicture* picture() const { return _picture; }
    // The body as it stands before eliding: its first two lines.
    QString body_text() const { return _body_text; }

signals:
    void banner_finished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void set_texts(const json::object& record);
    void elide_body();
    void start_timer();
    void finish();
    void stop_animation();

    json::object _record;
    int _top_offset = 0;
    bool _exiting = false;
    bool _finished = false;
    quint64 _timer_generation = 0;
    QWidget* _panel = nullptr;
    QLabel* _app_label = nullptr;
    QLabel* _title_label = nullptr;
    QLabel* _body_label = nullptr;
    CoverPicture* _picture = nullptr;
    QString _body_text;
    // The entrance, then the exit.
    Tween* _tween = nullptr;
};
