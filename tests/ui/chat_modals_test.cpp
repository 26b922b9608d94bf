/*
 * Opens the confirmation and bubble colour modals over a real screen widget, clicks their buttons
 * and checks signals, stored values, layout and lifetime. The two differ in who frees them:
 * ConfirmationModal is only hidden and can be shown again until its owner goes, while
 * BubbleColorModal deletes itself after a choice or a cancel. Deletion and layout are finished
 * through posted events, so the tests deliver those before they rely on a QPointer or a settled
 * size.
 */
#include "ui/bubble_color_modal.h"
#include "ui/confirmation_modal.h"
#include "ui/ui_text_scale.h"

#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

TEST(ConfirmationModal, DefaultTextsAndTheOwnerFreesIt) {
    // Declared before the screen, so the engine is still there while the screen and its modal are
    // destroyed.
    UiEnv env;
    QWidget screen;
    screen.resize(400, 700);
    screen.show();
    auto* modal = new ConfirmationModal(&screen);
    EXPECT_TRUE(modal->isHidden());
    modal->show_modal(QStringLiteral("¿Volver?"), QStringLiteral("Se perderá lo que pasó después."));
    EXPECT_TRUE(modal->isVisible());
    EXPECT_EQ(modal->geometry(), screen.rect()) << "it lies over its owner";
    EXPECT_EQ(modal->findChild<QLabel*>(QStringLiteral("Title"))->text(), QStringLiteral("¿Volver?"));
    // The packaged root holds only the protagonists file, so the default button texts are expected
    // to appear as their keys.
    EXPECT_EQ(modal->confirm_button()->text(), QStringLiteral("ui.confirm"));
    EXPECT_EQ(modal->cancel_button()->text(), QStringLiteral("ui.cancel"));
    ASSERT_NE(modal->findChild<QWidget*>(QStringLiteral("Panel")), nullptr);
    ASSERT_NE(modal->findChild<QWidget*>(QStringLiteral("Buttons")), nullptr);

    int confirmed = 0;
    int cancelled = 0;
    QObject::connect(modal, &ConfirmationModal::confirmed, [&] { ++confirmed; });
    QObject::connect(modal, &ConfirmationModal::cancelled, [&] { ++cancelled; });
    // Turns null if the modal is deleted; together with the flush below it would reveal a queued
    // deleteLater.
    QPointer<ConfirmationModal> alive(modal);
    modal->confirm_button()->click();
    UiEnv::flush_deletes();
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(alive) << "confirming hides the modal, its owner frees it";
    EXPECT_TRUE(modal->isHidden());
    // The same object is shown again after a confirm, now with button texts that replace the
    // defaults.
    modal->show_modal(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("Sí"), QStringLiteral("No"));
    EXPECT_EQ(modal->confirm_button()->text(), QStringLiteral("Sí"));
    modal->cancel_button()->click();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(modal->isHidden());
}

TEST(ConfirmationModal, AMessageThatWrapsLeavesTheButtonsTheirHeight) {
    // The message fits on one line at the owner's width but wraps at the panel's own
    // preferred width: the panel must be as tall as its texts need at the width it gets.
    UiEnv env;
    QWidget screen;
    screen.resize(400, 800);
    screen.show();
    auto* modal = new ConfirmationModal(&screen);
    modal->show_modal(QStringLiteral("Saltar escena"), QStringLiteral("¿Seguro que quieres saltar toda la escena?"),
                      QStringLiteral("Aceptar"), QStringLiteral("Cancelar"));
    // Layout changes are posted as events, so the sizes are read only after both calls have
    // delivered them.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    auto* message = modal->message_label();
    // heightForWidth gives the height the wrapped text needs at the width the label really got; a
    // smaller label would cut off lines.
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    for (QPushButton* b : {modal->confirm_button(), modal->cancel_button()}) {
        EXPECT_GE(b->height(), b->minimumSizeHint().height()) << qPrintable(b->text());
    }
}

TEST(ConfirmationModal, ThePanelIsAsTallAsItsTextsNeedAtEveryWidth) {
    // The panel is narrower than the modal once the modal is wider than the panel's cap:
    // its height must still be worked out at the width it is drawn at.
    UiEnv env;
    const QString title = QStringLiteral("¿Volver a este mensaje?");
    const QStringList messages = {
        QStringLiteral("La historia volverá a este punto y se perderá lo que pasó después."),
        QStringLiteral("Sí."),
        QStringLiteral("La historia volverá a este punto y se perderá todo lo que pasó después: los mensajes, "
                       "las respuestas que diste y lo que cambió en las demás conversaciones del teléfono."),
    };
    // Six widths, two scales and three messages give 36 layouts, each on a new screen so that no
    // size carries over from the one before.
    for (const int width : {320, 360, 420, 500, 590, 800}) {
        for (const double scale : {1.0, UiTextScale::LARGE_FACTOR}) {
            for (const QString& message : messages) {
                const QString where = QStringLiteral("%1 px, x%2, \"%3\"").arg(width).arg(scale).arg(message.left(12));
                QWidget screen;
                screen.resize(width, 760);
                screen.show();
                auto* modal = new ConfirmationModal(&screen);
                // Applied before show_modal, so that the panel is measured with the scaled text.
                UiTextScale::apply_to(modal, scale);
                modal->show_modal(title, message, QStringLiteral("Aceptar"), QStringLiteral("Cancelar"));
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                for (QLabel* label : {modal->title_label(), modal->message_label()}) {
                    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << qPrintable(where);
                }
                for (QPushButton* b : {modal->confirm_button(), modal->cancel_button()}) {
                    EXPECT_GE(b->height(), b->minimumSizeHint().height()) << qPrintable(where);
                }
                const QRect panel = modal->findChild<QWidget*>(QStringLiteral("Panel"))->geometry();
                EXPECT_TRUE(modal->rect().contains(panel)) << qPrintable(where);
                EXPECT_LE(panel.width(), ConfirmationModal::PANEL_MAX_WIDTH) << qPrintable(where);
                // Whole-pixel centres can differ by one when one width is odd and the other even,
                // hence the tolerance of 1.
                EXPECT_NEAR(panel.center().x(), modal->rect().center().x(), 1) << qPrintable(where);
            }
        }
    }
}

