#include "ui/confirmation_modal.h"

#include "platform/widgets/anchors.h"
#include "ui/modal_look.h"
#include "ui/phone_theme_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmationModal::ConfirmationModal(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ConfirmationModal"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setMaximumWidth(420);
    ModalLook::style_panel(panel);
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    auto* vbox = new QWidget(panel);
    vbox->setObjectName(QStringLiteral("VBox"));
    panel_layout->addWidget(vbox);
    auto* column = new QVBoxLayout(vbox);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(12);

    _title = new QLabel(vbox);
    _title->setObjectName(QStringLiteral("Title"));
    ModalLook::style_label(_title, 17, PhoneThemeUtil::COLOR_TEXT, true);
    _title->setWordWrap(true);
    _title->setAlignment(Qt::AlignCenter);
    column->addWidget(_title);

    _message = new QLabel(vbox);
    _message->setObjectName(QStringLiteral("Message"));
    ModalLook::style_label(_message, 14, PhoneThemeUtil::COLOR_TEXT_SECONDARY);
    _message->setWordWrap(true);
    _message->setAlignment(Qt::AlignCenter);
    column->addWidget(_message);

    auto* buttons = new QWidget(vbox);
    buttons->setObjectName(QStringLiteral("Buttons"));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(12);
    _cancel = new QPushButton(buttons);
    _cancel->setObjectName(QStringLiteral("CancelBtn"));
    ModalLook::style_button(_cancel, false);
    _confirm = new QPushButton(buttons);
    _confirm->setObjectName(QStringLiteral("ConfirmBtn"));
    ModalLook::style_button(_confirm, true);
    row->addWidget(_cancel, 1);
    row->addWidget(_confirm, 1);
    column->addWidget(buttons);

    outer->addWidget(panel, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    connect(_confirm, &QPushButton::clicked, this, [this] {
        emit confirmed();
        hide();
    });
    connect(_cancel, &QPushButton::clicked, this, [this] {
        emit cancelled();
        hide();
    });
    if (parent) Anchors::set(this, AnchorSpec::full_rect());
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
    raise();
}

void ConfirmationModal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ModalLook::backdrop());
}
