#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class RevealLabel;
class Tween;

// Reveals a narration text letter by letter: segment by segment, each ending at a stop
// (. ? ! , ; :) or at the last letter, each revealed in 0.02 s a letter and followed by a
// pause (0.08 s after a comma, 0.15 s after the other ends), every time scaled by the speed.
// Every fourth letter revealed plays the typing tick. One reveal runs at a time; a paused one
// goes on from where it stood.
class ChatTypewriter : public QObject {
    Q_OBJECT
public:
    explicit ChatTypewriter(QObject* parent = nullptr);

    // Whether the settings let a reveal run: the typewriter motion, the `settings:typewriter`
    // setting and a chat speed above extra.
    static bool enabled();

    // Stops a running reveal and starts one on the label; speed: the chat speed scale.
    void start(RevealLabel* label, double speed_scale, bool paused);
    // Running or paused.
    bool running() const;
    // Ends the reveal, showing the whole text.
    void stop();
    void set_paused(bool paused);

private:
    // One segment's reveal on the reveal's own time line, in milliseconds.
    struct Segment {
        int start_ms = 0;
        int duration_ms = 0;
        int from = 0;
        int to = 0;
    };
    // Runs the reveal from that point of its time line.
    void run_from(int at_ms);
    void show_count(int count);
    // The reveal has run to its end: the whole text shows.
    void end_reveal();

    QPointer<Tween> _tween;
    QPointer<RevealLabel> _label;
    std::vector<Segment> _segments;
    int _total_ms = 0;
    // Where on the time line the current run began, and when (clock time).
    int _run_from_ms = 0;
    qint64 _run_started_ms = 0;
    bool _paused = false;
    int _paused_at_ms = 0;
    int _tick_counter = 0;
    int _visible = 0;
};