TEST(BubbleColorModal, SwatchesMarkTheCurrentColourAndStoreTheChoice) {
    UiEnv env;
    QWidget screen;
    screen.resize(400, 700);
    screen.show();
    auto* modal = new BubbleColorModal(&screen);
    modal->open_modal(QStringLiteral("vivav"), QStringLiteral("Vivav"), QStringLiteral("#2673d9"));
    const auto swatches = modal->swatch_grid()->findChildren<QPushButton*>();
    ASSERT_EQ(swatches.size(), 10);
    auto* blue = modal->findChild<QPushButton*>(QStringLiteral("Swatch_player_blue"));
    ASSERT_NE(blue, nullptr);
    EXPECT_TRUE(blue->property("swatch_active").toBool()) << "the override matches in any case";
    EXPECT_EQ(blue->toolTip(), QStringLiteral("#2673D9"));
    EXPECT_GE(blue->minimumWidth(), 56);
    EXPECT_EQ(blue->focusPolicy(), Qt::NoFocus);
    int active = 0;
    // Each true adds 1, so the sum shows that the other nine swatches are unmarked too.
    for (QPushButton* s : swatches) active += s->property("swatch_active").toBool();
    EXPECT_EQ(active, 1);
    EXPECT_EQ(modal->default_button()->text(), QStringLiteral("Default"));
    EXPECT_EQ(modal->findChild<QLabel*>(QStringLiteral("Title"))->text(), QStringLiteral("messaging.bubble_color_title"));

    QString stored_when_chosen;
    QString chosen;
    // The variable is read inside the slot, because a read after click() could not tell whether it
    // was stored before or after the signal.
    QObject::connect(modal, &BubbleColorModal::color_chosen, [&](const QString& hex) {
        chosen = hex;
        stored_when_chosen = rec::text_of(Engine::game_state()->get_variable(QStringLiteral("settings:char_bubble_color:vivav")));
    });
    QPointer<BubbleColorModal> alive(modal);
    modal->findChild<QPushButton*>(QStringLiteral("Swatch_player_pink"))->click();
    EXPECT_EQ(chosen, QStringLiteral("#D94A8C"));
    EXPECT_EQ(stored_when_chosen, QStringLiteral("#D94A8C")) << "stored before the event";
    // A widget freed with deleteLater lives on until that event is delivered, so without the flush
    // the pointer would still be set.
    UiEnv::flush_deletes();
    EXPECT_FALSE(alive) << "the modal frees itself";

    auto* second = new BubbleColorModal(&screen);
    second->open_modal(QStringLiteral("vivav"), QStringLiteral("Vivav"), QStringLiteral("#123456"));
    active = 0;
    for (QPushButton* s : second->swatch_grid()->findChildren<QPushButton*>()) active += s->property("swatch_active").toBool();
    EXPECT_EQ(active, 0) << "an override that is no swatch marks none";
    QObject::connect(second, &BubbleColorModal::color_chosen, [&](const QString& hex) { chosen = hex; });
    // `chosen` still holds the pink value here, so an empty string afterwards shows that the
    // default button did emit color_chosen.
    second->default_button()->click();
    EXPECT_EQ(chosen, QString());
    // The pink value stored by the first modal must be gone from the game state as well.
    EXPECT_EQ(rec::text_of(Engine::game_state()->get_variable(QStringLiteral("settings:char_bubble_color:vivav"))), QString());

    auto* third = new BubbleColorModal(&screen);
    // Another character id, whose variable no step above has written, so a null at the end shows
    // that cancelling stores nothing.
    third->open_modal(QStringLiteral("zozeda"), QStringLiteral("Zozeda"), QString());
    bool cancelled = false;
    QObject::connect(third, &BubbleColorModal::cancelled, [&] { cancelled = true; });
    QPointer<BubbleColorModal> third_alive(third);
    third->cancel_button()->click();
    UiEnv::flush_deletes();
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(third_alive);
    EXPECT_TRUE(Engine::game_state()->get_variable(QStringLiteral("settings:char_bubble_color:zozeda")).is_null());
}
