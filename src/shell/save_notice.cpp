/*
 * Shows the player a message when saving fails and takes it away again when a save succeeds. A
 * failure opens an episode in which further failures stay silent; a written branch save closes it,
 * so the next failure is announced again. The label is made on first use and then reused.
 */
#include "shell/save_notice.h"

#include "engine/engine.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "platform/widgets/anchors.h"
#include "shell/phone_shell.h"

#include <QLabel>

SaveNotice::SaveNotice(PhoneShell* shell, GameState* state) : QObject(shell), _shell(shell) {
    if (!state) return;
    connect(state, &GameState::save_failed, this, [this](int, const QString& reason) { on_save_failed(reason); });
    connect(state, &GameState::branch_save_written, this, &SaveNotice::on_save_written);
}

void SaveNotice::on_save_failed(const QString& reason) {
    if (_failing) return;  // one notice per episode
    _failing = true;
    if (!_shell) return;
    if (!_label) {
        QWidget* layer = _shell->layer(QStringLiteral("PushNotifLayer"));
        if (!layer) return;
        _label = new QLabel(layer);
        _label->setObjectName(QLatin1String(OBJECT_NAME));
        _label->setTextFormat(Qt::PlainText);
        _label->setWordWrap(true);
        _label->setAlignment(Qt::AlignCenter);
        _label->setFocusPolicy(Qt::NoFocus);
        _label->setStyleSheet(QStringLiteral(
            "QLabel#SaveFailedNotice { background: rgba(32, 32, 36, 235); color: #ffffff;"
            " border-radius: 12px; padding: 8px 14px; font-size: 13px; }"));
        // Both vertical anchors lie on the layer's bottom edge, so the box keeps its height of
        // HEIGHT and sits MARGIN above the navigation bar.
        AnchorSpec anchor;
        anchor.left = 0.0;
        anchor.right = 1.0;
        anchor.top = 1.0;
        anchor.bottom = 1.0;
        anchor.offset_left = MARGIN;
        anchor.offset_right = -MARGIN;
        anchor.offset_bottom = -(PhoneShell::NAV_BAR_HEIGHT + MARGIN);
        anchor.offset_top = anchor.offset_bottom - HEIGHT;
        Anchors::set(_label, anchor);
    }
    const QString shown = reason.isEmpty() ? QStringLiteral("?") : reason;
    // The reason goes in after translation, so a translated text has to keep the {reason} mark.
    _label->setText(I18n::translate(QStringLiteral("shell.save_failed"),
                                    QStringLiteral("No se ha podido guardar la partida: {reason}. Se volverá a "
                                                   "intentar en el próximo guardado automático."))
                        .replace(QStringLiteral("{reason}"), shown));
    _label->show();
    _label->raise();
    // Each showing has its own number: if showing 5 is cut short by a written save (6) and a new
    // failure shows 7, the timer of 5 finds 7 and leaves the new notice alone.
    const quint64 gen = ++_shown_gen;
    if (Clock* clock = Engine::clock()) {
        clock->after(SHOWN_MS, this, [this, gen] {
            if (gen == _shown_gen) hide_notice();
        });
    }
}

void SaveNotice::on_save_written() {
    if (!_failing) return;
    _failing = false;
    ++_shown_gen;
    hide_notice();
}

void SaveNotice::hide_notice() {
    if (_label) _label->hide();
}
