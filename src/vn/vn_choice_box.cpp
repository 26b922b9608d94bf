/*
 * Offers a list of options as buttons and reports the index of the one clicked. The layout's first
 * item is a permanent stretch that pushes the rest down; each offer clears what follows it and
 * then adds the prompt and the buttons. The box stays as it is after a click, so changing or
 * hiding it is left to the receiver.
 */
#include "vn/vn_choice_box.h"

#include "ui/label_util.h"
#include "vn/vn_look.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VNChoiceBox::VNChoiceBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChoiceBox"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(SPACING);
    _layout->addStretch(1);
}

void VNChoiceBox::clear() {
    // Old buttons and the old prompt go; the stretch that keeps the content at the bottom stays.
    while (_layout->count() > 1) {
        // Index 1 each time, because the remaining items move up after each removal.
        QLayoutItem* item = _layout->takeAt(1);
        if (QWidget* w = item->widget()) {
            w->hide();
            // deleteLater keeps the widget as a child until control returns to the event loop.
            // Without a name it cannot be mistaken for a new button or prompt in a search by name.
            w->setObjectName(QString());
            // A receiver of option_clicked may call offer while the clicked button is still
            // emitting, so deleting it on the spot would be unsafe.
            w->deleteLater();
        }
        delete item;
    }
}

void VNChoiceBox::offer(const QString& prompt, const QStringList& options) {
    clear();
    if (!prompt.isEmpty()) {
        QLabel* label = LabelUtil::make(this, QStringLiteral("ChoicePrompt"), prompt, PROMPT_SIZE);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        VNLook::set_text_color(label, QColor(255, 255, 255, 166));
        _layout->addWidget(label);
    }
    for (int i = 0; i < options.size(); ++i) {
        auto* button = new QPushButton(VNLook::button_text(options[i]), this);
        button->setObjectName(QStringLiteral("ChoiceOption"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(OPTION_MIN_HEIGHT);
        button->setStyleSheet(QStringLiteral(
                                  "QPushButton { background-color: rgba(22, 24, 34, 230); color: rgb(242, 242, 247);"
                                  " border: 1px solid rgba(255, 255, 255, 46); border-radius: 12px;"
                                  " padding: 10px 16px; font-size: %1px; }"
                                  "QPushButton:hover, QPushButton:pressed { background-color: rgba(52, 58, 76, 240);"
                                  " border: 1px solid rgba(96, 156, 255, 230); }")
                                  .arg(OPTION_SIZE));
        // The index is captured by value and counts options, not layout items: under a prompt,
        // option 0 is layout item 2.
        connect(button, &QPushButton::clicked, this, [this, i] { emit option_clicked(i); });
        _layout->addWidget(button);
    }
}

QList<QPushButton*> VNChoiceBox::buttons() const {
    QList<QPushButton*> out;
    for (int i = 0; i < _layout->count(); ++i) {
        // The cast gives null for the stretch and the prompt, so only buttons are collected.
        if (auto* b = qobject_cast<QPushButton*>(_layout->itemAt(i)->widget())) out << b;
    }
    return out;
}
