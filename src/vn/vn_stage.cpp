/*
 * Plays a visual-novel scene stored as JSON nodes. _walk goes from node to node and returns when a
 * line, a choice or a delay has to wait; clock callbacks start it again later. Each callback
 * carries the generation it began under, and undo, skip, chaining and teardown raise _generation
 * so that older ones do nothing. _state records background, sprites and music, which undo
 * snapshots copy and _rebuild_stage_from_state draws again. A scene that runs to its end goes
 * through _finish, which emits finished and then releases the stage.
 */
#include "vn/vn_stage.h"

#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/widgets/deferred_free.h"
#include "ui/confirmation_modal.h"
#include "ui/ui_text_scale.h"
#include "vn/vn_backlog_panel.h"
#include "vn/vn_choice_box.h"
#include "vn/vn_line_view.h"
#include "vn/vn_picture_view.h"
#include "vn/vn_scenery.h"
#include "vn/vn_shell_chrome.h"
#include "vn/vn_stage_services.h"
#include "vn/vn_tap_catcher.h"
#include "vn/vn_text_box.h"
#include "vn/vn_top_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QColor NARRATOR_TEXT = QColor::fromRgbF(0.78f, 0.78f, 0.84f);
const QColor SPOKEN_TEXT = QColor::fromRgbF(0.95f, 0.95f, 0.97f);

constexpr int CHOICE_SIDE_MARGIN = 28;
constexpr int CHOICE_ABOVE_NAV = 160;
constexpr int CHOICE_HEIGHT = 360;
constexpr int TEXT_BOX_SIDE = 12;
constexpr int TEXT_BOX_TOP = 190;     // above the stage's bottom edge
constexpr int TEXT_BOX_BOTTOM = 40;   // above the stage's bottom edge

// Returns a reference into obj, or to a shared empty array when the key is missing, so obj must
// outlive the result.
const json::value& value_or_empty(const json::object& obj, std::string_view key) {
    static const json::value EMPTY = json::array();
    const json::value* v = rec::find(obj, key);
    return v ? *v : EMPTY;
}

}  // namespace

VNStage::VNStage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("VNStage"));
    // Tells Qt that paintEvent covers the whole widget, which its black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // This rules out focus by Tab or click only; setFocus in take_keyboard still works.
    setFocusPolicy(Qt::NoFocus);
    _chrome = new VNShellChrome(this);
    build_controls();
    // Comes after the controls are built, because the new geometry can lead to layout_controls,
    // which uses them without null checks.
    follow_parent();
}

VNStage::~VNStage() {
    // Does nothing after release(); it matters for a stage deleted together with its parent.
    teardown();
}

// ---- controls ----

void VNStage::build_controls() {
    _scenery = new VNScenery(this);

    // Later siblings lie on top of earlier ones, so the creation order puts the tap catcher above
    // the scenery and below the top bar, choice box, text box and backlog.
    _tap_catcher = new VNTapCatcher(this);
    connect(_tap_catcher, &VNTapCatcher::tapped, this, &VNStage::handle_advance_intent);

    _top_bar = new VNTopBar(this);
    connect(_top_bar, &VNTopBar::undo_clicked, this, &VNStage::_on_back_pressed);
    connect(_top_bar, &VNTopBar::backlog_clicked, this, &VNStage::_toggle_history);
    connect(_top_bar, &VNTopBar::auto_clicked, this, &VNStage::_toggle_auto);
    connect(_top_bar, &VNTopBar::skip_clicked, this, &VNStage::_request_skip);
    _top_bar->set_auto(vn_services::auto_mode());

    _choice_box = new VNChoiceBox(this);
    connect(_choice_box, &VNChoiceBox::option_clicked, this, [this](int index) {
        // Only the first click counts. It is just noted here; the wait set up in _present_choice
        // picks it up on a following frame.
        if (_awaiting_choice && !_finished && _chosen_option < 0) _chosen_option = index;
    });
    _choice_box->hide();

    _text_box = new VNTextBox(this);
    _text_box->set_line(QString(), SPOKEN_TEXT);

    _backlog_panel = new VNBacklogPanel(TOP_INSET, BOTTOM_NAV_INSET, this);
    connect(_backlog_panel, &VNBacklogPanel::background_pressed, this, [this] {
        if (is_history_shown()) _toggle_history();
    });

    // Every control says whether it shows. The host may show the stage while it is still
    // being built (an overlay layer shows itself as soon as a child arrives), and a control
    // added to a shown parent stays hidden until it is shown itself: left implicit, the tap
    // catcher and the sprites would never show, and clicks would fall on the backdrop.
    _scenery->show();
    _tap_catcher->show();
    _top_bar->show();
    _text_box->show();

    // Large text scales the controls built here; option buttons and backlog rows made later
    // keep their sizes.
    UiTextScale::apply_to(this);
    layout_controls();
}

