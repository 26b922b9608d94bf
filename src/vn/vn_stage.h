#pragma once

#include "content/vn_content.h"
#include "platform/json_record.h"
#include "ui/confirmation_modal.h"
#include "vn/vn_history_entry.h"
#include "vn/vn_line_view.h"
#include "vn/vn_scenery.h"
#include "vn/vn_stage_state.h"
#include "vn/vn_undo_stack.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QPushButton;
class VNBacklogPanel;
class VNChoiceBox;
class VNPictureView;
class VNShellChrome;
class VNSprite;
class VNTapCatcher;
class VNTextBox;
class VNTopBar;

// The full-screen visual-novel stage: plays one scene script (and the scenes it chains to)
// over the phone. VNManager creates it in the shell's overlay layer and calls setup; the
// stage walks the scene's nodes, shows backgrounds, sprites, lines and choices, plays the
// music, and at the end records the ending and emits finished before it frees itself.
//
// The walk is an explicit loop over instant nodes; lines, choices and beat delays wait on
// the engine clock, and every wait checks the generation counter it started under, so a
// chain, a back, a skip (or a dismissal) cancels whatever was waiting.
//
// Besides taps the player has the top bar: back to the previous line (also Escape), the
// backlog, auto mode and skipping the rest of the scene. The stage holds the keyboard while
// it is up: Escape, Space and Enter are its own and never reach the phone behind.
class VNStage : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_CHAIN_DEPTH = 8;
    static constexpr double CHARACTERS_PER_SECOND = 45.0;
    static constexpr double MIN_REVEAL_SECONDS = 0.25;
    static constexpr double MAX_REVEAL_SECONDS = 2.5;
    static constexpr double BG_FADE_SECONDS = 0.18;
    static constexpr double ENTRANCE_SECONDS = VNScenery::ENTRANCE_SECONDS;
    static constexpr int ENTRANCE_SLIDE = VNScenery::ENTRANCE_SLIDE;
    static constexpr double DIM_TWEEN_SECONDS = VNScenery::DIM_TWEEN_SECONDS;
    static constexpr int TOP_INSET = 26;
    static constexpr int BOTTOM_NAV_INSET = 44;
    // A walk that passes this many nodes without a line, a choice or a beat delay lets a
    // frame pass before it goes on ...
    static constexpr int NODES_PER_FRAME = 256;
    // ... and gives up after this many, ending the scene with "default".
    static constexpr int MAX_NODES_WITHOUT_WAIT = 4096;
    // How long a revealed line stays in auto mode, by settings:vn_auto_speed.
    static constexpr double AUTO_DELAY_SLOW_SECONDS = 2.2;
    static constexpr double AUTO_DELAY_NORMAL_SECONDS = 1.3;
    static constexpr double AUTO_DELAY_FAST_SECONDS = 0.7;
    // The backlog text of a choice skipped without a valid option.
    static constexpr const char* NO_OPTION_TEXT = "(sin opción)";

    explicit VNStage(QWidget* parent = nullptr);
    ~VNStage() override;

    // Keeps the scene script (id, nodes, start_node, meta) and a copy of the play context;
    // playback starts on the next frame (once the stage has a parent).
    void setup(const json::object& data, const json::object& context = {});
    // The ending recorded at the end; "" while the scene plays.
    QString get_last_ending() const { return _last_ending; }
    // Ends the stage now without finished: the music stops, the shell's bars come back, and
    // the stage is freed at the end of the frame.
    void dismiss();

    // A tap on the stage away from its buttons (or Space / Enter).
    void handle_advance_intent();
    // The top bar's actions; the buttons and the keys call these.
    void _on_back_pressed();
    void _toggle_history();
    void _toggle_auto();
    void _request_skip();
    // The auto delay for an auto-speed value, in seconds.
    static double auto_delay_seconds(const QString& speed);

    // ---- state, for the stage's own screens and tests ----
    const json::object& context() const { return _context; }
    QString scene_id() const { return _scene_id; }
    QString current_node() const { return _current_node; }
    QStringList visited_scenes() const { return _visited; }
    bool is_finished() const { return _finished; }
    bool is_typing() const { return _typing; }
    bool is_awaiting_advance() const { return _awaiting_advance; }
    bool is_awaiting_choice() const { return _awaiting_choice; }
    QString speaking_character() const { return _speaking; }
    // The text the line shows now (part of it while it reveals).
    QString visible_text() const;
    double reveal_duration_s() const { return _reveal_duration_ms / 1000.0; }
    // {background, music, layers}: what is on stage.
    json::object stage_state() const { return _state.to_record(); }
    QList<VNSprite*> sprites() const;
    const std::vector<VNHistoryEntry>& backlog() const { return _backlog; }
    int undo_depth() const { return _undo.size(); }
    bool is_skip_mode() const { return _skip_mode; }
    void set_skip_mode(bool on) { _skip_mode = on; }
    // The revealed line waits out the auto delay (taps do not release it).
    bool is_auto_waiting() const { return _awaiting_advance && _auto_until_ms >= 0; }
    bool is_history_shown() const;
    VNTopBar* top_bar() const { return _top_bar; }
    VNBacklogPanel* backlog_panel() const { return _backlog_panel; }
    // The skip question while it is up.
    ConfirmationModal* skip_modal() const { return _skip_modal.data(); }
    // The buttons of the choice on screen, in option order.
    QList<QPushButton*> choice_buttons() const;
    VNPictureView* front_background() const;

    static std::vector<int> code_point_offsets(const QString& text) { return VNLineView::code_point_offsets(text); }
    static double reveal_seconds(int code_points, double speed_scale);

