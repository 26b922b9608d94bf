/*
 * Shows the conversations of the current protagonist and keeps them in step with the game. Changes
 * of language, content or game state end in refresh(), which sets _pending; schedule() then asks
 * the clock for a single callback, and that callback rebuilds only if the list is visible. If it
 * is not, the flag stays up and showEvent() schedules again. A rebuild discards the rows and makes
 * new ones from collect_entries(), which picks one chat per contact and sorts them. A click on a
 * row emits the dialogue id and character it was built with.
 */
#include "apps/messaging/conversation_list.h"

#include "apps/messaging/chat_history.h"
#include "apps/messaging/conversation_item.h"
#include "content/dialogue_content.h"
#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/color_util.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/gesture_filter.h"
#include "platform/widgets/style_sheet.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_icons_util.h"
#include "ui/ui_text_scale.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

using S = ControlLook::State;

ConversationList::ConversationList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ConversationList"));
    setAttribute(Qt::WA_StyledBackground, true);
    StyleSheet::set_panel(this, StyleBox::of(PhoneThemeUtil::COLOR_BG_DEEP));

    _header = PhoneThemeUtil::make_header_bar(this, QStringLiteral("ListHeader"), HEADER_HEIGHT);
    auto* row = new QHBoxLayout(_header);
    row->setContentsMargins(6, 6, 16, 6);
    row->setSpacing(6);
    _back = new QPushButton(_header);
    _back->setObjectName(QStringLiteral("ListBackBtn"));
    UiIconsUtil::apply_back_button(_back);
    StyleSheet::apply(_back, ControlLook()
                                 .box({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, StyleBox::empty().set_margins(6, 6, 4, 4))
                                 .text({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, PhoneThemeUtil::COLOR_TEXT));
    LabelUtil::set_font(_back, 22);
    _back->setFocusPolicy(Qt::NoFocus);
    row->addWidget(_back);
    connect(_back, &QPushButton::clicked, this, &ConversationList::back_requested);
    _title = LabelUtil::make(_header, QStringLiteral("ListTitle"), QString(), 20, PhoneThemeUtil::COLOR_TEXT, true);
    row->addWidget(_title, 1);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("ListScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selectors name the scroll area, its viewport and the rows' container, so the transparent
    // background does not spread to the rows' own look.
    _scroll->setStyleSheet(QStringLiteral("QScrollArea#ListScroll, QWidget#qt_scrollarea_viewport, QWidget#ConversationRows "
                                          "{ background: transparent; border: none; }"));
    UiIconsUtil::thin_scrollbar(_scroll);
    _rows = new QWidget();
    _rows->setObjectName(QStringLiteral("ConversationRows"));
    _rows_layout = new QVBoxLayout(_rows);
    _rows_layout->setContentsMargins(0, 0, 0, 0);
    _rows_layout->setSpacing(0);
    // Keeps a short list at the top instead of spreading its rows over the whole height.
    _rows_layout->setAlignment(Qt::AlignTop);
    _scroll->setWidget(_rows);
    AnchorSpec scroll_spec = AnchorSpec::full_rect();
    scroll_spec.offset_top = HEADER_HEIGHT;
    scroll_spec.offset_bottom = -44;
    Anchors::set(_scroll, scroll_spec);
    GestureFilter::Options drag;
    drag.long_press_ms = 0;
    GestureFilter::of(this)->watch(_scroll->viewport(), drag);

    refresh_title();
    // Passing the list as context ends the connection when the list is destroyed, so the lambda
    // cannot run on a dead object.
    if (I18n* i18n = Engine::i18n()) connect(i18n, &I18n::language_changed, this, [this] {
            refresh_title();
            refresh();
        });
    if (ContentLoader* loader = Engine::content_loader()) {
        connect(loader, &ContentLoader::content_changed, this, &ConversationList::refresh);
    }
    if (GameState* state = Engine::game_state()) connect(state, &GameState::state_changed, this, [this] { refresh(); });
    // The first fill is requested like any later one; a list not yet shown when the callback comes
    // is filled after its first showEvent().
    _pending = true;
    schedule();
}

void ConversationList::refresh_title() {
    I18n* i18n = Engine::i18n();
    _title->setText(i18n ? i18n->t(QStringLiteral("app.messaging"), QStringLiteral("Mensajes")) : QStringLiteral("Mensajes"));
}

void ConversationList::refresh() {
    _pending = true;
    schedule();
}

void ConversationList::schedule() {
    // One callback serves all requests made before it runs. If there is no clock, _scheduled stays
    // false and _pending stays set, so a later refresh or show can try again.
    if (_scheduled) return;
    Clock* clock = Engine::clock();
    if (!clock) return;
    _scheduled = true;
    clock->next_frame(this, [this] {
        // Lowered before the rebuild, so a refresh raised while the rows are being built can book
        // a callback of its own.
        _scheduled = false;
        // A direct call to rebuild() in the meantime has already done the work.
        if (!_pending) return;
        // isVisible() is also false when a parent is hidden, so a list on a page that is not
        // showing waits too.
        if (isVisible()) {
            rebuild();
        } else {
            // Waits for the list to be shown again (see showEvent).
        }
    });
}

void ConversationList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Anchors::apply(_header);
    Anchors::apply(_scroll);
    if (_pending) schedule();
}

void ConversationList::rebuild() {
    // Cleared at the start rather than the end: a refresh raised during the rebuild then survives
    // and leads to another one.
    _pending = false;
    ++_rebuilds;
    // items() returns a list of its own, so taking rows out of the layout does not disturb this
    // loop. Once removed from the layout, an old row no longer appears in items() or entries(),
    // even if the widget itself lives on until its deferred release.
    for (ConversationItem* item : items()) {
        _rows_layout->removeWidget(item);
        DeferredFree::free_later(item);
    }
    for (const json::object& entry : collect_entries()) {
        auto* item = new ConversationItem(_rows);
        item->setup(entry);
        const QString id = rec::text(entry, "dialogue_id");
        const QString character = rec::text(entry, "character");
        connect(item, &QPushButton::clicked, this, [this, id, character] { emit conversation_selected(id, character); });
        _rows_layout->addWidget(item);
        item->show();
    }
    // Applied after the loop, because the labels to be scaled exist only once the new rows are
    // built.
    UiTextScale::apply_to(_rows);
}

// The layout is the only record of the rows, so its order is the row order. The cast also skips
// layout items that hold no widget.
QList<ConversationItem*> ConversationList::items() const {
    QList<ConversationItem*> out;
    for (int i = 0; i < _rows_layout->count(); ++i) {
        if (auto* item = qobject_cast<ConversationItem*>(_rows_layout->itemAt(i)->widget())) out << item;
    }
    return out;
}

QList<json::object> ConversationList::entries() const {
    QList<json::object> out;
    for (ConversationItem* item : items()) out << item->entry();
    return out;
}

// Rank of a chat by its latest history entry. 0 stands for no game state or no protagonist, and
// collect_entries() takes only values above 0 as a sign of play.
qint64 ConversationList::recency(const QString& dialogue_id) {
    GameState* state = Engine::game_state();
    if (!state || state->current_protagonist_id.isEmpty()) return 0;
    return state->latest_history_seq(dialogue_id);
}

json::object ConversationList::build_entry(const QString& dialogue_id, const json::object& data) {
    GameState* state = Engine::game_state();
    const QString pov = state ? state->current_protagonist_id : QString();
    // A chat counts as unplayed until one of its nodes is completed, and also when there is no
    // game state. Unread is therefore a mark of 0 or 1, not a number of messages.
    const bool unplayed = !state || state->get_completed_node_ids(dialogue_id).isEmpty();
    const json::object& nodes = rec::object(data, "nodes");
    const QString entry_id = DialogueContent::find_entry_node_id(nodes);
    const json::value* entry_node = entry_id.isEmpty() ? nullptr : rec::find(nodes, rec::str(entry_id));
    // True only if the chat opens with a message node sent by the player. With nothing completed,
    // such a chat gets unread 1 and the initiative mark; the first completed node removes both.
    const bool player_first = entry_node && entry_node->is_object() &&
                              DialogueContent::node_type(entry_node->get_object()) == QLatin1String("message") &&
                              rec::text(entry_node->get_object(), "sender") == QLatin1String("player");
    json::object entry;
    entry["dialogue_id"] = rec::str(dialogue_id);
    entry["character"] = rec::str(DialogueContent::dialogue_contact_id(dialogue_id, data));
    entry["label"] = rec::str(DialogueContent::dialogue_contact_display_name(dialogue_id, data, pov));
    entry["last_message"] = rec::str(DialogueContent::dialogue_entry_preview(data));
    entry["time"] = rec::str(rec::text(rec::object(data, "meta"), "time"));
    entry["unread"] = unplayed ? 1 : 0;
    entry["requires_initiative"] = unplayed && player_first;
    entry["avatar_ref"] = rec::str(DialogueContent::dialogue_chat_avatar(data, pov));
    return entry;
}

QList<json::object> ConversationList::collect_entries() {
    ContentLoader* loader = Engine::content_loader();
    GameState* state = Engine::game_state();
    if (!loader || !state || state->current_protagonist_id.isEmpty()) return {};
    const QString pov = state->current_protagonist_id;
    QStringList stems;
    for (const QString& stem : loader->list_dialogue_ids(pov, QStringLiteral("chats"))) {
        // Repeated ids are dropped and the first occurrence keeps its place, since this order
        // later decides ties.
        if (!stems.contains(stem)) stems << stem;
    }
    // A language variant of a chat (stem + "_" + language code) is part of that chat, not a
    // chat of its own.
    QStringList languages = {QStringLiteral("es"), QStringLiteral("en")};
    if (I18n* i18n = Engine::i18n()) languages = i18n->get_supported_languages();
    const QSet<QString> all(stems.begin(), stems.end());
    QStringList chats;
    for (const QString& stem : stems) {
        const int cut = int(stem.lastIndexOf(QLatin1Char('_')));
        // With stems "market" and "market_en", the cut is at 6, "en" is a language and "market"
        // exists, so "market_en" is left out. Without "market" it stays as a chat of its own, as
        // does "_en", whose cut is 0.
        const bool variant = cut > 0 && languages.contains(stem.mid(cut + 1)) && all.contains(stem.left(cut));
        if (!variant) chats << stem;
    }

    // One row per contact: its most recently played chat, except that a chat never entered
    // takes the row once every chat of the contact that was entered has ended, so the story
    // that goes on is always reachable from the list.
    struct Candidate {
        json::object entry;
        qint64 recency = 0;
    };
    struct Contact {
        bool has_entry = false;
        Candidate best;
        bool has_new = false;
        Candidate first_new;
        // Starts true and falls only on an entered chat that has not ended, so a contact whose
        // chats are all new shows the first of them.
        bool all_entered_ended = true;
    };
    // Remembers the order in which contacts were first met, because a QHash gives no dependable
    // order of its own.
    QList<QString> characters;
    QHash<QString, Contact> contacts;
    for (const QString& stem : chats) {
        const QString id = QString::fromLatin1(DialogueContent::CHAT_PREFIX) + stem;
        const json::object data = loader->load_dialogue(id, pov);
        if (data.empty() || !DialogueContent::is_chat_visible(id, pov)) continue;
        Candidate c{build_entry(id, data), recency(id)};
        const QString character = rec::text(c.entry, "character");
        if (!contacts.contains(character)) characters << character;
        Contact& contact = contacts[character];
        // The strict comparison leaves the earlier chat in place when two have the same recency.
        if (!contact.has_entry || c.recency > contact.best.recency) contact.best = c;
        contact.has_entry = true;
        const ChatHistory::Resume point = ChatHistory::resume_point(*state, data, id, state->get_completed_node_ids(id));
        // A chat with no history rank still counts as entered if there is a node to resume at.
        const bool entered = c.recency > 0 || !point.node.isEmpty();
        if (!entered) {
            if (!contact.has_new) contact.first_new = c;
            contact.has_new = true;
        } else if (!point.ended) {
            contact.all_entered_ended = false;
        }
    }
    QList<Candidate> ordered;
    for (const QString& character : characters) {
        const Contact& contact = contacts[character];
        // If one chat has ended at recency 12 and another was never entered, the new one takes the
        // row; while the first is unfinished, it keeps the row. Of several new chats, the first in
        // list order is taken.
        ordered << ((contact.has_new && contact.all_entered_ended) ? contact.first_new : contact.best);
    }
    // Contacts are ranked by the chat chosen for them, so a new chat does not inherit the rank of
    // the ended one. The stable sort keeps equal ranks in the order first met.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Candidate& a, const Candidate& b) { return a.recency > b.recency; });
    QList<json::object> out;
    for (const Candidate& c : ordered) out << c.entry;
    return out;
}
