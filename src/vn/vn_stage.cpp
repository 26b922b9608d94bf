#include "vn/vn_stage.h"

#include "core/game_state.h"
#include "engine/engine.h"
#include "ui/ui_text_scale.h"
#include "vn/vn_line_view.h"
#include "vn/vn_picture_view.h"
#include "vn/vn_sprite.h"
#include "vn/vn_stage_services.h"
#include "vn/vn_tween.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QColor kNarratorText = QColor::fromRgbF(0.78f, 0.78f, 0.84f);
const QColor kSpokenText = QColor::fromRgbF(0.95f, 0.95f, 0.97f);

constexpr int kChoiceSideMargin = 28;
constexpr int kChoiceAboveNav = 160;
constexpr int kChoiceHeight = 360;
constexpr int kChoiceSpacing = 10;
constexpr int kTextBoxSide = 12;
constexpr int kTextBoxTop = 190;     // above the stage's bottom edge
constexpr int kTextBoxBottom = 40;   // above the stage's bottom edge
constexpr int kNameSize = 15;
constexpr int kLineSize = 17;
constexpr int kPromptSize = 14;
constexpr int kOptionSize = 15;
constexpr int kOptionMinHeight = 48;

// The full-stage control that turns presses into advance intents.
class TapCatcher : public QWidget {
public:
    TapCatcher(std::function<void()> on_tap, QWidget* parent) : QWidget(parent), _on_tap(std::move(on_tap)) {
        setObjectName(QStringLiteral("TapCatcher"));
        setAttribute(Qt::WA_AcceptTouchEvents);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() == Qt::LeftButton) _on_tap();
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::TouchBegin) {
            e->accept();
            _on_tap();
            return true;
        }
        if (e->type() == QEvent::TouchUpdate || e->type() == QEvent::TouchEnd) {
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }

private:
    std::function<void()> _on_tap;
};

// The dark translucent rounded panel behind the name plate and the line.
class TextPanel : public QWidget {
public:
    explicit TextPanel(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("TextBox"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        p.fillPath(path, QColor(10, 10, 16, 214));
        p.setPen(QPen(QColor(255, 255, 255, 26), 1));
        p.drawPath(path);
    }
};

QFont sized_font(const QFont& base, int pixels, bool bold = false) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void set_text_color(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

// A button label is plain text; "&" would otherwise mark a shortcut.
QString button_text(const QString& text) {
    QString t = text;
    return t.replace(QChar(u'&'), QStringLiteral("&&"));
}

const json::value& value_or_empty(const json::object& obj, std::string_view key) {
    static const json::value kEmpty = json::array();
    const json::value* v = rec::find(obj, key);
    return v ? *v : kEmpty;
}

}  // namespace

VNStage::VNStage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("VNStage"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    build_controls();
    follow_parent();
}

VNStage::~VNStage() {
    teardown();
}

// ---- controls ----

void VNStage::build_controls() {
    _bg_a = new VNPictureView(VNPictureView::Mode::Cover, this);
    _bg_a->setObjectName(QStringLiteral("BackgroundA"));
    _bg_b = new VNPictureView(VNPictureView::Mode::Cover, this);
    _bg_b->setObjectName(QStringLiteral("BackgroundB"));
    _bg_a->hide();
    _bg_b->hide();
    _front = _bg_a;
    _bg_fade = new VNTween(this);

    _sprite_layer = new QWidget(this);
    _sprite_layer->setObjectName(QStringLiteral("SpriteLayer"));
    _sprite_layer->setAttribute(Qt::WA_TransparentForMouseEvents);

    _tap_catcher = new TapCatcher([this] { handle_advance_intent(); }, this);

    _choice_box = new QWidget(this);
    _choice_box->setObjectName(QStringLiteral("ChoiceBox"));
    _choice_layout = new QVBoxLayout(_choice_box);
    _choice_layout->setContentsMargins(0, 0, 0, 0);
    _choice_layout->setSpacing(kChoiceSpacing);
    _choice_layout->addStretch(1);
    _choice_box->hide();

    _text_box = new TextPanel(this);
    auto* text_layout = new QVBoxLayout(_text_box);
    text_layout->setContentsMargins(16, 10, 16, 12);
    text_layout->setSpacing(4);
    _name_plate = new QLabel(_text_box);
    _name_plate->setObjectName(QStringLiteral("NamePlate"));
    _name_plate->setTextFormat(Qt::PlainText);
    _name_plate->setFont(sized_font(font(), kNameSize, true));
    set_text_color(_name_plate, VNContent::default_name_color());
    _line_label = new VNLineView(_text_box);
    _line_label->setObjectName(QStringLiteral("LineText"));
    _line_label->setFont(sized_font(font(), kLineSize));
    _line_label->set_color(kSpokenText);
    _line_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    text_layout->addWidget(_name_plate);
    text_layout->addWidget(_line_label, 1);

    // Every control says whether it shows. The host may show the stage while it is still
    // being built (an overlay layer shows itself as soon as a child arrives), and a control
    // added to a shown parent stays hidden until it is shown itself: left implicit, the tap
    // catcher and the sprite layer would never show, and clicks would fall on the backdrop.
    _sprite_layer->show();
    _tap_catcher->show();
    _text_box->show();

    // Large text scales the controls built here; option buttons made later keep their sizes.
    UiTextScale::apply_to(this);
    layout_controls();
}

void VNStage::layout_controls() {
    const QRect all = rect();
    const int W = width();
    const int H = height();
    _bg_a->setGeometry(all);
    _bg_b->setGeometry(all);
    _sprite_layer->setGeometry(all);
    _tap_catcher->setGeometry(all);
    const int choice_bottom = H - (kChoiceAboveNav + BOTTOM_NAV_INSET);
    _choice_box->setGeometry(kChoiceSideMargin, choice_bottom - kChoiceHeight, std::max(0, W - 2 * kChoiceSideMargin),
                             kChoiceHeight);
    _text_box->setGeometry(kTextBoxSide, H - kTextBoxTop, std::max(0, W - 2 * kTextBoxSide), kTextBoxTop - kTextBoxBottom);
    for (const auto& s : _sprites) {
        if (s) s->relayout();
    }
}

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
    if (_data.empty()) {
        release();
        return;
    }
    _enter_vn(_scene_id, _data);
    _hide_shell_chrome();
    _walk(_generation, VNContent::entry_node(_data));
}

