#pragma once

#include <QObject>
#include <QPointer>

class QSequentialAnimationGroup;
class RevealLabel;

// Reveals a narration text letter by letter: segment by segment, each ending at a stop
// (. ? ! , ; :) or at the last letter, each revealed in 0.02 s a letter and followed by a
// pause (0.08 s after a comma, 0.15 s after the other ends), every time scaled by the speed.
// Every fourth letter revealed plays the typing tick. One reveal runs at a time.
class ChatTypewriter : public QObject {
    Q_OBJECT
public:
    explicit ChatTypewriter(QObject* parent = nullptr);

    // Whether the settings let a reveal run: the typewriter motion, the `settings:typewriter`
    // setting and a chat speed above extra.
    static bool enabled();

    // Stops a running reveal and starts one on the label; speed: the chat speed scale.
    void start(RevealLabel* label, double speed_scale, bool paused);
    bool running() const;
    // Ends the reveal, showing the whole text.
    void stop();
    void set_paused(bool paused);

private:
    QPointer<QSequentialAnimationGroup> _animation;
    QPointer<RevealLabel> _label;
    int _tick_counter = 0;
    int _visible = 0;
};
