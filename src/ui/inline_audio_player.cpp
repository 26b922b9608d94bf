/*
 * Plays one sound through a player from the audio backend and mirrors its position in a slider and
 * a time label. setup loads the stream and resets the row, after which the buttons and slider
 * handlers act on the player. While the sound plays, the clock's frame signal runs update_frame,
 * which copies the player's position to the controls. _playing is the row's own view of the state,
 * and _paused_s holds the position to start from while it is false. Slider moves made by the code
 * block signals, so on_slider_value does not take them for the user's input.
 */
#include "ui/inline_audio_player.h"

#include "content/asset_content.h"
#include "content/audio_playback.h"
#include "engine/engine.h"
#include "ui/label_util.h"
#include "ui/overlay_frame.h"
#include "ui/ui_text_scale.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

void set_icon(QPushButton* button, const QString& icon, int size_px) {
    OverlayFrame::set_icon(button, icon, size_px);
}

QPushButton* icon_button(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The side of 34 pixels is twice the 17 pixel radius in the style sheet, so the pressed
    // background is a circle.
    button->setFixedSize(34, 34);
    return button;
}

}  // namespace

InlineAudioPlayer::InlineAudioPlayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("InlineAudioPlayer"));
    build();
    // Without a backend _player stays null, has_stream stays false and the row keeps its missing
    // panel whatever setup is given.
    if (AudioBackend* backend = Engine::audio_backend()) {
        _player = backend->create_player(this);
        _player->setObjectName(QStringLiteral("AudioPlayer"));
        connect(_player, &AudioStreamPlayer::finished, this, &InlineAudioPlayer::on_finished);
        connect(_player, &AudioStreamPlayer::failed, this, &InlineAudioPlayer::on_failed);
    }
    // Nothing loaded yet: the row shows its missing panel until setup finds a sound.
    show_missing();
}

InlineAudioPlayer::~InlineAudioPlayer() {
    // Frame updates end first, and the player is withdrawn as the active one before it stops, so
    // the registration does not outlast the row.
    set_frame_updates(false);
    if (_player) {
        AudioPlayback::clear_active(_player);
        _player->stop();
    }
}

void InlineAudioPlayer::build() {
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#InlineAudioPlayer { background: rgba(255, 255, 255, 20); border-radius: 10px; }"
        "#InlineAudioPlayer QPushButton { color: #E8E8F0; background: transparent; border: none; padding: 0; }"
        "#InlineAudioPlayer QPushButton:pressed { background: rgba(108, 99, 255, 46); border-radius: 17px; }"
        "#TimeLabel { color: #8888A8; }"
        "#MissingPanel { background: rgba(97, 18, 18, 255); border: 2px solid rgba(242, 56, 46, 255);"
        " border-radius: 8px; }"
        "#MissingLabel { color: rgb(255, 128, 115); }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 10, 4);
    row->setSpacing(4);

    _play_btn = icon_button(QStringLiteral("PlayBtn"), this);
    _rew_btn = icon_button(QStringLiteral("RewBtn"), this);
    _fwd_btn = icon_button(QStringLiteral("FwdBtn"), this);
    _seek = new QSlider(Qt::Horizontal, this);
    _seek->setObjectName(QStringLiteral("SeekSlider"));
    _seek->setFocusPolicy(Qt::NoFocus);
    _seek->setMinimumWidth(60);
    _time = new QLabel(this);
    _time->setObjectName(QStringLiteral("TimeLabel"));
    _time->setTextFormat(Qt::PlainText);
    _time->setMinimumWidth(_time->fontMetrics().horizontalAdvance(QStringLiteral("00:00 / 00:00")) + 4);
    _time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelUtil::set_font(_time, 12);

    _missing_panel = new QFrame(this);
    _missing_panel->setObjectName(QStringLiteral("MissingPanel"));
    _missing_panel->setMinimumHeight(36);
    auto* missing_layout = new QHBoxLayout(_missing_panel);
    missing_layout->setContentsMargins(10, 4, 10, 4);
    _missing_label = LabelUtil::make(_missing_panel, QStringLiteral("MissingLabel"), QString(), 12);
    _missing_label->setAlignment(Qt::AlignCenter);
    missing_layout->addWidget(_missing_label);

    row->addWidget(_play_btn);
    row->addWidget(_rew_btn);
    row->addWidget(_fwd_btn);
    row->addWidget(_seek, 1);
    row->addWidget(_time);
    // The slider and the missing panel both stretch; only one of them is shown at a time, so
    // whichever is visible takes the free width.
    row->addWidget(_missing_panel, 1);

    set_icon(_rew_btn, QStringLiteral("audio_rewind"), 16);
    set_icon(_fwd_btn, QStringLiteral("audio_forward"), 16);
    set_icon(_play_btn, QStringLiteral("audio_play"), 18);

    connect(_play_btn, &QPushButton::clicked, this, &InlineAudioPlayer::toggle_play);
    connect(_rew_btn, &QPushButton::clicked, this, [this] { step(-STEP_S); });
    connect(_fwd_btn, &QPushButton::clicked, this, [this] { step(STEP_S); });
    // This signal also fires during a drag. sliderPressed comes before it then, and the _dragging
    // flag set there lets on_slider_value tell a drag from a click.
    connect(_seek, &QSlider::valueChanged, this, &InlineAudioPlayer::on_slider_value);
    connect(_seek, &QSlider::sliderPressed, this, &InlineAudioPlayer::begin_seek_drag);
    connect(_seek, &QSlider::sliderReleased, this, &InlineAudioPlayer::end_seek_drag);
    UiTextScale::apply_to(this);
}