void VNStage::_enter_vn(const QString& vn_id, const json::object& data) {
    _scene_id = vn_id;
    _data = data;
    _nodes = rec::object(data, "nodes");
    _cache[vn_id] = data;
    if (!_visited.contains(vn_id)) _visited << vn_id;
    VNContent::mark_watched(vn_id);
}

bool VNStage::alive(quint64 generation) const {
    return generation == _generation && !_finished && !_torn_down;
}

// ---- the walk ----

void VNStage::_walk(quint64 gen, QString node_id) {
    _current_node = std::move(node_id);
    while (alive(gen)) {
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
            if (!_skip_mode) vn_services::play_sfx(rec::text(node, "media"));
        } else if (type == QLatin1String("say")) {
            if (!_skip_mode) {
                _present_say(gen, node, beat, next);
                return;
            }
            json::object entry;
            entry["speaker"] = rec::str(rec::text(node, "speaker"));
            entry["text"] = rec::str(rec::raw_text(node, "text"));
            _backlog.emplace_back(std::move(entry));
        } else if (type == QLatin1String("choice")) {
            vn_services::apply_effects(value_or_empty(node, "effects"));
            if (!alive(gen)) return;
            const json::array options = _valid_options(node);
            if (options.empty()) {
                next = rec::raw_text(node, "fallback_next");
            } else if (_skip_mode) {
                const json::object& option = options.front().get_object();
                vn_services::apply_effects(value_or_empty(option, "effects"));
                if (!alive(gen)) return;
                json::object entry;
                entry["choice"] = rec::str(rec::text(option, "text"));
                _backlog.emplace_back(std::move(entry));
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
        if (pause_before(gen, beat, next)) return;
        _current_node = next;
    }
}

bool VNStage::pause_before(quint64 gen, double beat_delay, const QString& target) {
    if (_skip_mode || beat_delay <= 0.0) return false;
    const qint64 ms = std::llround(beat_delay * 1000.0 * vn_services::chat_speed_scale());
    Clock* clock = Engine::clock();
    if (ms <= 0 || !clock) return false;
    _nodes_without_wait = 0;
    _nodes_this_frame = 0;
    _current_node = target;
    clock->after(int(std::min<qint64>(ms, INT_MAX)), this, [this, gen, target] {
        if (alive(gen)) _walk(gen, target);
    });
    return true;
}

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

void VNStage::wait_frames(quint64 gen, std::function<bool()> ready, std::function<void()> then) {
    Clock* clock = Engine::clock();
    if (!clock) return;
    clock->next_frame(this, [this, gen, ready = std::move(ready), then = std::move(then)]() mutable {
        if (!alive(gen)) return;
        if (ready()) {
            then();
            return;
        }
        wait_frames(gen, std::move(ready), std::move(then));
    });
}

void VNStage::end_walk(quint64 gen) {
    if (alive(gen) && _current_node.isEmpty()) _finish(QString());
}

void VNStage::_chain_to(quint64 gen, const json::object& node) {
    const QString id = rec::text(node, "vn");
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
    const quint64 next_gen = ++_generation;
    _enter_vn(id, data);
    _choice_box->hide();
    show_text_box();
    _typing = false;
    _awaiting_advance = false;
    _advance_released = false;
    _reveal_skip = false;
    _awaiting_choice = false;
    _chosen_option = -1;
    _walk(next_gen, VNContent::entry_node(data));
}

void VNStage::_finish(const QString& ending_id) {
    if (_finished || _torn_down) return;
    _finished = true;
    QString ending = ending_id.trimmed();
    if (ending.isEmpty()) ending = QString::fromLatin1(VNContent::DEFAULT_ENDING);
    _last_ending = ending;
    _typing = false;
    _awaiting_advance = false;
    _awaiting_choice = false;
    VNContent::mark_ending_seen(_scene_id, ending);
    if (GameState* gs = Engine::game_state()) gs->set_variable(QStringLiteral("vn_ending:") + _scene_id, json::value(json::string(rec::str(ending))));
    vn_services::stop_music();
    _music.clear();
    QPointer<VNStage> self(this);
    emit finished(_scene_id, ending);
    if (self) release();
}

void VNStage::dismiss() { release(); }

void VNStage::release() {
    teardown();
    // Out of the tree at once, so lookups by name no longer find it; freed at the end of the frame.
    hide();
    setObjectName(QString());
    setParent(nullptr);
    deleteLater();
}

void VNStage::teardown() {
    if (_torn_down) return;
    _torn_down = true;
    ++_generation;
    _typing = false;
    _awaiting_advance = false;
    _awaiting_choice = false;
    if (_started) vn_services::stop_music();
    _restore_shell_chrome();
    if (_watched_parent) _watched_parent->removeEventFilter(this);
}

// ---- shell bars ----

QWidget* VNStage::find_shell() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("PhoneShell")) return w;
    }
    return nullptr;
}

