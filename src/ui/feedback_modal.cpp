/*
 * Takes the player's text through a chain of checks, hands what passes to FeedbackSender and shows
 * the outcome in the status line. open() resets the form and stamps the time that on_send later
 * measures against. The send button doubles as the busy flag: it is disabled while a request runs,
 * enabled again for a retry, and left disabled after a success until the form closes. Each way out
 * leads through close_form, and its _closing flag also silences a late reply.
 */
#include "ui/feedback_modal.h"

#include "engine/engine.h"
#include "core/i18n.h"
#include "platform/color_util.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/style_sheet.h"
#include "ui/modal_look.h"
#include "ui/phone_theme_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor STATUS_ERROR = ColorUtil::rgb(1.0, 0.5, 0.3);
const QColor STATUS_OK = ColorUtil::rgb(0.4, 1.0, 0.6);

qint64 monotonic_ms() {
    Clock* clock = Engine::clock();
    return clock ? clock->now_ms() : 0;
}

}  // namespace

FeedbackModal::FeedbackModal(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FeedbackModal"));
    const ModalLook::Frame frame = ModalLook::build_frame(this, QMargins(22, 20, 22, 18), 10);
    _panel = frame.panel;
    _panel->setMaximumWidth(PANEL_MAX_WIDTH);
    _title = ModalLook::add_label(frame, QStringLiteral("Title"), 17, PhoneThemeUtil::COLOR_TEXT, true);
    _hint = ModalLook::add_label(frame, QStringLiteral("Hint"), 13, PhoneThemeUtil::COLOR_TEXT_SECONDARY);

    _text = new QPlainTextEdit(frame.body);
    _text->setObjectName(QStringLiteral("TextEdit"));
    _text->setMinimumHeight(110);
    // Tab moves on to the next control instead of typing a tab character into the report.
    _text->setTabChangesFocus(true);
    StyleSheet::apply(_text, ControlLook()
                                 .box(ControlLook::State::NORMAL,
                                      PhoneThemeUtil::flat(PhoneThemeUtil::COLOR_BG_ELEVATED, PhoneThemeUtil::RADIUS_SM,
                                                           PhoneThemeUtil::COLOR_BORDER, 1)
                                          .set_margins_all(6))
                                 .text(ControlLook::State::NORMAL, PhoneThemeUtil::COLOR_TEXT));
    frame.column->addWidget(_text);

    QHBoxLayout* row = ModalLook::add_button_row(frame, 4);
    _cancel = ModalLook::add_button(row, QStringLiteral("CancelBtn"), false);
    _send = ModalLook::add_button(row, QStringLiteral("SendBtn"), true);
    _status = ModalLook::add_label(frame, QStringLiteral("Status"), 13, STATUS_OK);

    // Out of sight and out of the focus chain: only a robot filling every field reaches it.
    _honeypot = new QLineEdit(this);
    _honeypot->setObjectName(QStringLiteral("HoneypotEdit"));
    _honeypot->setFocusPolicy(Qt::NoFocus);
    // It is a direct child of the form and is added to no layout, so nothing gives it a size
    // again.
    _honeypot->setGeometry(0, 0, 0, 0);

    connect(_send, &QPushButton::clicked, this, &FeedbackModal::on_send);
    connect(_cancel, &QPushButton::clicked, this, &FeedbackModal::close_form);
    // With the form as context object, the connection ends when the form is destroyed.
    if (I18n* i18n = Engine::i18n()) connect(i18n, &I18n::language_changed, this, [this] { retext(); });
    retext();
    if (parent) Anchors::set(this, AnchorSpec::full_rect());
    hide();
}

// Covers only the fixed texts. The status line and the player's own text are left alone, so a
// message already shown stays in the old language.
void FeedbackModal::retext() {
    _title->setText(ModalLook::tr(QStringLiteral("feedback.title"), QStringLiteral("Reportar bug")));
    _hint->setText(ModalLook::tr(QStringLiteral("feedback.hint"), QStringLiteral("Contanos qué pasó y cómo llegaste ahí.")));
    _text->setPlaceholderText(ModalLook::tr(QStringLiteral("feedback.placeholder"), QStringLiteral("Escribí el problema...")));
    _send->setText(ModalLook::tr(QStringLiteral("feedback.send"), QStringLiteral("Enviar")));
    _cancel->setText(ModalLook::tr(QStringLiteral("ui.cancel"), QStringLiteral("Cancelar")));
}

// Does not reset _closing, so a form that close_form has already marked cannot be brought back;
// the owner needs a new one.
void FeedbackModal::open() {
    _text->clear();
    _status->clear();
    _send->setEnabled(true);
    _opened_ms = monotonic_ms();
    if (parentWidget()) Anchors::apply(this);
    show();
    raise();
    _text->setFocus(Qt::OtherFocusReason);
}