// Only a box layout takes the row in; under a parent with another layout or none it is just a
// child widget. Without a parent the row is not shown and belongs to the caller.
InlineAudioPlayer* InlineAudioPlayer::create(QWidget* parent, const QString& media_ref) {
    auto* row = new InlineAudioPlayer(parent);
    if (parent) {
        if (auto* box = qobject_cast<QBoxLayout*>(parent->layout())) box->addWidget(row);
        row->show();
    }
    row->setup(media_ref);
    return row;
}

// Can be called again on a row in use: the old sound stops and the kept position returns to zero
// before the new reference is loaded.
void InlineAudioPlayer::setup(const QString& media_ref) {
    set_frame_updates(false);
    if (_player && _playing) _player->stop();
    _playing = false;
    _paused_s = 0.0;
    _media_ref = media_ref.trimmed();
    _stream = AssetContent::load_audio_stream(_media_ref);
    if (!_stream.is_valid() || !_player) {
        // Clearing the stream makes has_stream false, which turns the row's actions into no-ops.
        _stream = {};
        show_missing();
        return;
    }
    _missing_panel->hide();
    for (QWidget* w : {static_cast<QWidget*>(_play_btn), static_cast<QWidget*>(_rew_btn),
                       static_cast<QWidget*>(_fwd_btn), static_cast<QWidget*>(_seek), static_cast<QWidget*>(_time)}) {
        w->show();
    }
    _player->set_stream(_stream);
    _length = AudioPlayback::stream_length(_stream);
    {
        // Changing range or value would emit valueChanged and seek the player, hence the blocker.
        // A sound of 12.5 s gives a range of 0 to 12500; an unknown length of 0 gives 0 to 10,
        // which set_length widens later.
        const QSignalBlocker block(_seek);
        _seek->setRange(0, int(std::lround(std::max(_length, MIN_SLIDER_MAX_S) * SLIDER_UNITS_PER_S)));
        _seek->setValue(0);
    }
    show_time(0.0);
    set_play_icon(false);
}

void InlineAudioPlayer::show_missing() {
    for (QWidget* w : {static_cast<QWidget*>(_play_btn), static_cast<QWidget*>(_rew_btn),
                       static_cast<QWidget*>(_fwd_btn), static_cast<QWidget*>(_seek), static_cast<QWidget*>(_time)}) {
        w->hide();
    }
    _missing_label->setText(OverlayFrame::text(QStringLiteral("media.no_audio"), QStringLiteral("Sin audio")));
    _missing_panel->show();
}

double InlineAudioPlayer::position() const {
    if (_playing && _player) return AudioPlayback::player_position(_player);
    return _paused_s;
}

void InlineAudioPlayer::toggle_play() {
    if (!has_stream()) return;
    if (_playing) {
        // The position is read before pause_at, because that call stops the player.
        pause_at(AudioPlayback::player_position(_player));
        return;
    }
    // Registering comes before play, so a row that was playing is stopped first; that row notices
    // it in its own update_frame.
    AudioPlayback::register_active(_player);
    // A sound paused at its very end starts over: with a length of 30 s, 29.97 is past 29.95 and
    // plays from 0, while 29.90 resumes where it was. With an unknown length the kept position is
    // used as it is.
    const double from = (_length > 0.0 && _paused_s >= _length - END_TOLERANCE_S) ? 0.0 : _paused_s;
    _player->play(from);
    _playing = true;
    set_play_icon(true);
    set_frame_updates(true);
}

void InlineAudioPlayer::stop() {
    pause_at(0.0);
    if (_player) AudioPlayback::clear_active(_player);
}

// A pause is a full stop of the player plus a remembered position, from which toggle_play starts
// it again. The row stays registered as the active one; only stop withdraws it.
void InlineAudioPlayer::pause_at(double position_s) {
    _paused_s = std::max(0.0, position_s);
    _playing = false;
    if (_player) _player->stop();
    set_play_icon(false);
    set_frame_updates(false);
}

void InlineAudioPlayer::step(double delta_s) {
    if (!has_stream()) return;
    const double target = position() + delta_s;
    AudioPlayback::seek_player(_player, target);
    const double length = AudioPlayback::player_length(_player);
    // With a length of 15 s and a position of 8 s, a step forward aims at 18 and is limited to 15,
    // and a step back aims at -2 and is limited to 0. With an unknown length only the lower bound
    // applies.
    const double limited = length > 0.0 ? std::clamp(target, 0.0, length) : std::max(0.0, target);
    // While playing, the player itself knows the position; while paused, the next toggle_play
    // needs it from here.
    if (!_playing) _paused_s = limited;
    set_slider_seconds(target);
    show_time(limited);
}

