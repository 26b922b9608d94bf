/*
 * Lists the save slots and lets the player save to, load from or delete each one. _refresh asks
 * GameState for the record of each slot and has make_item build a row from it, with header_for
 * turning a filled record into readable text. Row buttons call on_save, on_load or on_delete with
 * their slot; anything that would replace or remove data goes through confirm first. Afterwards
 * the list is rebuilt from GameState instead of being patched, so the rows follow what is really
 * stored.
 */
#include "apps/settings/save_load_screen.h"

#include "core/content_loader.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "platform/color_util.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/style_sheet.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_text_scale.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using Theme = PhoneThemeUtil;

namespace {

QColor text_alpha(double alpha) { return ColorUtil::with_alpha(Theme::COLOR_TEXT, alpha); }

// A part of the time stamp as a whole number: a missing or unreadable part counts as 0 and
// huge values are held to what a date can show.
int stamp_part(const json::object& stamp, std::string_view key) {
    const json::value* v = rec::find(stamp, key);
    if (!v || !rec::is_number(*v)) return 0;
    const double d = rec::to_real(*v);
    // NaN has to be caught here: its comparisons are false, so std::clamp would hand it on
    // unchanged.
    if (!std::isfinite(d)) return 0;
    // Clamped before the cast, because converting a double outside the range of int is undefined
    // behaviour. A year of 123456 becomes 99999, and a fraction is cut off, 5.9 giving 5.
    return int(std::clamp(d, -99999.0, 99999.0));
}

// A text, number or flag as text; a record or list reads as nothing.
QString scalar_text(const json::value* v) {
    if (!v || v->is_object() || v->is_array() || v->is_null()) return {};
    return rec::text_of(*v).trimmed();
}

// Slots count from 0 in the code and in calls to GameState, but from 1 in texts and widget names:
// slot 0 shows as "1".
QString shown(int slot) { return QString::number(slot + 1); }

QString tf_num(const QString& key, int slot) {
    return SettingsScreen::tf_text(key, {{QStringLiteral("num"), slot + 1}});
}

}  // namespace

SaveLoadScreen::SaveLoadScreen(QWidget* parent) : SettingsScreen(QStringLiteral("SaveLoadScreen"), parent) {
    // The help line sits directly after the screen's first control.
    _help = LabelUtil::make(this, QStringLiteral("HelpLabel"), QString(), 12, text_alpha(0.65));
    _help->setWordWrap(true);
    column()->insertWidget(1, _help);

    _list = new QWidget(body());
    _list->setObjectName(QStringLiteral("SlotList"));
    auto* rows = new QVBoxLayout(_list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    body_layout()->addWidget(_list);
    body_layout()->addStretch(1);

    // The two calls do separate work: refresh sets the title and the help line, _refresh builds
    // the slot rows with their texts. A change that affects both, such as another language, needs
    // both.
    refresh();
    _refresh();
}

void SaveLoadScreen::refresh() {
    set_header(tr_text(QStringLiteral("settings.backups_title"), tr_text(QStringLiteral("settings.save_load"))), {});
    _help->setText(tr_text(QStringLiteral("settings.backups_help")));
}

// Turns a slot's record into the texts of its info line and copes with missing parts. The name is
// the protagonist's display name, or the raw id when no display name is found; the date stays
// empty without a time stamp; the version falls back to "v?".
SaveLoadScreen::Header SaveLoadScreen::header_for(const json::object& meta) {
    Header h;
    const QString id = scalar_text(rec::find(meta, "protagonist_id"));
    if (!id.isEmpty()) {
        h.name = id;
        if (ContentLoader* loader = Engine::content_loader()) {
            // Kept in a named local because entries and entry are references that may point into
            // it.
            const json::object config = loader->load_protagonists();
            const json::object& entries = rec::object(config, "protagonists");
            const json::object& entry = rec::object(entries, rec::str(id));
            const QString display = rec::text(entry, "display_name");
            if (!display.isEmpty()) h.name = display;
        }
    }
    // The time stamp is a record; anything else counts as empty.
    const json::value* stamp = rec::find(meta, "timestamp");
    // An empty record is left out, as it would show as "0000-00-00 00:00". A record that has just
    // the year 7 does show, as "0007-00-00 00:00".
    if (stamp && stamp->is_object() && !stamp->get_object().empty()) {
        const json::object& s = stamp->get_object();
        h.date = QString::asprintf("%04d-%02d-%02d %02d:%02d", stamp_part(s, "year"), stamp_part(s, "month"),
                                   stamp_part(s, "day"), stamp_part(s, "hour"), stamp_part(s, "minute"));
    }
    const QString version = scalar_text(rec::find(meta, "version"));
    h.version = QStringLiteral("v") + (version.isEmpty() ? QStringLiteral("?") : version);
    return h;
}

void SaveLoadScreen::_refresh() {
    // The rows are released later and not deleted on the spot, since save_now can get here
    // straight from the click of a button in one of them.
    DeferredFree::free_children(_list);
    GameState* state = Engine::game_state();
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        // Without a game state each slot gets an empty record and so appears as an empty slot.
        const json::object meta = state ? state->get_save_info(slot) : json::object();
        QWidget* item = make_item(slot, meta);
        _list->layout()->addWidget(item);
        UiTextScale::apply_to(item);
    }
}