void VNStage::layout_controls() {
    const QRect all = rect();
    const int W = width();
    const int H = height();
    _scenery->setGeometry(all);
    _tap_catcher->setGeometry(all);
    _top_bar->setGeometry(VNTopBar::geometry_for(size(), TOP_INSET));
    _top_bar->arrange();
    const int choice_bottom = H - (CHOICE_ABOVE_NAV + BOTTOM_NAV_INSET);
    _choice_box->setGeometry(CHOICE_SIDE_MARGIN, choice_bottom - CHOICE_HEIGHT, std::max(0, W - 2 * CHOICE_SIDE_MARGIN),
                             CHOICE_HEIGHT);
    // On a 400x800 stage the box starts at (12, 610), is 376 wide and 150 high, and so ends 40
    // above the bottom edge.
    _text_box->setGeometry(TEXT_BOX_SIDE, H - TEXT_BOX_TOP, std::max(0, W - 2 * TEXT_BOX_SIDE), TEXT_BOX_TOP - TEXT_BOX_BOTTOM);
    _backlog_panel->setGeometry(all);
}

// Moves the resize watch from the old parent to the new one, so the stage keeps filling whatever
// holds it. Without a parent it only stops watching.
void VNStage::follow_parent() {
    if (_watched_parent) _watched_parent->removeEventFilter(this);
    _watched_parent = parentWidget();
    if (_watched_parent) {
        _watched_parent->installEventFilter(this);
        setGeometry(_watched_parent->rect());
        raise();
    }
}

bool VNStage::eventFilter(QObject* watched, QEvent* e) {
    if (watched == _watched_parent && e->type() == QEvent::Resize) setGeometry(_watched_parent->rect());
    return QWidget::eventFilter(watched, e);
}

bool VNStage::event(QEvent* e) {
    // setup() may run before the stage has a parent, so a new parent is another chance to start.
    // release() also comes through here when it clears the parent; schedule_start then stops at
    // _torn_down.
    if (e->type() == QEvent::ParentChange) {
        follow_parent();
        schedule_start();
    }
    return QWidget::event(e);
}

void VNStage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layout_controls();
}

void VNStage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

void VNStage::mousePressEvent(QMouseEvent* e) {
    // The backdrop takes every press so nothing below the stage is touched.
    e->accept();
}

// ---- keys ----

void VNStage::take_keyboard() {
    QWidget* current = window()->focusWidget();
    // Only a widget outside the stage is remembered, as this is where teardown returns the
    // keyboard.
    if (current && current != this && !isAncestorOf(current)) _focus_before = current;
    setFocus(Qt::OtherFocusReason);
}

void VNStage::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape:
        // Escape is the stage's while it is up: it never reaches the shell or the app behind.
        e->accept();
        if (_skip_modal) return;  // the question is answered by its buttons only
        if (is_history_shown()) {
            _toggle_history();
        } else {
            _on_back_pressed();
        }
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept();
        // A held key is accepted but does not advance, otherwise its repeats would run through
        // line after line.
        if (!e->isAutoRepeat() && !_skip_modal) handle_advance_intent();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

bool VNStage::focusNextPrevChild(bool) {
    // Tab keeps the keyboard on the stage instead of handing it to the phone behind.
    return true;
}

// ---- set-up and start ----

void VNStage::setup(const json::object& data, const json::object& context) {
    _data = data;
    _context = context;  // a deep copy: the stage may add entries of its own
    const json::value* id = rec::find(_data, "id");
    _scene_id = id ? rec::text_of(*id) : QString();
    _nodes = rec::object(_data, "nodes");
    _set_up = true;
    schedule_start();
}

// Reached from setup() and from a parent change, in either order; it goes on only once data,
// parent and clock are all there. _start_scheduled is set after the clock check, so an attempt
// without a clock does not block a later one.
void VNStage::schedule_start() {
    if (!_set_up || _start_scheduled || _torn_down || !parentWidget()) return;
    Clock* clock = Engine::clock();
    if (!clock) return;
    _start_scheduled = true;
    clock->next_frame(this, [this] { _start_playback(); });
}

