#include "apps/messaging/chat_typewriter.h"

#include "apps/messaging/reveal_label.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/sound_manager.h"
#include "platform/widgets/wait_animation.h"
#include "ui/motion_prefs.h"

#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <algorithm>
#include <cmath>

ChatTypewriter::ChatTypewriter(QObject* parent) : QObject(parent) {}

bool ChatTypewriter::enabled() {
    if (!MotionPrefs::should_animate(QStringLiteral("typewriter"))) return false;
    GameState* state = Engine::game_state();
    if (!state || !rec::truthy(state->get_variable(QStringLiteral("settings:typewriter"), false))) return false;
    DialogueManager* dm = Engine::dialogue_manager();
    return dm && dm->chat_speed_scale() > 0.0;
}

bool ChatTypewriter::running() const { return _animation && _animation->state() != QAbstractAnimation::Stopped; }

void ChatTypewriter::stop() {
    if (_animation) {
        QSequentialAnimationGroup* anim = _animation;
        _animation = nullptr;
        anim->stop();
        anim->deleteLater();
    }
    if (_label) _label->set_visible_characters(-1);
    _label = nullptr;
}

void ChatTypewriter::set_paused(bool paused) {
    if (!_animation) return;
    if (paused && _animation->state() == QAbstractAnimation::Running) _animation->pause();
    if (!paused && _animation->state() == QAbstractAnimation::Paused) _animation->resume();
}

void ChatTypewriter::start(RevealLabel* label, double speed_scale, bool paused) {
    stop();
    const double speed = std::max(speed_scale, 0.4);
    const int total = label->total_characters();
    if (total <= 1) {
        label->set_visible_characters(-1);
        return;
    }
    const QList<uint> chars = label->full_text().toUcs4();
    auto* group = new QSequentialAnimationGroup(this);
    group->setObjectName(QStringLiteral("Typewriter"));
    auto is_stop = [](uint c) { return c == '.' || c == '?' || c == '!' || c == ',' || c == ';' || c == ':'; };
    int segment_start = 0;
    for (int i = 0; i < total; ++i) {
        if (!is_stop(chars[i]) && i != total - 1) continue;
        const int end = i + 1;
        auto* reveal = new QPropertyAnimation(label, "visible_characters", group);
        reveal->setStartValue(segment_start);
        reveal->setEndValue(end);
        reveal->setDuration(std::max(1, int(std::lround((end - segment_start) * 0.02 * speed * 1000.0))));
        connect(reveal, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const int now = v.toInt();
            if (now > _visible) {
                _tick_counter += now - _visible;
                if (_tick_counter >= 4) {
                    _tick_counter = 0;
                    if (SoundManager* sound = Engine::sound_manager()) sound->play_typing();
                }
            }
            _visible = now;
        });
        group->addAnimation(reveal);
        const double pause = chars[i] == ',' ? 0.08 : 0.15;
        group->addAnimation(new WaitAnimation(int(std::lround(pause * speed * 1000.0)), group));
        segment_start = end;
    }
    connect(group, &QAbstractAnimation::finished, this, [this, group] {
        if (_animation != group) return;
        if (_label) _label->set_visible_characters(-1);
        _animation = nullptr;
        _label = nullptr;
        group->deleteLater();
    });
    _animation = group;
    _label = label;
    _visible = 0;
    label->set_visible_characters(0);
    group->start();
    if (paused) group->pause();
}