// Builds one slot's row: title, info line, buttons and separator. An empty meta means an empty
// slot, which decides both the info shown and whether there is anything to load or delete. The
// caller adds the row to the layout and scales its text.
QWidget* SaveLoadScreen::make_item(int slot, const json::object& meta) {
    auto* item = new QWidget(_list);
    item->setObjectName(QStringLiteral("Slot_") + shown(slot));
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // The header: the slot's title, then what the slot holds (clipped rather than widening
    // the screen on a narrow phone).
    QLabel* title = LabelUtil::make(item, QStringLiteral("SlotTitle"), QString(), 16, Theme::COLOR_TEXT, true);
    title->setText(tf_num(QStringLiteral("settings.slot_label"), slot));
    column->addWidget(title);
    auto* info = new QHBoxLayout();
    info->setSpacing(8);
    auto add_info = [&](const QString& name, int px, double alpha, const QString& text) {
        QLabel* l = LabelUtil::make(item, name, QString(), px, text_alpha(alpha));
        l->setText(text);
        // A plain label's minimum width follows its text; setting 1 overrides that, and this is
        // what lets the line shrink.
        l->setMinimumWidth(1);
        info->addWidget(l);
    };
    if (!meta.empty()) {
        const Header h = header_for(meta);
        add_info(QStringLiteral("SlotName"), 12, 0.6, QStringLiteral("· ") + h.name);
        if (!h.date.isEmpty()) add_info(QStringLiteral("SlotDate"), 11, 0.4, h.date);
        add_info(QStringLiteral("SlotVersion"), 11, 0.3, h.version);
    } else {
        add_info(QStringLiteral("SlotEmpty"), 12, 0.4, tr_text(QStringLiteral("settings.slot_empty")));
    }
    info->addStretch(1);
    column->addLayout(info);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    // The handler comes in as a member function pointer, so one helper serves the three buttons.
    // The inner lambda copies slot and action, because the click comes after both this helper and
    // make_item have returned.
    auto add = [&](const QString& name, const QString& key, void (SaveLoadScreen::*action)(int)) {
        QPushButton* b = make_button(item, name + shown(slot));
        b->setMinimumSize(80, 32);
        b->setText(tr_text(key));
        connect(b, &QPushButton::clicked, this, [this, slot, action] { (this->*action)(slot); });
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("SlotSave_"), QStringLiteral("ui.save"), &SaveLoadScreen::on_save);
    if (!meta.empty()) {
        add(QStringLiteral("SlotLoad_"), QStringLiteral("ui.load"), &SaveLoadScreen::on_load);
        QPushButton* del = add(QStringLiteral("SlotDelete_"), QStringLiteral("ui.delete"), &SaveLoadScreen::on_delete);
        ControlLook red;
        red.text({ControlLook::NORMAL, ControlLook::HOVER, ControlLook::PRESSED, ControlLook::FOCUS},
                 ColorUtil::rgb(1.0, 0.4, 0.4));
        StyleSheet::apply(del, red);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    auto* line = new QFrame(item);
    line->setObjectName(QStringLiteral("Separator"));
    line->setFixedHeight(1);
    StyleSheet::set_panel(line, StyleBox::of(text_alpha(0.15)));
    column->addWidget(line);
    return item;
}

void SaveLoadScreen::save_now(int slot) {
    // A failed write leaves the slot as it was; the shell's save notice tells the player.
    if (GameState* state = Engine::game_state()) state->save_game(slot);
    // Runs whether or not the save worked: the row is built from what get_save_info reports now.
    _refresh();
}

// Saves at once into an empty slot; a filled one is overwritten only from the callback given to
// confirm. Both ways end in save_now.
void SaveLoadScreen::on_save(int slot) {
    GameState* state = Engine::game_state();
    if (!state) return;
    // Asked again at the press: the autosave may have written the slot since the list was built.
    if (state->get_save_info(slot).empty()) {
        save_now(slot);
        return;
    }
    confirm(tr_text(QStringLiteral("settings.overwrite_confirm_title")),
            tf_num(QStringLiteral("settings.overwrite_confirm_message"), slot), tr_text(QStringLiteral("ui.overwrite")),
            [this, slot] { save_now(slot); });
}

void SaveLoadScreen::on_load(int slot) {
    confirm(tr_text(QStringLiteral("settings.load_confirm_title"), QStringLiteral("Cargar copia")),
            tr_text(QStringLiteral("settings.load_confirm_message"),
                    QStringLiteral("Reemplaza todo el progreso actual con esta copia.")),
            tr_text(QStringLiteral("ui.load")), [this, slot] {
                // Fetched when the callback runs, not when the question is put, so no pointer is
                // held while the question is open.
                GameState* state = Engine::game_state();
                if (state && state->load_game(slot)) {
                    // Listeners hear of the load before the list is rebuilt. A failed load does
                    // neither and leaves the rows as they are.
                    emit loaded();
                    _refresh();
                }
            });
}

void SaveLoadScreen::on_delete(int slot) {
    confirm(tr_text(QStringLiteral("settings.delete_title")), tf_num(QStringLiteral("settings.delete_confirm_message"), slot),
            tr_text(QStringLiteral("ui.delete")), [this, slot] {
                if (GameState* state = Engine::game_state()) state->delete_save_slot(slot);
                // The rebuild drops the load and delete buttons once the slot reads as empty; if
                // its record is still there, the row stays filled.
                _refresh();
            });
}
