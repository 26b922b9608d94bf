/*
 * Turns chat rows into widgets and guesses the height of a row that has no widget yet. The row's
 * kind decides both: build() makes the matching widget and passes bubble presses and narration
 * links on through the factory's own signals, fit() adapts a built bubble to the width, and
 * estimate() works from text length and text scale. Everything a widget shows comes from the row,
 * apart from the typing indicator, which is handed in once and shared.
 */
#include "apps/messaging/chat_row_factory.h"

#include "apps/messaging/chat_bubble.h"
#include "apps/messaging/chat_row_list.h"
#include "apps/messaging/chat_rows.h"
#include "core/i18n.h"
#include "platform/color_util.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_text_scale.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

ChatRowFactory::ChatRowFactory(GestureFilter* gestures, QWidget* typing, QObject* parent)
    : QObject(parent), _gestures(gestures), _typing(typing) {}

QWidget* ChatRowFactory::build(ChatRow& row, QWidget* parent) {
    switch (row.kind) {
    case ChatRow::Kind::BUBBLE: {
        auto* bubble = new ChatBubble(parent);
        bubble->use_gestures(_gestures);
        bubble->setup(row.sender, row.text, row.media, row.is_player, row.text_color, row.timestamp, row.avatar,
                      row.bubble_color, row.bubble_text_color);
        bubble->set_marks(row.node_id, row.group_index, row.in_person);
        // Restores a rewind hint that was set on the row while it had no bubble.
        if (row.hint) bubble->set_rewind_tap_hint(true);
        connect(bubble, &ChatBubble::long_pressed, this, &ChatRowFactory::bubble_long_pressed);
        return bubble;
    }
    case ChatRow::Kind::NARRATION: {
        auto* block = new NarrationBlock(row.node_id, row.node, _gestures, parent);
        connect(block, &NarrationBlock::link_requested, this, &ChatRowFactory::link_requested);
        return block;
    }
    case ChatRow::Kind::MISSED_CALL: return new MissedCallRow(row.node_id, row.node, parent);
    case ChatRow::Kind::VN_RESULT: return new VnResultRow(row.scene_id, row.node, _gestures, parent);
    case ChatRow::Kind::END: {
        QLabel* label = LabelUtil::make(parent, QStringLiteral("EndMessage"),
                                        I18n::translate(QStringLiteral("messaging.conversation_end")), 12,
                                        PhoneThemeUtil::COLOR_TEXT_MUTED);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(0, 10, 0, 10);
        UiTextScale::apply_to(label);
        return label;
    }
    case ChatRow::Kind::HINT: {
        QLabel* label = LabelUtil::make(parent, QStringLiteral("RewindTapHint"),
                                        I18n::translate(QStringLiteral("messaging.rewind_tap_hint")), 11,
                                        ChatBubble::hint_colour());
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        UiTextScale::apply_to(label);
        return label;
    }
    // The one indicator given to the constructor is returned, not a new widget, so parent goes
    // unused and there can be only one typing row at a time.
    case ChatRow::Kind::TYPING: return _typing;
    }
    return nullptr;
}

void ChatRowFactory::fit(ChatRow& row, QWidget* widget, int width) {
    // The cast is unchecked: the widget must be the one build() made for this row.
    if (row.kind == ChatRow::Kind::BUBBLE) static_cast<ChatBubble*>(widget)->fit_to_width(width);
}

int ChatRowFactory::estimate(const ChatRow& row, int width) const {
    // A guess from the text's length until the row is built and measured.
    const double f = UiTextScale::factor();
    // Counts wrapped lines, rounding each paragraph up; an empty paragraph still takes one line.
    // At scale 1, a width of 200 and 8 px a character give 25 per line, so 60 characters make 3
    // lines. The floor of 6 keeps a tiny or negative width from dividing by zero.
    auto lines = [f](const QString& text, int text_width, double char_px) {
        const int per_line = std::max(6, int(text_width / (char_px * f)));
        int n = 0;
        qsizetype run = 0;
        for (const QChar c : text) {
            if (c == u'\n') {
                n += std::max<qsizetype>(1, (run + per_line - 1) / per_line);
                run = 0;
            } else {
                ++run;
            }
        }
        return n + int(std::max<qsizetype>(1, (run + per_line - 1) / per_line));
    };
    switch (row.kind) {
    case ChatRow::Kind::BUBBLE: {
        // What the avatar and gaps leave of the width, at least 80 and at most the bubble's
        // maximum.
        const int panel = std::min(ChatBubble::MAX_PANEL_WIDTH, std::max(80, width - 20 - 8 - ChatBubble::AVATAR_SIDE - 8));
        int h = 6 + 14 + lines(row.text, panel - 24, 8.0) * int(std::lround(19 * f));
        if (!row.timestamp.isEmpty()) h += int(std::lround(16 * f));
        // Only other characters' bubbles get a line for the sender's name.
        if (!row.is_player && !row.sender.isEmpty()) h += int(std::lround(16 * f));
        if (!row.media.isEmpty()) h += 150;
        return h;
    }
    case ChatRow::Kind::NARRATION: {
        // At scale 1 and width 360 the text has 336 - 32 = 304 px, or 43 characters a line; 100
        // characters make 3 lines and a height of 32 + 51 = 83.
        int h = 8 + 24 + lines(rec::raw_text(row.node, "text"), std::min(420, width - 24) - 32, 7.0) * int(std::lround(17 * f));
        if (!rec::raw_text(row.node, "media_path").isEmpty()) h += 170;
        return h + int(rec::array(row.node, "blocks").size()) * 40;
    }
    case ChatRow::Kind::VN_RESULT: return 120;
    // Missed calls, the end label, the hint and the typing row share one guess that grows with the
    // text scale.
    default: return int(std::lround(40 * f));
    }
}