void VNStage::_hide_shell_chrome() {
    QWidget* shell = find_shell();
    if (!shell) return;
    _chrome_shell = shell;
    hide_shell_layers();
    // Banners may get their layer only once one arrives: keep looking while the scene plays.
    if (Clock* clock = Engine::clock()) connect(clock, &Clock::frame, this, &VNStage::hide_shell_layers);
}

namespace {
bool shell_offers(const QWidget* shell, const char* signature) {
    return shell->metaObject()->indexOfMethod(signature) >= 0;
}
}  // namespace

void VNStage::hide_shell_layers() {
    if (!_chrome_shell || _torn_down) return;
    // The status and navigation bars are hidden while the scene plays; the floating back
    // button and the push banners stay out of reach under the stage.
    if (!_bars_held_by_shell && shell_offers(_chrome_shell, "hide_bars_for(QObject*)") &&
        shell_offers(_chrome_shell, "release_bars_for(QObject*)")) {
        _bars_held_by_shell = QMetaObject::invokeMethod(_chrome_shell, "hide_bars_for", Qt::DirectConnection,
                                                        Q_ARG(QObject*, this));
    }
    for (const char* name : {"StatusBarLayer", "NavBarLayer", "MobileControlsLayer", "PushNotifLayer"}) {
        const bool bar = qstrcmp(name, "StatusBarLayer") == 0 || qstrcmp(name, "NavBarLayer") == 0;
        if (bar && _bars_held_by_shell) continue;
        QWidget* layer = _chrome_shell->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        if (!layer) continue;
        const bool known = std::any_of(_hidden_bars.begin(), _hidden_bars.end(),
                                       [layer](const QPointer<QWidget>& p) { return p == layer; });
        if (!known) {
            layer->setProperty("_vn_was_visible", !layer->isHidden());
            _hidden_bars << layer;
        }
        if (!layer->isHidden()) layer->hide();
    }
}