signals:
    void finished(const QString& vn_id, const QString& ending_id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool alive(quint64 generation) const;
    void build_controls();
    void follow_parent();
    void layout_controls();
    void schedule_start();
    void _start_playback();
    void _enter_vn(const QString& vn_id, const json::object& data);

    // The walk and its waits.
    void _walk(quint64 generation, QString node_id);
    void go_on(quint64 generation, double beat_delay, const QString& target);
    // Waits the node's beat delay before the target; false when nothing was scheduled.
    bool pause_before(quint64 generation, double beat_delay, const QString& target);
    void wait_frames(quint64 generation, std::function<bool()> ready, std::function<void()> then);
    void end_walk(quint64 generation);
    void _chain_to(quint64 generation, const json::object& node);
    void _finish(const QString& ending_id);
    void release();
    void teardown();

    // Presentation.
    void _apply_background(const QString& ref);
    void _apply_add_char(const json::object& node);
    void _apply_remove_char(const QString& character_id);
    void _apply_music(const QString& ref);
    void _present_say(quint64 generation, const json::object& node, double beat_delay, const QString& target);
    void _present_choice(quint64 generation, const json::object& node, const json::array& options, double beat_delay);
    json::array _valid_options(const json::object& node) const;
    void show_text_box();
    void reveal_step();
    // Whether a revealed line may go on: it decides, once the reveal ended, between the auto
    // delay and a tap.
    bool line_released();
    void push_snapshot();
    void _record_line(const QString& speaker, const QString& text);
    void _record_choice_taken(const QString& prompt, const QString& option_text);
    void _restore_snapshot(const VNUndoSnapshot& snapshot);
    void _rebuild_stage_from_state();
    void clear_presentation_flags();
    void _do_skip();
    void close_skip_modal();
    void take_keyboard();

    double _dim_for(const QString& character_id) const;
    void dim_all();

    // Script and walk.
    json::object _data;
    json::object _context;
    QString _scene_id;
    json::object _nodes;
    QString _current_node;
    QStringList _visited;
    std::map<QString, json::object> _cache;
    quint64 _generation = 0;
    bool _set_up = false;
    bool _start_scheduled = false;
    bool _started = false;
    bool _finished = false;
    bool _torn_down = false;
    QString _last_ending;
    bool _skip_mode = false;
    int _nodes_without_wait = 0;
    int _nodes_this_frame = 0;
    std::vector<VNHistoryEntry> _backlog;
    VNUndoStack _undo;

    // What is on stage.
    VNStageState _state;

    // Presentation state.
    QString _speaking;
    bool _typing = false;
    bool _awaiting_advance = false;
    bool _advance_released = false;
    bool _reveal_skip = false;
    bool _awaiting_choice = false;
    int _chosen_option = -1;
    // The revealed line's wait: undecided while it reveals, then the auto deadline (clock
    // milliseconds) or -1 for a tap.
    bool _wait_decided = false;
    qint64 _auto_until_ms = -1;
    qint64 _reveal_start_ms = 0;
    double _reveal_duration_ms = 0.0;

    // Controls, back to front.
    VNScenery* _scenery = nullptr;
    VNTapCatcher* _tap_catcher = nullptr;
    VNTopBar* _top_bar = nullptr;
    VNChoiceBox* _choice_box = nullptr;
    VNTextBox* _text_box = nullptr;
    VNBacklogPanel* _backlog_panel = nullptr;
    QPointer<ConfirmationModal> _skip_modal;
    // Who had the keyboard before the stage took it.
    QPointer<QWidget> _focus_before;

    // The parent whose size the stage follows.
    QPointer<QWidget> _watched_parent;
    // The shell's bars and layers hidden while the scene plays.
    VNShellChrome* _chrome = nullptr;
};