// One label serves both kinds of message, so its colour is set again each time.
void FeedbackModal::show_status(const QString& text, bool error) {
    ModalLook::style_label(_status, 13, error ? STATUS_ERROR : STATUS_OK);
    _status->setText(text);
}

// The order of the checks decides which message the player sees: empty text, then the robot test,
// then the rate limit, then the missing address. All of them return before the button is disabled,
// so the form stays usable after a refusal.
void FeedbackModal::on_send() {
    const QString text = _text->toPlainText();
    if (text.trimmed().isEmpty()) {
        show_status(ModalLook::tr(QStringLiteral("feedback.empty"), QStringLiteral("Escribí algo primero.")), true);
        return;
    }
    // A suspected robot sees the same success as a person, but nothing is sent and the rate limit
    // is not used up. A form opened at 10000 ms and sent at 12000 ms gives 2000, below the 2500
    // minimum, and ends here.
    if (FeedbackSender::honeypot_triggered(_honeypot->text(), monotonic_ms() - _opened_ms)) {
        show_success();
        return;
    }
    if (!FeedbackSender::can_send()) {
        // Rounded up so that the wait is never understated: 44.2 seconds left shows as 45, and a
        // blocked send never shows 0.
        const int secs = int(std::ceil(FeedbackSender::time_until_next_send()));
        QString message = QStringLiteral("Esperá {secs}s entre reportes.");
        if (I18n* i18n = Engine::i18n()) {
            message = i18n->tf(QStringLiteral("feedback.rate_limit"), {{QStringLiteral("secs"), QString::number(secs)}}, message);
        } else {
            message.replace(QStringLiteral("{secs}"), QString::number(secs));
        }
        show_status(message, true);
        return;
    }
    if (!FeedbackSender::is_configured()) {
        show_status(ModalLook::tr(QStringLiteral("feedback.unavailable"), QStringLiteral("El reporte no está disponible.")),
                    true);
        return;
    }
    // Disabled before the request starts, so a second click cannot send the same text while the
    // first is on its way.
    _send->setEnabled(false);
    _status->setText(ModalLook::tr(QStringLiteral("feedback.sending"), QStringLiteral("Enviando...")));
    // The request belongs to the parent when there is one, so it can outlive a cancelled form and
    // still deliver the report. The guarded pointer turns null once the form is gone, and _closing
    // covers the time between the cancel and the actual deletion.
    const QPointer<FeedbackModal> self(this);
    const bool started = FeedbackSender::send_report(text, parentWidget() ? static_cast<QObject*>(parentWidget()) : this,
                                                     [self](FeedbackOutcome outcome) {
                                                         if (self && !self->_closing) self->on_done(outcome);
                                                     });
    // send_report can refuse before it posts anything, without calling back, so the button has to
    // be restored here.
    if (!started) {
        _send->setEnabled(true);
        show_status(ModalLook::tr(QStringLiteral("feedback.error"), QStringLiteral("No se pudo enviar. Intentá de nuevo.")),
                    true);
    }
}

// The button is enabled first for a retry, and show_success disables it again. A failed report
// still counts for the rate limit: after a time-out at 15 seconds, the next attempt has to wait
// about 45 more.
void FeedbackModal::on_done(FeedbackOutcome outcome) {
    _send->setEnabled(true);
    switch (outcome) {
        case FeedbackOutcome::Sent:
            show_success();
            break;
        case FeedbackOutcome::Offline:
            show_status(ModalLook::tr(QStringLiteral("feedback.offline"),
                                      QStringLiteral("Sin conexión. Revisá tu conexión e intentá de nuevo.")),
                        true);
            break;
        case FeedbackOutcome::Failed:
            show_status(ModalLook::tr(QStringLiteral("feedback.error"), QStringLiteral("No se pudo enviar. Intentá de nuevo.")),
                        true);
            break;
    }
}

void FeedbackModal::show_success() {
    show_status(ModalLook::tr(QStringLiteral("feedback.sent"), QStringLiteral("¡Gracias! Reporte enviado.")), false);
    _send->setEnabled(false);
    // Cancel still works during this delay; the later call then finds _closing set and does
    // nothing. Without a clock the form stays open until Cancel is pressed.
    if (Clock* clock = Engine::clock()) clock->after(CLOSE_AFTER_SUCCESS_MS, this, [this] { close_form(); });
}

// Runs at most once, so closing() is sent a single time, while the form is still whole. The
// deletion is deferred because this can run inside the click signal of a child button, which must
// not be destroyed during its own signal.
void FeedbackModal::close_form() {
    if (_closing) return;
    _closing = true;
    emit closing();
    DeferredFree::free_later(this);
}

void FeedbackModal::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The column's height is worked out at the width the panel is drawn at.
    ModalLook::fit_panel(this, _panel, PANEL_MAX_WIDTH);
}

void FeedbackModal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ModalLook::backdrop());
}
