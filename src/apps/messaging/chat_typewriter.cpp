/*
 * Turns a label's text into a fixed time line of segments in start(), then plays what is left of
 * that time line through a Tween in run_from(). Pausing notes the point reached and kills the
 * tween; resuming fills the same tween again from that point. The tween's steps land in
 * show_count(), which sets the label's visible letters and counts the ticks. A reveal finishes
 * through end_reveal() or is cut short by stop(); both clear _tween, which marks that no reveal
 * exists.
 */
#include "apps/messaging/chat_typewriter.h"

#include "apps/messaging/reveal_label.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/sound_manager.h"
#include "platform/platform_context.h"
#include "platform/widgets/tween.h"
#include "ui/motion_prefs.h"

#include <algorithm>
#include <cmath>

namespace {

// Without a clock the time stays 0, so a pause then notes the point where the run began.
qint64 clock_ms() {
    Clock* clock = PlatformContext::clock();
    return clock ? clock->now_ms() : 0;
}

}  // namespace

ChatTypewriter::ChatTypewriter(QObject* parent) : QObject(parent) {}

bool ChatTypewriter::enabled() {
    if (!MotionPrefs::should_animate(QStringLiteral("typewriter"))) return false;
    GameState* state = Engine::game_state();
    if (!state || !rec::truthy(state->get_variable(QStringLiteral("settings:typewriter"), false))) return false;
    DialogueManager* dm = Engine::dialogue_manager();
    return dm && dm->chat_speed_scale() > 0.0;
}

// A paused tween has been killed, so _paused has to stand in for its running state.
bool ChatTypewriter::running() const { return _tween && (_paused || _tween->is_running()); }

void ChatTypewriter::stop() {
    if (_tween) {
        Tween* tween = _tween;
        // Cleared before the kill, so the finished handler, which compares against _tween, can no
        // longer match this tween.
        _tween = nullptr;
        tween->kill();
        tween->deleteLater();
    }
    _paused = false;
    if (_label) _label->set_visible_characters(-1);
    _label = nullptr;
}

void ChatTypewriter::set_paused(bool paused) {
    if (!_tween || paused == _paused) return;
    if (paused) {
        if (!_tween->is_running()) return;
        _paused_at_ms = std::min(_total_ms, _run_from_ms + int(clock_ms() - _run_started_ms));
        _paused = true;
        _tween->kill();
        return;
    }
    _paused = false;
    run_from(_paused_at_ms);
}

void ChatTypewriter::start(RevealLabel* label, double speed_scale, bool paused) {
    stop();
    const double speed = std::max(speed_scale, 0.4);
    const int total = label->total_characters();
    if (total <= 1) {
        label->set_visible_characters(-1);
        return;
    }
    // Code points, not QChars, so a surrogate pair is one entry; total must not exceed their
    // number, since the loop indexes by it.
    const QList<uint> chars = label->full_text().toUcs4();
    auto is_stop = [](uint c) { return c == '.' || c == '?' || c == '!' || c == ',' || c == ';' || c == ':'; };
    _segments.clear();
    // At speed 1, "Hi, yes" gives letters 0 to 3 from 0 ms for 60 ms, an 80 ms pause, letters 3 to
    // 7 from 140 ms for 80 ms and a 150 ms pause: _total_ms is 370.
    int at_ms = 0;
    int segment_start = 0;
    for (int i = 0; i < total; ++i) {
        if (!is_stop(chars[i]) && i != total - 1) continue;
        const int end = i + 1;
        Segment segment;
        segment.start_ms = at_ms;
        segment.duration_ms = std::max(1, int(std::lround((end - segment_start) * 0.02 * speed * 1000.0)));
        segment.from = segment_start;
        segment.to = end;
        _segments.push_back(segment);
        const double pause = chars[i] == ',' ? 0.08 : 0.15;
        at_ms += segment.duration_ms + int(std::lround(pause * speed * 1000.0));
        segment_start = end;
    }
    _total_ms = at_ms;
    auto* tween = new Tween(this);
    tween->setObjectName(QStringLiteral("Typewriter"));
    connect(tween, &Tween::finished, this, [this, tween] {
        if (_tween == tween) end_reveal();
    });
    _tween = tween;
    _label = label;
    _visible = 0;
    label->set_visible_characters(0);
    run_from(0);
    if (paused) set_paused(true);
}

void ChatTypewriter::run_from(int at_ms) {
    _tween->clear();
    for (const Segment& s : _segments) {
        const int end_ms = s.start_ms + s.duration_ms;
        if (end_ms <= at_ms) continue;
        auto setter = [this](double v) { show_count(int(v)); };
        if (s.start_ms >= at_ms) {
            _tween->add(_label, s.duration_ms, s.from, s.to, Tween::Ease::Linear, setter, s.start_ms - at_ms);
        } else {
            // The segment under way goes on from the letter it had reached.
            const double reached = s.from + double(s.to - s.from) * (at_ms - s.start_ms) / s.duration_ms;
            // Resumed at 170 ms, the second segment of "Hi, yes" has reached 3 + 4 * 30 / 80 = 4.5
            // and gets its remaining 50 ms.
            _tween->add(_label, end_ms - at_ms, reached, s.to, Tween::Ease::Linear, setter);
        }
    }
    // The pause after the last segment belongs to the reveal too.
    _tween->add(this, 0, 0.0, 0.0, Tween::Ease::Linear, {}, std::max(0, _total_ms - at_ms));
    _run_from_ms = at_ms;
    _run_started_ms = clock_ms();
    _tween->start();
}

void ChatTypewriter::show_count(int count) {
    if (_label) _label->set_visible_characters(count);
    if (count > _visible) {
        // A jump of several letters plays at most one tick, and letters beyond the fourth are not
        // carried over.
        _tick_counter += count - _visible;
        if (_tick_counter >= 4) {
            _tick_counter = 0;
            if (SoundManager* sound = Engine::sound_manager()) sound->play_typing();
        }
    }
    _visible = count;
}

void ChatTypewriter::end_reveal() {
    if (_label) _label->set_visible_characters(-1);
    Tween* tween = _tween;
    _tween = nullptr;
    _label = nullptr;
    // Deferred, as this runs inside the tween's own finished signal.
    tween->deleteLater();
}
