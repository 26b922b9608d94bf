#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// One sound played once. It lives under the application object (so it outlives the screen
// that asked for it) and frees itself when the output reports the sound finished.
class SfxVoice : public QObject {
    Q_OBJECT
public:
    SfxVoice(const QString& file, const QString& bus, double volume_db, QObject* parent);
    const QString& file() const { return _file; }
    const QString& bus() const { return _bus; }
    double volume_db() const { return _volume_db; }
    bool is_finished() const { return _finished; }
    // Called once by the output when the sound has ended (or could not play): emits
    // finished and frees the voice.
    void finish();

signals:
    void finished();

private:
    QString _file;
    QString _bus;
    double _volume_db = 0.0;
    bool _finished = false;
};

// The audio seam under SfxPlayer: the mixer's buses and a way to start one voice. The
// built-in output plays through Qt Multimedia and finishes every voice at once when the
// machine has no sound device; tests install their own.
class SfxOutput {
public:
    virtual ~SfxOutput() = default;
    virtual bool has_bus(const QString& name) const = 0;
    // Starts the voice; the output calls voice->finish() when it is over.
    virtual void start(SfxVoice* voice) = 0;
};

// One-shot sounds: the sound manager's short sounds, the push banner's entrance, the
// visual-novel stage's effects. Every call makes its own voice; sounds overlap freely.
class SfxPlayer {
public:
    static constexpr double DEFAULT_VOLUME_DB = -6.0;
    static constexpr int HAPTIC_MS = 100;
    static constexpr const char* NOTIF_POP_PATH = "assets/free/global/sfx/notif_soft.ogg";
    static constexpr const char* SFX_BUS = "SFX";
    static constexpr const char* MASTER_BUS = "Master";

    // Plays a packaged sound file once ("res://" prefix optional). Nothing happens, and
    // nothing is logged, for an empty path, a file that does not exist under the packaged
    // root, or without an application object. Returns the voice, or null.
    static SfxVoice* play(const QString& path, double volume_db = DEFAULT_VOLUME_DB);
    static SfxVoice* play_notif_pop();
    // Vibrates a handheld device for HAPTIC_MS; does nothing on other platforms.
    static void play_haptic();

    // The packaged file a path names, or "" when it is unsafe or missing.
    static QString resolve(const QString& path);

    // Replaces the output (null restores the built-in one). The caller keeps ownership.
    static void set_output(SfxOutput* output);
    static SfxOutput* output();
};