void VNStage::_start_playback() {
    if (_started || _torn_down) return;
    _started = true;
    // A stage without data leaves without emitting finished and without marking a scene as
    // watched.
    if (_data.empty()) {
        release();
        return;
    }
    _enter_vn(_scene_id, _data);
    _chrome->hide();
    take_keyboard();
    _walk(_generation, VNContent::entry_node(_data));
}

void VNStage::_enter_vn(const QString& vn_id, const json::object& data) {
    _scene_id = vn_id;
    _data = data;
    _nodes = rec::object(data, "nodes");
    // Kept for undo, which may have to return to this scene after a chain has replaced _data and
    // _nodes.
    _cache[vn_id] = data;
    if (!_visited.contains(vn_id)) _visited << vn_id;
    VNContent::mark_watched(vn_id);
}

// Tells whether the walk begun under this generation is still the current one. Callbacks check it
// on entry, and code that applies effects checks it again afterwards, since the stage may have
// been torn down or moved on meanwhile.
bool VNStage::alive(quint64 generation) const {
    return generation == _generation && !_finished && !_torn_down;
}

// ---- the walk ----

void VNStage::_walk(quint64 gen, QString node_id) {
    _current_node = std::move(node_id);
    // Instant nodes are handled in this loop. A node that has to wait schedules a callback and
    // returns, and the callback enters _walk again with the same generation.
    while (alive(gen)) {
        // Counts nodes since the last real wait, so a loop of instant nodes cannot run forever.
        // Letting a frame pass below does not reset this count, and in skip mode lines and choices
        // add to it too because they do not wait.
        if (_nodes_without_wait >= MAX_NODES_WITHOUT_WAIT) {
            qWarning("VNStage: %d nodes walked without a pause in %s; the scene ends", MAX_NODES_WITHOUT_WAIT,
                     qUtf8Printable(_scene_id));
            _current_node.clear();
            _finish(QString());
            return;
        }
        if (_nodes_this_frame >= NODES_PER_FRAME) {
            // Let a frame pass so a long run of instant nodes never holds up the screen.
            _nodes_this_frame = 0;
            const QString resume = _current_node;
            if (Clock* clock = Engine::clock()) {
                clock->next_frame(this, [this, gen, resume] {
                    if (alive(gen)) _walk(gen, resume);
                });
            }
            return;
        }
        const json::value* found = _current_node.isEmpty() ? nullptr : rec::find(_nodes, rec::str(_current_node));
        if (!found || !found->is_object()) {
            // An unknown id ends the scene just as an empty one does. end_walk finishes only when
            // no node is current, so the id has to be cleared first.
            _current_node.clear();
            end_walk(gen);
            return;
        }
        ++_nodes_without_wait;
        ++_nodes_this_frame;
        // A copy: effects and chains may replace the scene's nodes while the node acts.
        const json::object node = found->get_object();
        const QString type = rec::text(node, "type");
        const double beat = rec::real(node, "beat_delay", 0.0);
        QString next = rec::text(node, "next");

        if (type == QLatin1String("bg")) {
            _apply_background(VNContent::_bg_of(node));
        } else if (type == QLatin1String("add_char")) {
            _apply_add_char(node);
        } else if (type == QLatin1String("remove_char")) {
            _apply_remove_char(rec::text(node, "character_id"));
        } else if (type == QLatin1String("music")) {
            _apply_music(rec::text(node, "media"));
        } else if (type == QLatin1String("sfx")) {
            // Sound effects are dropped while skipping, whereas a music node still takes effect.
            if (!_skip_mode) vn_services::play_sfx(rec::text(node, "media"));
        } else if (type == QLatin1String("say")) {
            if (!_skip_mode) {
                _present_say(gen, node, beat, next);
                return;
            }
            // A skipped line is not shown but still enters the backlog; the walk then goes on to
            // next without a pause.
            _record_line(rec::text(node, "speaker"), rec::raw_text(node, "text"));
        } else if (type == QLatin1String("choice")) {
            // Runs before the options are filtered, so their conditions are tested after these
            // effects.
            vn_services::apply_effects(value_or_empty(node, "effects"));
            if (!alive(gen)) return;
            push_snapshot();
            const json::array options = _valid_options(node);
            if (options.empty()) {
                if (_skip_mode) _record_choice_taken(QString(), QString::fromUtf8(NO_OPTION_TEXT));
                // With no option left the scene goes on at fallback_next; if that is empty too,
                // the check below ends the scene.
                next = rec::raw_text(node, "fallback_next");
            } else if (_skip_mode) {
                // Skipping takes the first option whose condition holds. The reference points into
                // the local options array, so it stays valid even if the effects replace the
                // scene's nodes.
                const json::object& option = options.front().get_object();
                vn_services::apply_effects(value_or_empty(option, "effects"));
                if (!alive(gen)) return;
                _record_choice_taken(QString(), rec::text(option, "text"));
                next = rec::raw_text(option, "next");
            } else {
                _present_choice(gen, node, options, beat);
                return;
            }
        } else if (type == QLatin1String("end")) {
            _finish(VNContent::ending_of(node));
            return;
        } else if (type == QLatin1String("vn")) {
            _chain_to(gen, node);
            return;
        }
        // Any other type only leads on.
        if (!alive(gen)) return;
        if (next.isEmpty()) {
            _current_node.clear();
            end_walk(gen);
            return;
        }
        // True means a callback now owns the rest of the walk, so this loop must stop or two walks
        // would run at once.
        if (pause_before(gen, beat, next)) return;
        _current_node = next;
    }
}