void VNStage::_restore_shell_chrome() {
    if (Clock* clock = Engine::clock()) disconnect(clock, &Clock::frame, this, &VNStage::hide_shell_layers);
    for (const QPointer<QWidget>& bar : _hidden_bars) {
        if (bar) bar->setVisible(bar->property("_vn_was_visible").toBool());
    }
    _hidden_bars.clear();
    if (_bars_held_by_shell && _chrome_shell) {
        QMetaObject::invokeMethod(_chrome_shell, "release_bars_for", Qt::DirectConnection, Q_ARG(QObject*, this));
    }
    _bars_held_by_shell = false;
    _chrome_shell = nullptr;
}

// ---- presentation ----

void VNStage::show_text_box() {
    _text_box->show();
}

void VNStage::_apply_background(const QString& ref) {
    _background = ref;
    const QImage picture = vn_services::load_texture(ref);
    if (_skip_mode) {
        _bg_fade->stop();
        VNPictureView* other = _front == _bg_a ? _bg_b : _bg_a;
        other->hide();
        _front->set_image(picture);
        _front->set_opacity(1.0);
        _front->setVisible(!picture.isNull());
        return;
    }
    VNPictureView* previous = _front;
    VNPictureView* incoming = previous == _bg_a ? _bg_b : _bg_a;
    _bg_fade->stop();
    incoming->set_image(picture);
    incoming->set_opacity(0.0);
    incoming->setVisible(!picture.isNull());
    incoming->stackUnder(_sprite_layer);  // above the other picture of the pair
    _front = incoming;
    _bg_fade->start(
        BG_FADE_SECONDS * vn_services::chat_speed_scale(), [incoming](double t) { incoming->set_opacity(t); },
        [previous] { previous->hide(); });
}

double VNStage::_dim_for(const QString& character_id) const {
    if (_skip_mode) return 1.0;
    if (_speaking.isEmpty()) return VNContent::NARRATOR_DIM;
    return character_id == _speaking ? 1.0 : VNContent::SPEAKER_DIM;
}

void VNStage::dim_all() {
    for (const auto& s : _sprites) {
        if (!s || s->is_leaving()) continue;
        VNSprite* sprite = s.data();
        const double from = sprite->opacity();
        const double to = _dim_for(sprite->character_id());
        sprite->fade()->start(DIM_TWEEN_SECONDS, [sprite, from, to](double t) { sprite->set_opacity(from + (to - from) * t); });
    }
}

void VNStage::_apply_add_char(const json::object& node) {
    const VNLayer layer = VNContent::normalize_layer(node);
    _layers.push_back(layer);
    if (_skip_mode) return;
    auto* sprite = new VNSprite(layer, vn_services::load_texture(layer.media), _sprite_layer);
    _sprites << sprite;
    const double direction = layer.x <= 0.5 ? -1.0 : 1.0;
    sprite->set_opacity(0.0);
    sprite->set_slide_offset(direction * ENTRANCE_SLIDE);
    sprite->show();
    const double to = _dim_for(layer.character_id);
    sprite->slide()->start(ENTRANCE_SECONDS, [sprite, direction](double t) {
        sprite->set_slide_offset(direction * ENTRANCE_SLIDE * (1.0 - VNTween::ease_out(t)));
    });
    sprite->fade()->start(ENTRANCE_SECONDS, [sprite, to](double t) { sprite->set_opacity(to * t); });
}

