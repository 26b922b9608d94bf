#pragma once

#include "content/vn_content.h"
#include "platform/json_record.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;
class VNLineView;
class VNPictureView;
class VNSprite;
class VNTween;

// The full-screen visual-novel stage: plays one scene script (and the scenes it chains to)
// over the phone. VNManager creates it in the shell's overlay layer and calls setup; the
// stage walks the scene's nodes, shows backgrounds, sprites, lines and choices, plays the
// music, and at the end records the ending and emits finished before it frees itself.
//
// The walk is an explicit loop over instant nodes; lines, choices and beat delays wait on
// the engine clock, and every wait checks the generation counter it started under, so a
// chain (or a dismissal) cancels whatever was waiting.
class VNStage : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_CHAIN_DEPTH = 8;
    static constexpr double CHARACTERS_PER_SECOND = 45.0;
    static constexpr double MIN_REVEAL_SECONDS = 0.25;
    static constexpr double MAX_REVEAL_SECONDS = 2.5;
    static constexpr double BG_FADE_SECONDS = 0.18;
    static constexpr double ENTRANCE_SECONDS = 0.22;
    static constexpr int ENTRANCE_SLIDE = 60;
    static constexpr double DIM_TWEEN_SECONDS = 0.12;
    static constexpr int TOP_INSET = 26;
    static constexpr int BOTTOM_NAV_INSET = 44;
    // A walk that passes this many nodes without a line, a choice or a beat delay lets a
    // frame pass before it goes on ...
    static constexpr int NODES_PER_FRAME = 256;
    // ... and gives up after this many, ending the scene with "default".
    static constexpr int MAX_NODES_WITHOUT_WAIT = 4096;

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

    // A tap on the stage away from its buttons.
    void handle_advance_intent();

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
    json::object stage_state() const;
    QList<VNSprite*> sprites() const;
    const json::array& backlog() const { return _backlog; }
    bool is_skip_mode() const { return _skip_mode; }
    void set_skip_mode(bool on) { _skip_mode = on; }
    // The buttons of the choice on screen, in option order.
    QList<QPushButton*> choice_buttons() const;
    VNPictureView* front_background() const { return _front; }

    // Code point boundaries of a text: element k is the UTF-16 length of its first k code
    // points (so the text has size() - 1 code points).
    static std::vector<int> code_point_offsets(const QString& text);
    static double reveal_seconds(int code_points, double speed_scale);

signals:
    void finished(const QString& vn_id, const QString& ending_id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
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
    double _dim_for(const QString& character_id) const;
    void dim_all();
    void clear_choice_box();
    void _hide_shell_chrome();
    void _restore_shell_chrome();
    void hide_shell_layers();
    QWidget* find_shell() const;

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
    json::array _backlog;

    // What is on stage.
    QString _background;
    QString _music;
    std::vector<VNLayer> _layers;

    // Presentation state.
    QString _speaking;
    bool _typing = false;
    bool _awaiting_advance = false;
    bool _advance_released = false;
    bool _reveal_skip = false;
    bool _awaiting_choice = false;
    int _chosen_option = -1;
    QString _line;
    std::vector<int> _line_offsets;
    int _shown_code_points = 0;
    qint64 _reveal_start_ms = 0;
    double _reveal_duration_ms = 0.0;

    // Controls, back to front.
    VNPictureView* _bg_a = nullptr;
    VNPictureView* _bg_b = nullptr;
    VNPictureView* _front = nullptr;
    VNTween* _bg_fade = nullptr;
    QWidget* _sprite_layer = nullptr;
    QWidget* _tap_catcher = nullptr;
    QWidget* _choice_box = nullptr;
    QVBoxLayout* _choice_layout = nullptr;
    QWidget* _text_box = nullptr;
    QLabel* _name_plate = nullptr;
    VNLineView* _line_label = nullptr;
    QList<QPointer<VNSprite>> _sprites;

    // The shell's layers this stage hid.
    QPointer<QWidget> _watched_parent;
    QPointer<QWidget> _chrome_shell;
    QList<QPointer<QWidget>> _hidden_bars;
    // The shell holds the status and navigation bars for the stage (counted with its other
    // holders); a shell that does not offer the hold gets them hidden by name.
    bool _bars_held_by_shell = false;
};
