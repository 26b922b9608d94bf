/*
 * Lets the player pick a bubble colour for one character from a grid of swatches, or go back to
 * the default. The constructor builds the fixed parts and leaves the modal hidden; open_modal()
 * then sets the character, fills the grid and shows it. Swatches and the default button meet in
 * choose(), which stores the colour in the game state, announces it and closes, while cancelling
 * stores nothing. Closing schedules the modal's deletion, and _closing blocks further clicks until
 * then.
 */
#include "ui/bubble_color_modal.h"

#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/color_util.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/style_sheet.h"
#include "ui/modal_look.h"
#include "ui/phone_theme_util.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using S = ControlLook::State;

BubbleColorModal::BubbleColorModal(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BubbleColorModal"));
    const ModalLook::Frame frame = ModalLook::build_frame(this, QMargins(20, 18, 20, 18), 14);
    _title = ModalLook::add_label(frame, QStringLiteral("Title"), 16, PhoneThemeUtil::COLOR_TEXT, true);

    _grid_host = new QWidget(frame.body);
    _grid_host->setObjectName(QStringLiteral("SwatchGrid"));
    _grid = new QGridLayout(_grid_host);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(10);
    frame.column->addWidget(_grid_host, 0, Qt::AlignHCenter);

    QHBoxLayout* row = ModalLook::add_button_row(frame, 4);
    _default = ModalLook::add_button(row, QStringLiteral("DefaultBtn"), false);
    _cancel = ModalLook::add_button(row, QStringLiteral("CancelBtn"), false);

    // The default button goes the same way as a swatch, with an empty string in place of a colour.
    connect(_default, &QPushButton::clicked, this, [this] { choose(QString()); });
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (_closing) return;
        emit cancelled();
        close_self();
    });
    if (I18n* i18n = Engine::i18n()) connect(i18n, &I18n::language_changed, this, [this] { refresh_labels(); });
    refresh_labels();
    if (parent) Anchors::set(this, AnchorSpec::full_rect());
    hide();
}

void BubbleColorModal::open_modal(const QString& character_id, const QString& display_name,
                                  const QString& current_override) {
    _character_id = character_id;
    I18n* i18n = Engine::i18n();
    // Without translations the title shows the bare text key.
    _title->setText(i18n ? i18n->tf(QStringLiteral("messaging.bubble_color_title"), {{QStringLiteral("name"), display_name}})
                         : QStringLiteral("messaging.bubble_color_title"));
    build_swatches(current_override);
    refresh_labels();
    if (parentWidget()) Anchors::apply(this);
    show();
    raise();
}

void BubbleColorModal::build_swatches(const QString& current_override) {
    // Swatches from an earlier opening are removed first, as the active mark depends on the
    // override passed in this time.
    DeferredFree::free_children(_grid_host);
    // Trimmed and put in upper case so that spaces or letter case in the stored override do not
    // affect the match.
    const QString current = current_override.trimmed().toUpper();
    int i = 0;
    for (const auto& [key, color] : PhoneThemeUtil::PLAYER_BUBBLE_COLORS()) {
        const QString hex = ColorUtil::to_hex(color);
        auto* swatch = new QPushButton(_grid_host);
        swatch->setObjectName(QStringLiteral("Swatch_") + key);
        swatch->setMinimumSize(SWATCH_SIDE, SWATCH_SIDE);
        swatch->setFocusPolicy(Qt::NoFocus);
        swatch->setToolTip(hex);
        swatch->setCursor(Qt::PointingHandCursor);
        const bool active = PhoneThemeUtil::is_swatch_active(color, current);
        swatch->setProperty("swatch_active", active);
        // Hovering borrows the active look for any swatch, and pressing adds a slightly lighter
        // colour to it. The active swatch therefore looks the same at rest and under the pointer.
        StyleSheet::apply(swatch, ControlLook()
                                      .box({S::NORMAL, S::FOCUS}, PhoneThemeUtil::style_swatch(color, active))
                                      .box(S::HOVER, PhoneThemeUtil::style_swatch(color, true))
                                      .box(S::PRESSED, PhoneThemeUtil::style_swatch(ColorUtil::lightened(color, 0.08), true)));
        // The hex text is captured by value because the loop's variables are gone when the click
        // arrives.
        connect(swatch, &QPushButton::clicked, this, [this, hex] { choose(hex); });
        // Fills the grid row by row: if SWATCH_COLUMNS were 4, index 5 would land in row 1, column
        // 1.
        _grid->addWidget(swatch, i / SWATCH_COLUMNS, i % SWATCH_COLUMNS);
        ++i;
    }
}

void BubbleColorModal::refresh_labels() {
    _default->setText(ModalLook::tr(QStringLiteral("messaging.bubble_color_default"), QStringLiteral("Default")));
    _cancel->setText(ModalLook::tr(QStringLiteral("ui.cancel")));
}

void BubbleColorModal::choose(const QString& hex) {
    if (_closing) return;
    if (GameState* state = Engine::game_state()) {
        // Stored under a key made of the prefix and the character id, before color_chosen is
        // emitted, so a handler can already read the new value from the state.
        state->set_variable(QString::fromLatin1(OVERRIDE_PREFIX) + _character_id, json::value(rec::str(hex)));
    }
    emit color_chosen(hex);
    close_self();
}

void BubbleColorModal::close_self() {
    // Set before the deferred deletion, since the buttons can still be clicked until it takes
    // place.
    _closing = true;
    DeferredFree::free_later(this);
}

void BubbleColorModal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ModalLook::backdrop());
}