void VNStage::_apply_remove_char(const QString& character_id) {
    const QString who = character_id.trimmed();
    std::erase_if(_layers, [&](const VNLayer& l) { return who.isEmpty() || l.character_id == who; });
    if (_skip_mode) return;
    for (auto it = _sprites.begin(); it != _sprites.end();) {
        VNSprite* sprite = it->data();
        if (!sprite || who.isEmpty() || sprite->character_id() == who) {
            it = _sprites.erase(it);
            if (!sprite) continue;
            sprite->set_leaving();
            sprite->setObjectName(QString());
            const double from = sprite->opacity();
            sprite->fade()->start(
                ENTRANCE_SECONDS, [sprite, from](double t) { sprite->set_opacity(from * (1.0 - t)); },
                [sprite] {
                    sprite->hide();
                    sprite->deleteLater();
                });
        } else {
            ++it;
        }
    }
}

void VNStage::_apply_music(const QString& ref) {
    _music = ref;
    vn_services::play_music(ref);
}

std::vector<int> VNStage::code_point_offsets(const QString& text) {
    std::vector<int> offsets;
    offsets.reserve(text.size() + 1);
    offsets.push_back(0);
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate();
        i += pair ? 2 : 1;
        offsets.push_back(i);
    }
    return offsets;
}

double VNStage::reveal_seconds(int code_points, double speed_scale) {
    const double base = std::clamp(code_points / CHARACTERS_PER_SECOND, MIN_REVEAL_SECONDS, MAX_REVEAL_SECONDS);
    return base * speed_scale;
}

QString VNStage::visible_text() const { return _line_label->visible_text(); }

void VNStage::_present_say(quint64 gen, const json::object& node, double beat_delay, const QString& target) {
    const QString speaker = rec::text(node, "speaker");
    const bool narrator = speaker.isEmpty();
    _speaking = (narrator || speaker == QLatin1String("player")) ? QString() : speaker;
    dim_all();

    if (narrator) {
        _name_plate->hide();
    } else {
        _name_plate->setText(VNContent::speaker_name(speaker));
        set_text_color(_name_plate, VNContent::speaker_color(speaker));
        _name_plate->show();
    }
    _line = rec::raw_text(node, "text");
    _line_offsets = code_point_offsets(_line);
    _line_label->set_color(narrator ? kNarratorText : kSpokenText);
    _line_label->set_text(_line);
    show_text_box();

    const int n = int(_line_offsets.size()) - 1;
    _reveal_duration_ms = reveal_seconds(n, vn_services::chat_speed_scale()) * 1000.0;
    Clock* clock = Engine::clock();
    _reveal_start_ms = clock ? clock->now_ms() : 0;
    _shown_code_points = 0;
    _typing = true;
    _awaiting_advance = false;
    _advance_released = false;
    _reveal_skip = false;
    _nodes_without_wait = 0;
    _nodes_this_frame = 0;

    const QString line = _line;
    wait_frames(
        gen,
        [this] {
            reveal_step();
            return !_typing && _advance_released;
        },
        [this, gen, beat_delay, target, speaker, line] {
            _awaiting_advance = false;
            _advance_released = false;
            json::object entry;
            entry["speaker"] = rec::str(speaker);
            entry["text"] = rec::str(line);
            _backlog.emplace_back(std::move(entry));
            go_on(gen, beat_delay, target);
        });
}

void VNStage::reveal_step() {
    if (!_typing) return;
    const int n = int(_line_offsets.size()) - 1;
    Clock* clock = Engine::clock();
    const double elapsed = clock ? double(clock->now_ms() - _reveal_start_ms) : _reveal_duration_ms;
    if (_reveal_skip || elapsed >= _reveal_duration_ms) {
        _shown_code_points = n;
        _line_label->set_visible_length(int(_line.size()));
        _typing = false;
        _reveal_skip = false;
        _awaiting_advance = true;
        return;
    }
    const int most = std::max(n, 1);
    const double ratio = std::min(elapsed / _reveal_duration_ms, 1.0);
    const int shown = std::min(std::min(int(std::lround(most * ratio)), most), n);
    _shown_code_points = shown;
    _line_label->set_visible_length(_line_offsets[size_t(shown)]);
}

void VNStage::handle_advance_intent() {
    if (_finished || _torn_down || _awaiting_choice) return;
    if (_typing) {
        _reveal_skip = true;
        return;
    }
    if (_awaiting_advance) _advance_released = true;
}

