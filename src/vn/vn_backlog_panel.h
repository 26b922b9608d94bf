#pragma once

#include "vn/vn_history_entry.h"

#include <QList>
#include <QWidget>

#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The backlog over the whole stage: a title above a list of the lines and choices seen so
// far, one rich-text row per entry (the speaker's name in its colour), or a dimmed note when
// there is none. The rows are made when the panel is shown and stay while it is open. A
// press on the panel's background asks to hide it.
class VNBacklogPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int SIDE_MARGIN = 16;
    static constexpr int EDGE_GAP = 12;  // beyond the status and navigation insets
    static constexpr int TITLE_SIZE = 18;
    static constexpr int ROW_SIZE = 15;
    static constexpr int ROW_SPACING = 8;

    VNBacklogPanel(int top_inset, int bottom_inset, QWidget* parent = nullptr);

    // Rebuilds the rows from the entries, then shows the panel on top.
    void show_entries(const std::vector<VNHistoryEntry>& entries);
    // The rows on show, in order (the empty note is no row).
    QList<QLabel*> rows() const;
    QScrollArea* list() const { return _scroll; }

signals:
    void background_pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* _title = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _rows = nullptr;
};