void InlineAudioPlayer::begin_seek_drag() { _dragging = true; }

void InlineAudioPlayer::end_seek_drag() {
    if (!_dragging) return;
    // The flag is cleared before the stream check, so a row that lost its sound during the drag
    // does not stay in the dragging state.
    _dragging = false;
    if (!has_stream()) return;
    const double target = slider_seconds();
    AudioPlayback::seek_player(_player, target);
    if (!_playing) _paused_s = target;
    show_time(target);
    if (_playing) set_frame_updates(true);
}

void InlineAudioPlayer::on_slider_value(int) {
    if (!has_stream()) return;
    // During a drag only the label follows the handle; the seek waits for end_seek_drag.
    if (_dragging) {
        show_time(slider_seconds());
        return;
    }
    // A click on the groove or a key moves the handle without a drag: seek there at once.
    const double target = slider_seconds();
    AudioPlayback::seek_player(_player, target);
    if (!_playing) _paused_s = target;
    show_time(target);
}

void InlineAudioPlayer::update_frame() {
    if (!_playing || !_player) return;
    // The length may be unknown when setup runs, so the player is asked on each frame until it
    // reports one.
    if (_length <= 0.0) {
        const double known = AudioPlayback::player_length(_player);
        if (known > 0.0) set_length(known);
    }
    // Tested before the drag check, so a stop from outside is noticed even while the user holds
    // the handle.
    if (!_player->is_playing()) {
        // Stopped from outside (another row started): the row shows itself paused where
        // the sound was last seen.
        pause_at(slider_seconds());
        return;
    }
    // The sound goes on during a drag, but the handle must not be pulled away from the user.
    if (_dragging) return;
    const double position_s = AudioPlayback::player_position(_player);
    set_slider_seconds(position_s);
    show_time(position_s);
}

// The sound ended by itself, so the player needs no stop; the row rewinds and the next toggle_play
// starts at zero.
void InlineAudioPlayer::on_finished() {
    _playing = false;
    _paused_s = 0.0;
    set_play_icon(false);
    set_slider_seconds(0.0);
    show_time(0.0);
    set_frame_updates(false);
}

void InlineAudioPlayer::on_failed() {
    // A file that does not decode is shown like a missing one; the player goes away.
    set_frame_updates(false);
    _playing = false;
    _stream = {};
    // This slot runs from the player's own signal, so the player is disconnected and deleted later
    // instead of at once. No new player is made, so a later setup on this row shows the missing
    // panel too.
    if (AudioStreamPlayer* player = _player.data()) {
        AudioPlayback::clear_active(player);
        player->disconnect(this);
        _player.clear();
        player->deleteLater();
    }
    show_missing();
    // Emitted last, so that listeners find the row in its final state.
    emit stream_failed();
}

bool InlineAudioPlayer::event(QEvent* event) {
    // Qt sends ParentChange after the parent has changed, so a null parent means the row was taken
    // out. A move to another parent lets the sound go on.
    if (event->type() == QEvent::ParentChange && !parentWidget()) stop();
    return QWidget::event(event);
}

void InlineAudioPlayer::set_length(double length_s) {
    _length = std::max(0.0, length_s);
    // A smaller maximum could push the value down and emit valueChanged, which would seek the
    // player.
    const QSignalBlocker block(_seek);
    _seek->setMaximum(int(std::lround(std::max(_length, MIN_SLIDER_MAX_S) * SLIDER_UNITS_PER_S)));
    show_time(position());
}

void InlineAudioPlayer::show_time(double position_s) {
    _time->setText(QStringLiteral("%1 / %2").arg(AudioPlayback::format_time(position_s),
                                                 AudioPlayback::format_time(_length)));
}

void InlineAudioPlayer::set_play_icon(bool playing) {
    set_icon(_play_btn, playing ? QStringLiteral("audio_pause") : QStringLiteral("audio_play"), 18);
}

void InlineAudioPlayer::set_frame_updates(bool on) {
    // The old connection is dropped first, so repeated calls with true leave one update per frame.
    // Without a clock the sound plays but the row does not follow it.
    if (_frame_connection) {
        disconnect(_frame_connection);
        _frame_connection = {};
    }
    if (!on) return;
    if (Clock* clock = Engine::clock()) {
        _frame_connection = connect(clock, &Clock::frame, this, [this](double) { update_frame(); });
    }
}

void InlineAudioPlayer::set_slider_seconds(double seconds) {
    const QSignalBlocker block(_seek);
    // Seconds are rounded to whole units, 1.2346 becoming 1235, and QSlider itself caps the value
    // at its maximum.
    _seek->setValue(int(std::lround(std::max(0.0, seconds) * SLIDER_UNITS_PER_S)));
}

// The cast keeps the fraction: 1500 units are 1.5 s, not 1.
double InlineAudioPlayer::slider_seconds() const { return double(_seek->value()) / SLIDER_UNITS_PER_S; }
