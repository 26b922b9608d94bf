#pragma once

#include "platform/audio_backend.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QSlider;

// A row that plays one sound: play/pause, ten seconds back and forward, a seek slider and
// "position / length". Chat bubbles, narration blocks and the audio inspector place one
// wherever a message carries a sound. Only one row in the program plays at a time: starting
// a row stops the one that played (AudioPlayback). A sound that is missing, is no sound or
// does not decode shows only the row's missing panel.
class InlineAudioPlayer : public QWidget {
    Q_OBJECT
public:
    static constexpr double STEP_S = 10.0;
    static constexpr double END_TOLERANCE_S = 0.05;
    static constexpr double MIN_SLIDER_MAX_S = 0.01;
    // The slider counts milliseconds.
    static constexpr int SLIDER_UNITS_PER_S = 1000;

    explicit InlineAudioPlayer(QWidget* parent = nullptr);
    ~InlineAudioPlayer() override;

    // A new row added to parent (to its layout when it has one) and set up with the ref.
    static InlineAudioPlayer* create(QWidget* parent, const QString& media_ref);

    // Loads the sound and prepares the row; may be called before the row is on screen.
    void setup(const QString& media_ref);

    QString media_ref() const { return _media_ref; }
    bool has_stream() const { return _stream.is_valid() && _player; }
    bool is_playing() const { return _playing; }
    // Seconds; 0 while the length is unknown.
    double length() const { return _length; }
    // The playback position in seconds (the kept position while paused).
    double position() const;
    AudioStreamPlayer* player() const { return _player; }

    // The controls' actions, as the buttons and the slider run them.
    void toggle_play();
    // Stops the sound and forgets the row as the playing one (the row is going away).
    void stop();
    void step(double delta_s);
    void begin_seek_drag();
    void end_seek_drag();
    // One per-frame update (connected to the clock's frame while playing).
    void update_frame();

signals:
    // The sound did not decode: the row now shows its missing panel.
    void stream_failed();

protected:
    // A row taken out of the screen tree stops and stops being the playing one.
    bool event(QEvent* event) override;

private:
    void build();
    void show_missing();
    void show_time(double position_s);
    void set_play_icon(bool playing);
    void set_frame_updates(bool on);
    void set_slider_seconds(double seconds);
    double slider_seconds() const;
    void set_length(double length_s);
    void on_slider_value(int value);
    void on_finished();
    void on_failed();
    void pause_at(double position_s);

    QString _media_ref;
    AudioStream _stream;
    double _length = 0.0;
    bool _playing = false;
    bool _dragging = false;
    double _paused_s = 0.0;
    QPointer<AudioStreamPlayer> _player;
    QMetaObject::Connection _frame_connection;

    QPushButton* _play_btn = nullptr;
    QPushButton* _rew_btn = nullptr;
    QPushButton* _fwd_btn = nullptr;
    QSlider* _seek = nullptr;
    QLabel* _time = nullptr;
    QFrame* _missing_panel = nullptr;
    QLabel* _missing_label = nullptr;
};