// Returns true when it has scheduled the walk to go on at target, and false when the caller should
// go on at once. A beat of 0.5 at speed scale 1.0 waits 500 ms; a scale of 0 gives 0 ms and so no
// wait.
bool VNStage::pause_before(quint64 gen, double beat_delay, const QString& target) {
    if (_skip_mode || beat_delay <= 0.0) return false;
    const qint64 ms = std::llround(beat_delay * 1000.0 * vn_services::chat_speed_scale());
    Clock* clock = Engine::clock();
    if (ms <= 0 || !clock) return false;
    _nodes_without_wait = 0;
    _nodes_this_frame = 0;
    // The node before the pause has already acted. With target as the current node, a skip during
    // the pause starts there instead of repeating it.
    _current_node = target;
    // The delay is computed in 64 bits and capped at INT_MAX before it is narrowed to int.
    clock->after(int(std::min<qint64>(ms, INT_MAX)), this, [this, gen, target] {
        if (alive(gen)) _walk(gen, target);
    });
    return true;
}

// Continues after a line or choice, when no _walk loop is running: an empty target ends the scene,
// a delay waits first, and otherwise a new walk starts at the target.
void VNStage::go_on(quint64 gen, double beat_delay, const QString& target) {
    if (!alive(gen)) return;
    if (target.isEmpty()) {
        _current_node.clear();
        end_walk(gen);
        return;
    }
    if (pause_before(gen, beat_delay, target)) return;
    _walk(gen, target);
}

// Tests ready once per frame and runs then when it holds. The first test comes a frame after the
// call, and a wait whose generation is over ends without running then.
void VNStage::wait_frames(quint64 gen, std::function<bool()> ready, std::function<void()> then) {
    Clock* clock = Engine::clock();
    if (!clock) return;
    clock->next_frame(this, [this, gen, ready = std::move(ready), then = std::move(then)]() mutable {
        if (!alive(gen)) return;
        if (ready()) {
            then();
            return;
        }
        // Arms the next frame by moving both functions on, which is why the lambda is mutable.
        wait_frames(gen, std::move(ready), std::move(then));
    });
}

void VNStage::end_walk(quint64 gen) {
    if (alive(gen) && _current_node.isEmpty()) _finish(QString());
}

void VNStage::_chain_to(quint64 gen, const json::object& node) {
    const QString id = rec::text(node, "vn");
    // _visited includes the scene now playing, so MAX_CHAIN_DEPTH limits the scenes of one chain
    // with the first one counted. The visited test also stops scenes that chain back to each
    // other.
    bool refused = id.isEmpty() || id == _scene_id || _visited.contains(id) || _visited.size() >= MAX_CHAIN_DEPTH;
    if (refused && !id.isEmpty()) qWarning("VNStage: cadena de escenas rechazada: %s", qUtf8Printable(id));
    json::object data;
    if (!refused) {
        // Chained scenes come from the current protagonist's folder; the loader refuses an
        // id that is no safe content path.
        data = VNContent::load_vn(id);
        if (data.empty()) {
            qWarning("VNStage: vn encadenado no encontrado: %s", qUtf8Printable(id));
            refused = true;
        }
    }
    if (!alive(gen)) return;
    if (refused) {
        _current_node.clear();
        _finish(QString::fromLatin1(VNContent::DEFAULT_ENDING));
        return;
    }
    // Raised before the new scene is entered, so waits of the old one are dropped. _state, the
    // backlog and the undo stack are left alone: pictures and music carry over, and undo can cross
    // back into the earlier scene.
    const quint64 next_gen = ++_generation;
    _enter_vn(id, data);
    _choice_box->hide();
    show_text_box();
    clear_presentation_flags();
    _walk(next_gen, VNContent::entry_node(data));
}

