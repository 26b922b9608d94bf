/*
 * Builds a bubble with three dots and gives each its own looping opacity tween. The tweens are
 * children of the indicator and are found again by object name, so start and stop need no stored
 * pointers. Neither call changes visibility: the widget is hidden when built, and its owner shows
 * it.
 */
#include "apps/messaging/typing_indicator.h"

#include "apps/messaging/chat_bubble.h"
#include "platform/platform_context.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "ui/ui_icons_util.h"

#include <QHBoxLayout>

TypingIndicator::TypingIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TypingIndicator"));
    auto* row = new QHBoxLayout(this);
    // The left margin follows ChatBubble::AVATAR_SIDE, so the panel shifts along if the avatar
    // size changes.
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
        // Each pass: the dot's delay, up to full opacity, back down; then again.
        auto* loop = new Tween(this);
        loop->setObjectName(QStringLiteral("TypingDotLoop"));
        auto opacity = [fx](double v) { fx->set_opacity(v); };
        // The third dot, with i = 2, brightens from 300 to 700 ms and fades from 700 to 1100 ms of
        // its pass.
        loop->add(fx, 400, 0.3, 1.0, Tween::Ease::Linear, opacity, 150 * i);
        loop->add(fx, 400, 1.0, 0.3, Tween::Ease::Linear, opacity, 150 * i + 400);
        // A finished pass starts the next one, but only while the platform clock exists; otherwise
        // the pulse ends there.
        connect(loop, &Tween::finished, loop, [loop] {
            if (PlatformContext::clock()) loop->start();
        });
    }
    row->addWidget(panel);
    row->addStretch(1);
    hide();
}

void TypingIndicator::start() {
    for (Tween* loop : findChildren<Tween*>(QStringLiteral("TypingDotLoop"))) loop->start();
}

void TypingIndicator::stop() {
    for (Tween* loop : findChildren<Tween*>(QStringLiteral("TypingDotLoop"))) loop->kill();
}
