#pragma once

#include "platform/json_record.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

// The chat's rows as a model, with widgets only for the rows near the viewport.
//
// Every row of the conversation (message bubble, narration block, missed call, visual-novel
// result, end label, rewind hint, typing indicator) is a ChatRow record holding its marks and
// what its widget is built from. The list lays the rows out itself in a QAbstractScrollArea:
// it keeps each row's height, measured from its widget's heightForWidth at the current
// viewport width (or estimated from its text until it was built once), and the running
// offsets of the rows. A layout pass builds the widgets of the rows inside the viewport and
// half a viewport above and below, places them, and frees the widgets of the rows that left
// that band, so opening, appending and scrolling cost what is on screen, not the length of
// the history. A change of width drops the heights and measures again what is shown. Rows
// keep their place on screen when rows above them change height (the first row shown is the
// anchor); the list moves to its bottom only when asked (scroll_to_bottom).
//
// Row widgets are children of the viewport and are built by the owner's builder; a row whose
// widget is supplied by the owner (the typing indicator) is only hidden when it leaves the
// band, never freed.
struct ChatRow {
    enum class Kind { BUBBLE, NARRATION, MISSED_CALL, VN_RESULT, END, HINT, TYPING };
    Kind kind = Kind::BUBBLE;
    quint64 id = 0;  // stable while the row lives
    QString node_id;
    int group_index = -1;
    bool in_person = false;
    // Bubbles.
    QString sender;
    QString text;
    QString media;
    bool is_player = false;
    QString text_color;
    QString timestamp;
    QString avatar;
    QString bubble_color;
    QString bubble_text_color;
    bool hint = false;  // the rewind hint under the bubble
    // Narration and missed-call rows: the node; visual-novel rows: the scene id.
    json::object node;
    QString scene_id;

    int height = -1;  // at the list's measured width; -1 until measured
    bool estimated = true;
    QPointer<QWidget> widget;
    bool owned_elsewhere = false;
};

class ChatRowList : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int TOP_MARGIN = 10;
    static constexpr int BOTTOM_MARGIN = 16;
    static constexpr int SPACING = 6;
    // Rows built above and below the viewport, in viewport heights.
    static constexpr double OVERSCAN = 0.5;

    using Builder = std::function<QWidget*(ChatRow& row, QWidget* parent)>;
    using Estimator = std::function<int(const ChatRow& row, int width)>;
    // Fits a built row's widget to the list's width before it is measured.
    using Fitter = std::function<void(ChatRow& row, QWidget* widget, int width)>;

    explicit ChatRowList(QWidget* parent = nullptr);
    ~ChatRowList() override;

    void set_builder(Builder builder) { _builder = std::move(builder); }
    void set_estimator(Estimator estimator) { _estimator = std::move(estimator); }
    void set_fitter(Fitter fitter) { _fitter = std::move(fitter); }

    int count() const { return int(_rows.size()); }
    const ChatRow& row(int index) const { return _rows[size_t(index)]; }
    ChatRow& row_mut(int index) { return _rows[size_t(index)]; }
    int index_of_id(quint64 id) const;
    int index_of_widget(const QWidget* widget) const;

    // Adds a row at the end (before the typing indicator while it shows); with build_now its
    // widget is built at once and returned, else it is built when it comes near the viewport.
    QWidget* append(ChatRow row, bool build_now);
    QWidget* insert(int at, ChatRow row, bool build_now);
    // Removes rows (their widgets are freed, or hidden when owned elsewhere).
    void remove(int index);
    void remove_after(int index, const std::function<bool(const ChatRow&)>& keep = {});
    void clear();

    // The widget of a row, built when it has none.
    QWidget* ensure_built(int index);
    // The built row widgets, in row order.
    QList<QWidget*> widgets() const;
    int built_count() const;

    // A row changed its look: its height is measured again on the next layout pass.
    void row_changed(int index);
    // Lays out now (builds, places and frees widgets).
    void relayout();
    // Scrolls to the last row, measuring the rows it passes.
    void scroll_to_bottom();
    // Scrolls so that the row is shown at the top of the viewport.
    void scroll_to_row(int index);
    // The top offset of a row in the content, and the content's height.
    int row_top(int index) const;
    int content_height() const;

signals:
    void laid_out();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void free_widget(ChatRow& row);
    int measure(ChatRow& row, int width);
    int estimate(const ChatRow& row, int width) const;
    void update_offsets() const;
    int first_row_below(int y) const;
    void schedule_relayout();
    void capture_anchor();

    std::vector<ChatRow> _rows;
    quint64 _next_id = 1;
    Builder _builder;
    Estimator _estimator;
    Fitter _fitter;
    int _measured_width = -1;
    mutable std::vector<int> _tops;  // row tops; one more entry: the content end
    mutable bool _offsets_dirty = true;
    bool _in_layout = false;
    bool _layout_scheduled = false;
    quint64 _anchor_id = 0;
    int _anchor_offset = 0;
};