void VNStage::_finish(const QString& ending_id) {
    if (_finished || _torn_down) return;
    // Set before the calls below, so that a second _finish reached through one of them returns at
    // once.
    _finished = true;
    QString ending = ending_id.trimmed();
    if (ending.isEmpty()) ending = QString::fromLatin1(VNContent::DEFAULT_ENDING);
    _last_ending = ending;
    _typing = false;
    _awaiting_advance = false;
    _awaiting_choice = false;
    VNContent::mark_ending_seen(_scene_id, ending);
    // For a scene "intro" that ends with "good", the variable "vn_ending:intro" is set to "good".
    if (GameState* gs = Engine::game_state()) gs->set_variable(QStringLiteral("vn_ending:") + _scene_id, json::value(json::string(rec::str(ending))));
    vn_services::stop_music();
    _state.music.clear();
    close_skip_modal();
    // A handler of finished may delete the stage, so members must not be touched afterwards
    // without this check.
    QPointer<VNStage> self(this);
    emit finished(_scene_id, ending);
    if (self) release();
}

// Closes the scene early: no finished signal is sent and no ending is recorded.
void VNStage::dismiss() { release(); }

void VNStage::release() {
    // Comes first, while the stage is still in its window, because the focus is given back through
    // window().
    teardown();
    // Out of the tree at once, so lookups by name no longer find it; freed at the end of the frame.
    hide();
    setObjectName(QString());
    setParent(nullptr);
    deleteLater();
}

// Runs once, whether reached from release() or the destructor.
void VNStage::teardown() {
    if (_torn_down) return;
    _torn_down = true;
    ++_generation;
    _typing = false;
    _awaiting_advance = false;
    _awaiting_choice = false;
    // A stage that never started has played no music, so it leaves alone whatever is playing.
    if (_started) vn_services::stop_music();
    _chrome->release();
    // The keyboard goes back to whoever had it before the scene.
    QWidget* focused = window()->focusWidget();
    // The focus is given back only if the stage or one of its children still has it; if it has
    // moved elsewhere, it stays there.
    if (_focus_before && (focused == this || isAncestorOf(focused))) _focus_before->setFocus();
    if (_watched_parent) _watched_parent->removeEventFilter(this);
}

// ---- presentation ----

void VNStage::show_text_box() {
    _text_box->show();
}

void VNStage::_apply_background(const QString& ref) {
    // The reference is stored, not the picture; a rebuild after undo or skip loads it again.
    _state.background = ref;
    const QImage picture = vn_services::load_texture(ref);
    if (_skip_mode) {
        _scenery->show_at_once(picture);
    } else {
        _scenery->crossfade_to(picture, BG_FADE_SECONDS * vn_services::chat_speed_scale());
    }
}

// When nobody speaks all sprites get the narrator dim; otherwise the speaker is fully opaque and
// the others get the speaker dim. Skipping uses full opacity throughout.
double VNStage::_dim_for(const QString& character_id) const {
    if (_skip_mode) return 1.0;
    if (_speaking.isEmpty()) return VNContent::NARRATOR_DIM;
    return character_id == _speaking ? 1.0 : VNContent::SPEAKER_DIM;
}

void VNStage::dim_all() {
    _scenery->dim([this](const QString& character_id) { return _dim_for(character_id); });
}

void VNStage::_apply_add_char(const json::object& node) {
    const VNLayer layer = VNContent::normalize_layer(node);
    _state.layers.push_back(layer);
    // While skipping, only _state learns of the new sprite and nothing is animated.
    if (!_skip_mode) _scenery->enter(layer, vn_services::load_texture(layer.media), _dim_for(layer.character_id));
}

void VNStage::_apply_remove_char(const QString& character_id) {
    const QString who = character_id.trimmed();
    // An empty id removes all layers, matching VNScenery::leave, so the state and the screen
    // agree.
    std::erase_if(_state.layers, [&](const VNLayer& l) { return who.isEmpty() || l.character_id == who; });
    if (!_skip_mode) _scenery->leave(who);
}

void VNStage::_apply_music(const QString& ref) {
    _state.music = ref;
    vn_services::play_music(ref);
}