json::array VNStage::_valid_options(const json::object& node) const {
    json::array out;
    for (const json::value& v : rec::array(node, "options")) {
        if (!v.is_object()) continue;
        const json::value* condition = rec::find(v.get_object(), "condition");
        const QString text = condition ? rec::text_of(*condition) : QString();
        if (text.isEmpty() || vn_services::evaluate_condition(text)) out.push_back(v);
    }
    return out;
}

void VNStage::clear_choice_box() {
    // Old buttons and the old prompt go; the stretch that keeps the content at the bottom stays.
    while (_choice_layout->count() > 1) {
        QLayoutItem* item = _choice_layout->takeAt(1);
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setObjectName(QString());
            w->deleteLater();
        }
        delete item;
    }
}

QList<QPushButton*> VNStage::choice_buttons() const {
    QList<QPushButton*> out;
    for (int i = 0; i < _choice_layout->count(); ++i) {
        if (auto* b = qobject_cast<QPushButton*>(_choice_layout->itemAt(i)->widget())) out << b;
    }
    return out;
}

QList<VNSprite*> VNStage::sprites() const {
    QList<VNSprite*> out;
    for (const auto& s : _sprites) {
        if (s) out << s.data();
    }
    return out;
}

json::object VNStage::stage_state() const {
    json::array layers;
    for (const VNLayer& l : _layers) layers.emplace_back(l.to_record());
    json::object out;
    out["background"] = rec::str(_background);
    out["music"] = rec::str(_music);
    out["layers"] = std::move(layers);
    return out;
}

void VNStage::_present_choice(quint64 gen, const json::object& node, const json::array& options, double beat_delay) {
    _awaiting_choice = true;
    _chosen_option = -1;
    _speaking.clear();
    dim_all();
    _text_box->hide();
    clear_choice_box();

    const QString prompt = rec::find(node, "prompt") ? rec::text(node, "prompt") : rec::text(node, "text");
    if (!prompt.isEmpty()) {
        auto* label = new QLabel(prompt, _choice_box);
        label->setObjectName(QStringLiteral("ChoicePrompt"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(sized_font(font(), kPromptSize));
        set_text_color(label, QColor(255, 255, 255, 166));
        _choice_layout->addWidget(label);
    }
    for (int i = 0; i < int(options.size()); ++i) {
        const json::object& option = options[size_t(i)].get_object();
        auto* button = new QPushButton(button_text(rec::text(option, "text")), _choice_box);
        button->setObjectName(QStringLiteral("ChoiceOption"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(kOptionMinHeight);
        button->setStyleSheet(QStringLiteral(
                                  "QPushButton { background-color: rgba(22, 24, 34, 230); color: rgb(242, 242, 247);"
                                  " border: 1px solid rgba(255, 255, 255, 46); border-radius: 12px;"
                                  " padding: 10px 16px; font-size: %1px; }"
                                  "QPushButton:hover, QPushButton:pressed { background-color: rgba(52, 58, 76, 240);"
                                  " border: 1px solid rgba(96, 156, 255, 230); }")
                                  .arg(kOptionSize));
        connect(button, &QPushButton::clicked, this, [this, gen, i] {
            if (gen == _generation && _awaiting_choice && !_finished && _chosen_option < 0) _chosen_option = i;
        });
        _choice_layout->addWidget(button);
    }
    _choice_box->show();
    _choice_box->raise();
    _nodes_without_wait = 0;
    _nodes_this_frame = 0;

    wait_frames(
        gen, [this] { return _chosen_option >= 0; },
        [this, gen, options, beat_delay] {
            const int index = _chosen_option;
            _chosen_option = -1;
            _awaiting_choice = false;
            _choice_box->hide();
            show_text_box();
            if (index < 0 || index >= int(options.size())) return;
            const json::object& option = options[size_t(index)].get_object();
            vn_services::apply_effects(value_or_empty(option, "effects"));
            if (!alive(gen)) return;
            json::object entry;
            entry["choice"] = rec::str(rec::text(option, "text"));
            _backlog.emplace_back(std::move(entry));
            go_on(gen, beat_delay, rec::raw_text(option, "next"));
        });
}
