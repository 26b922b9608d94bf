#pragma once

#include <QVariantAnimation>

// A wait inside an animation group. Qt's QPauseAnimation runs on a wall-clock timer of its
// own when nothing else is animating, which the game's clock cannot drive; this wait is an
// ordinary animation that changes nothing, so it advances with every other animation.
class WaitAnimation : public QVariantAnimation {
    Q_OBJECT
public:
    explicit WaitAnimation(int ms, QObject* parent = nullptr);

protected:
    void updateCurrentValue(const QVariant& value) override;
};