double VNStage::reveal_seconds(int code_points, double speed_scale) {
    // The clamp comes before the speed scale, so a scale of 2.0 also doubles the shortest and
    // longest reveal times.
    const double base = std::clamp(code_points / CHARACTERS_PER_SECOND, MIN_REVEAL_SECONDS, MAX_REVEAL_SECONDS);
    return base * speed_scale;
}

QString VNStage::visible_text() const { return _text_box->line_view()->visible_text(); }

void VNStage::_present_say(quint64 gen, const json::object& node, double beat_delay, const QString& target) {
    // Taken before the line enters the backlog, which happens only when the player moves on, so
    // undo to this point cuts the line from the history and shows it anew.
    push_snapshot();
    const QString speaker = rec::text(node, "speaker");
    const bool narrator = speaker.isEmpty();
    // Narration and the player's own lines leave _speaking empty, so no sprite is singled out.
    _speaking = (narrator || speaker == QLatin1String("player")) ? QString() : speaker;
    dim_all();

    _text_box->set_speaker(narrator ? QString() : VNContent::speaker_name(speaker), VNContent::speaker_color(speaker));
    const QString line = rec::raw_text(node, "text");
    _text_box->set_line(line, narrator ? NARRATOR_TEXT : SPOKEN_TEXT);
    show_text_box();

    const int n = _text_box->line_view()->code_points();
    _reveal_duration_ms = reveal_seconds(n, vn_services::chat_speed_scale()) * 1000.0;
    Clock* clock = Engine::clock();
    _reveal_start_ms = clock ? clock->now_ms() : 0;
    // The line passes through two phases: _typing while reveal_step uncovers the text, then
    // _awaiting_advance until line_released lets it go. The other flags are cleared so that
    // nothing left from the previous line ends this one early.
    _typing = true;
    _awaiting_advance = false;
    _advance_released = false;
    _reveal_skip = false;
    _wait_decided = false;
    _auto_until_ms = -1;
    _nodes_without_wait = 0;
    _nodes_this_frame = 0;

    // Each frame first advances the reveal and then asks whether the line may go, so the frame
    // that completes the text also begins the wait.
    wait_frames(
        gen,
        [this] {
            reveal_step();
            return line_released();
        },
        [this, gen, beat_delay, target, speaker, line] {
            _awaiting_advance = false;
            _advance_released = false;
            _auto_until_ms = -1;
            _record_line(speaker, line);
            go_on(gen, beat_delay, target);
        });
}

// Decides once per line how its wait ends. With a delay of 1.5 s begun at 5000 ms, the line goes
// at 6500 ms; an _auto_until_ms of -1 means it waits for a tap or key instead.
bool VNStage::line_released() {
    if (_typing) return false;
    Clock* clock = Engine::clock();
    const qint64 now = clock ? clock->now_ms() : 0;
    if (!_wait_decided) {
        // Auto mode is read as the wait begins: switching it later leaves this line's wait alone.
        _wait_decided = true;
        _auto_until_ms = vn_services::auto_mode()
                             ? now + std::llround(auto_delay_seconds(vn_services::auto_speed()) * 1000.0)
                             : -1;
    }
    if (_auto_until_ms >= 0) return now >= _auto_until_ms;
    return _advance_released;
}

double VNStage::auto_delay_seconds(const QString& speed) {
    if (speed == QLatin1String("slow")) return AUTO_DELAY_SLOW_SECONDS;
    if (speed == QLatin1String("fast")) return AUTO_DELAY_FAST_SECONDS;
    // A speed with any other name counts as normal.
    return AUTO_DELAY_NORMAL_SECONDS;
}

void VNStage::reveal_step() {
    if (!_typing) return;
    Clock* clock = Engine::clock();
    // Progress comes from the clock and not from counted frames, so slow frames do not lengthen
    // the reveal.
    const double elapsed = clock ? double(clock->now_ms() - _reveal_start_ms) : _reveal_duration_ms;
    if (_reveal_skip || elapsed >= _reveal_duration_ms) {
        _text_box->line_view()->reveal(1.0);
        _typing = false;
        _reveal_skip = false;
        _awaiting_advance = true;
        return;
    }
    // 500 ms into a 2000 ms reveal gives 0.25. A duration of 0 has already returned above, so
    // there is no division by zero.
    _text_box->line_view()->reveal(elapsed / _reveal_duration_ms);
}

