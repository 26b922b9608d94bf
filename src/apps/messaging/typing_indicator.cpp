#include "apps/messaging/typing_indicator.h"

#include "apps/messaging/chat_bubble.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/wait_animation.h"
#include "ui/ui_icons_util.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

TypingIndicator::TypingIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TypingIndicator"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10 + ChatBubble::AVATAR_SIDE + 8, 3, 10, 3);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TypingPanel"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    StyleBox box = StyleBox::of(ChatBubble::other_slate());
    box.set_radius_all(16);
    box.set_margins_all(0);
    StyleSheet::set_panel(panel, box);
    auto* dots = new QHBoxLayout(panel);
    dots->setContentsMargins(14, 12, 14, 12);
    dots->setSpacing(5);
    for (int i = 0; i < 3; ++i) {
        QWidget* dot = UiIconsUtil::make_typing_dot(6.0, 1.0);
        dot->setParent(panel);
        dots->addWidget(dot);
        TransformEffect* fx = TransformEffect::of(dot);
        fx->set_opacity(0.5);
        auto* loop = new QSequentialAnimationGroup(this);
        loop->setObjectName(QStringLiteral("TypingDotLoop"));
        if (i > 0) loop->addAnimation(new WaitAnimation(150 * i, loop));
        auto* up = new QPropertyAnimation(fx, "opacity", loop);
        up->setStartValue(0.3);
        up->setEndValue(1.0);
        up->setDuration(400);
        loop->addAnimation(up);
        auto* down = new QPropertyAnimation(fx, "opacity", loop);
        down->setStartValue(1.0);
        down->setEndValue(0.3);
        down->setDuration(400);
        loop->addAnimation(down);
        loop->setLoopCount(-1);
    }
    row->addWidget(panel);
    row->addStretch(1);
    hide();
}

void TypingIndicator::start() {
    for (auto* loop : findChildren<QSequentialAnimationGroup*>(QStringLiteral("TypingDotLoop"))) {
        if (loop->state() != QAbstractAnimation::Running) loop->start();
    }
}

void TypingIndicator::stop() {
    for (auto* loop : findChildren<QSequentialAnimationGroup*>(QStringLiteral("TypingDotLoop"))) loop->stop();
}
