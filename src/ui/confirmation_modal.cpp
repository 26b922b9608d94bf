/*
 * Asks a yes/no question and reports the answer through one of two signals. The constructor builds
 * the panel once and leaves it hidden; each show_modal call then refills the same labels and
 * buttons, so one instance can ask several questions in turn. The modal keeps no answer of its
 * own, so the owner must be connected to the signals before the question is shown.
 */
#include "ui/confirmation_modal.h"

#include "platform/widgets/anchors.h"
#include "ui/modal_look.h"
#include "ui/phone_theme_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>


ConfirmationModal::ConfirmationModal(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ConfirmationModal"));
    const ModalLook::Frame frame = ModalLook::build_frame(this, QMargins(22, 20, 22, 18), 12);
    _panel = frame.panel;
    _panel->setMaximumWidth(PANEL_MAX_WIDTH);
    _title = ModalLook::add_label(frame, QStringLiteral("Title"), 17, PhoneThemeUtil::COLOR_TEXT, true);
    _message = ModalLook::add_label(frame, QStringLiteral("Message"), 14, PhoneThemeUtil::COLOR_TEXT_SECONDARY);
    QHBoxLayout* row = ModalLook::add_button_row(frame, 6);
    _cancel = ModalLook::add_button(row, QStringLiteral("CancelBtn"), false);
    _confirm = ModalLook::add_button(row, QStringLiteral("ConfirmBtn"), true);

    // The signal goes out before hide(), which still runs on this object afterwards. A handler
    // that frees the modal must therefore defer the deletion rather than delete it on the spot.
    connect(_confirm, &QPushButton::clicked, this, [this] {
        emit confirmed();
        hide();
    });
    connect(_cancel, &QPushButton::clicked, this, [this] {
        emit cancelled();
        hide();
    });
    if (parent) Anchors::set(this, AnchorSpec::full_rect());
    // An explicit hide keeps the modal out of sight when its parent is shown later; only
    // show_modal brings it up.
    hide();
}

void ConfirmationModal::show_modal(const QString& title, const QString& message, const QString& confirm_text,
                                   const QString& cancel_text) {
    _title->setText(title);
    _message->setText(message);
    _confirm->setText(confirm_text.isEmpty() ? ModalLook::tr(QStringLiteral("ui.confirm")) : confirm_text);
    _cancel->setText(cancel_text.isEmpty() ? ModalLook::tr(QStringLiteral("ui.cancel")) : cancel_text);
    if (parentWidget()) Anchors::apply(this);
    show();
    // Siblings created after the modal would otherwise be stacked above it.
    raise();
}

void ConfirmationModal::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ModalLook::fit_panel(this, _panel, PANEL_MAX_WIDTH);
}

void ConfirmationModal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ModalLook::backdrop());
}