// Shared by taps and keys. The first press completes a line still being revealed and the next one
// releases it; both only set flags that the per-frame wait reads.
void VNStage::handle_advance_intent() {
    if (_finished || _torn_down || _awaiting_choice || is_history_shown()) return;
    if (_typing) {
        _reveal_skip = true;
        return;
    }
    // An auto delay runs out by itself; a tap does not shorten it.
    if (_awaiting_advance && _auto_until_ms < 0) _advance_released = true;
}

json::array VNStage::_valid_options(const json::object& node) const {
    json::array out;
    for (const json::value& v : rec::array(node, "options")) {
        // Dropping entries that are not objects here lets the callers use get_object() on each
        // option without checking.
        if (!v.is_object()) continue;
        const json::value* condition = rec::find(v.get_object(), "condition");
        // An option with a missing or empty condition is offered without asking the evaluator.
        const QString text = condition ? rec::text_of(*condition) : QString();
        if (text.isEmpty() || vn_services::evaluate_condition(text)) out.push_back(v);
    }
    return out;
}

QList<QPushButton*> VNStage::choice_buttons() const { return _choice_box->buttons(); }

QList<VNSprite*> VNStage::sprites() const { return _scenery->sprites(); }

VNPictureView* VNStage::front_background() const { return _scenery->front_background(); }

void VNStage::_present_choice(quint64 gen, const json::object& node, const json::array& options, double beat_delay) {
    _awaiting_choice = true;
    _chosen_option = -1;
    // Nobody speaks during a choice, so the sprites take the narrator dim.
    _speaking.clear();
    dim_all();
    _text_box->hide();

    // The node's text is used only if there is no prompt key at all; an empty prompt stays empty.
    const QString prompt = rec::find(node, "prompt") ? rec::text(node, "prompt") : rec::text(node, "text");
    QStringList texts;
    // Same order as options, so the clicked index can be used in that array directly.
    for (const json::value& option : options) texts << rec::text(option.get_object(), "text");
    _choice_box->offer(prompt, texts);
    _choice_box->show();
    _nodes_without_wait = 0;
    _nodes_this_frame = 0;

    // The options are captured by value, because the wait outlives this call and the caller's
    // array.
    wait_frames(
        gen, [this] { return _chosen_option >= 0; },
        [this, gen, options, beat_delay, prompt] {
            const int index = _chosen_option;
            _chosen_option = -1;
            _awaiting_choice = false;
            _choice_box->hide();
            show_text_box();
            if (index < 0 || index >= int(options.size())) return;
            const json::object& option = options[size_t(index)].get_object();
            vn_services::apply_effects(value_or_empty(option, "effects"));
            // The effects may have ended this walk; the choice is then neither recorded nor
            // followed.
            if (!alive(gen)) return;
            _record_choice_taken(prompt, rec::text(option, "text"));
            go_on(gen, beat_delay, rec::raw_text(option, "next"));
        });
}

// ---- backlog ----

void VNStage::_record_line(const QString& speaker, const QString& text) {
    _backlog.push_back(VNHistoryEntry::line(speaker, text));
}

void VNStage::_record_choice_taken(const QString& prompt, const QString& option_text) {
    _backlog.push_back(VNHistoryEntry::choice(prompt, option_text));
}

// isHidden looks at the panel's own flag, so the answer does not depend on the stage being on
// screen.
bool VNStage::is_history_shown() const { return _backlog_panel && !_backlog_panel->isHidden(); }

void VNStage::_toggle_history() {
    if (is_history_shown()) {
        _backlog_panel->hide();
    } else {
        _backlog_panel->show_entries(_backlog);
    }
    // The keyboard returns to the stage both on opening and on closing, so Escape keeps reaching
    // keyPressEvent.
    if (!_torn_down) setFocus(Qt::OtherFocusReason);
}

// ---- undo ----

void VNStage::push_snapshot() {
    VNUndoSnapshot snapshot;
    // The node about to be shown, so restoring the snapshot walks this same node again.
    snapshot.node = _current_node;
    snapshot.vn = _scene_id;
    snapshot.state = _state;
    snapshot.history_len = int(_backlog.size());
    _undo.push(std::move(snapshot));
}

void VNStage::_on_back_pressed() {
    // Undo is refused while a choice is waiting for its answer.
    if (_finished || _torn_down || !_started || _awaiting_choice || _undo.empty()) return;
    const std::optional<VNUndoSnapshot> snapshot = _undo.pop_for_back();
    if (snapshot) _restore_snapshot(*snapshot);
}

