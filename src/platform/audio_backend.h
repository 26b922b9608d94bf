#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// A loaded audio stream: the file it plays and what is known of it before playing.
struct AudioStream {
    QString path;          // the media file on disk; "" means no stream
    double length_s = 0.0; // 0 when the length is unknown until a player reads it
    bool loop = false;     // the stream's own looping: a looping stream never reports its end

    bool is_valid() const { return !path.isEmpty(); }
};

// One streamed audio player (an inline audio row's player, the music player).
// A player never frees itself; its owner does.
class AudioStreamPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void set_stream(const AudioStream& stream) = 0;
    virtual AudioStream stream() const = 0;
    virtual void set_volume_db(double volume_db) = 0;
    virtual double volume_db() const = 0;
    virtual void set_bus(const QString& bus) = 0;
    virtual QString bus() const = 0;

    // Starts the stream from a position in seconds.
    virtual void play(double from_s = 0.0) = 0;
    virtual void stop() = 0;
    virtual bool is_playing() const = 0;
    virtual double position_s() const = 0;
    virtual void seek_s(double position_s) = 0;
    // The stream's length as far as the player knows it (0 = unknown).
    virtual double length_s() const = 0;

signals:
    // The stream reached its end (never for a looping stream).
    void finished();
    // The stream's file could not be decoded; the player has stopped.
    void failed();
};

// The game's audio output. Everything that makes a sound goes through the backend the
// engine holds, so tests record sounds instead of playing them and a machine without a
// sound device stays silent instead of failing.
class AudioBackend {
public:
    static constexpr const char* SFX_BUS = "SFX";
    static constexpr const char* MASTER_BUS = "Master";
    static constexpr double DEFAULT_VOLUME_DB = -6.0;

    virtual ~AudioBackend();

    virtual bool has_bus(const QString& bus) const = 0;
    // Plays a sound file once on a player of its own that goes away when the sound ends.
    virtual void play_one_shot(const QString& path, const QString& bus, double volume_db) = 0;
    // A new streamed player, a child of parent.
    virtual AudioStreamPlayer* create_player(QObject* parent) = 0;

    // A short sound (SfxPlayer plays packaged sounds through it): nothing for an empty path
    // or a file that does not exist (no message); otherwise once on the "SFX" bus when there
    // is one, else on "Master". Returns whether the sound was started.
    bool play_sfx(const QString& path, double volume_db = DEFAULT_VOLUME_DB);
    QString sfx_bus() const;
};
