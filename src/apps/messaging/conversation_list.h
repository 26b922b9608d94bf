#pragma once

#include "platform/json_record.h"

#include <QList>
#include <QString>
#include <QWidget>

class ConversationItem;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The current protagonist's conversations, one row per contact, most recently played first.
// Rebuilds are flagged (refresh) and done on the next frame in which the list is visible,
// so any number of flags in one frame give one rebuild and changes made during a chat are
// applied when the player comes back.
class ConversationList : public QWidget {
    Q_OBJECT
public:
    static constexpr int HEADER_HEIGHT = 56;

    explicit ConversationList(QWidget* parent = nullptr);

    // Flags the list for a rebuild on its next visible frame.
    void refresh();
    bool rebuild_pending() const { return _pending; }
    // Builds the rows now.
    void rebuild();
    int rebuild_count() const { return _rebuilds; }

    // The entries of the rows, in row order.
    QList<json::object> entries() const;
    QList<ConversationItem*> items() const;
    QPushButton* back_button() const { return _back; }
    QLabel* title_label() const { return _title; }

    // The list's rules, for the current protagonist.
    static json::object build_entry(const QString& dialogue_id, const json::object& data);
    static qint64 recency(const QString& dialogue_id);
    static QList<json::object> collect_entries();

signals:
    void conversation_selected(const QString& dialogue_id, const QString& character);
    void back_requested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void schedule();
    void refresh_title();

    QWidget* _header = nullptr;
    QPushButton* _back = nullptr;
    QLabel* _title = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _rows = nullptr;
    QVBoxLayout* _rows_layout = nullptr;
    bool _pending = false;
    bool _scheduled = false;
    int _rebuilds = 0;
};