void VNStage::_restore_snapshot(const VNUndoSnapshot& snapshot) {
    // Drops the waits of the line being left, before any state changes.
    const quint64 gen = ++_generation;
    if (snapshot.vn != _scene_id) {
        // The earlier scene comes back from the cache; it was marked watched when first entered.
        const auto cached = _cache.find(snapshot.vn);
        if (cached != _cache.end()) {
            _scene_id = snapshot.vn;
            _data = cached->second;
            _nodes = rec::object(_data, "nodes");
        }
    }
    // Scenes chained after this one may be chained again.
    const int at = int(_visited.indexOf(_scene_id));
    // After the scenes A, B and C, going back to A leaves only A in the list.
    if (at >= 0) _visited = _visited.mid(0, at + 1);
    _state = snapshot.state;
    // The backlog is only ever cut here: with 12 entries and a snapshot taken at 9, the last 3 go.
    if (int(_backlog.size()) > snapshot.history_len) _backlog.resize(size_t(std::max(0, snapshot.history_len)));
    _rebuild_stage_from_state();
    _nodes_without_wait = 0;
    _nodes_this_frame = 0;
    // Walking the node shows it again and pushes a fresh snapshot for it, so it can be returned to
    // later.
    _walk(gen, snapshot.node);
}

// Redraws the stage from _state without entrances or fades. It does not walk a node itself; its
// callers do that next, and the line or choice reached then sets the dimming anew.
void VNStage::_rebuild_stage_from_state() {
    _scenery->reset(vn_services::load_texture(_state.background));
    for (const VNLayer& layer : _state.layers) {
        _scenery->place(layer, vn_services::load_texture(layer.media), _dim_for(layer.character_id));
    }
    vn_services::play_music(_state.music);
    _choice_box->hide();
    show_text_box();
    clear_presentation_flags();
}

// Forgets what an abandoned line or choice was waiting for. The callers raise the generation
// first, so the waits that used these flags no longer read them.
void VNStage::clear_presentation_flags() {
    _typing = false;
    _awaiting_advance = false;
    _advance_released = false;
    _reveal_skip = false;
    _awaiting_choice = false;
    _chosen_option = -1;
    _wait_decided = false;
    _auto_until_ms = -1;
}

// ---- auto ----

void VNStage::_toggle_auto() {
    const bool on = !vn_services::auto_mode();
    vn_services::set_auto_mode(on);
    _top_bar->set_auto(on);
}

// ---- skip ----

void VNStage::_request_skip() {
    if (_finished || _torn_down || !_started || _skip_mode || _skip_modal) return;
    auto* modal = new ConfirmationModal(this);
    // While this is set, a second question and the advance keys are refused. The scene itself runs
    // on behind the question and may end first, in which case _finish closes it.
    _skip_modal = modal;
    // The stage keeps the keyboard: Space and Enter never press the question's buttons.
    modal->confirm_button()->setFocusPolicy(Qt::NoFocus);
    modal->cancel_button()->setFocusPolicy(Qt::NoFocus);
    connect(modal, &ConfirmationModal::confirmed, this, [this] {
        close_skip_modal();
        _do_skip();
    });
    connect(modal, &ConfirmationModal::cancelled, this, [this] { close_skip_modal(); });
    modal->show_modal(I18n::translate(QStringLiteral("vn.skip_confirm_title"), QStringLiteral("Saltar escena")),
                      I18n::translate(QStringLiteral("vn.skip_confirm_message"),
                                      QStringLiteral("¿Seguro que quieres saltar toda la escena?")),
                      I18n::translate(QStringLiteral("ui.accept")), I18n::translate(QStringLiteral("ui.cancel")));
}

void VNStage::close_skip_modal() {
    if (!_skip_modal) return;
    // This can run inside one of the modal's own signals, so the modal must not be deleted on the
    // spot.
    DeferredFree::free_later(_skip_modal.data());
    _skip_modal = nullptr;
    if (!_torn_down) setFocus(Qt::OtherFocusReason);
}

void VNStage::_do_skip() {
    if (_finished || _torn_down || _skip_mode) return;
    const quint64 gen = ++_generation;
    // Set before the rebuild, so that _dim_for already gives full opacity.
    _skip_mode = true;
    // A choice on screen is abandoned; the walk goes through it again and takes its first option.
    _rebuild_stage_from_state();
    _nodes_without_wait = 0;
    _nodes_this_frame = 0;
    // Starts at the current node, so a line still on screen, not yet in the backlog, is recorded
    // by the skipping walk.
    _walk(gen, _current_node);
}
