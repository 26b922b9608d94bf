// Long chats: a played history of hundreds or thousands of rows opens at its latest
// messages with every message whole, keeps only the rows near the viewport as widgets,
// scrolls to its top and back, follows a new live message, and rows rebuilt by scrolling
// act on their own node. A narrow screen with large text keeps every bubble and reply inside.

#include "chat_fixture.h"

#include "engine/engine.h"
#include "platform/user_preferences.h"
#include "ui/confirmation_modal.h"
#include "ui/inline_audio_player.h"
#include "ui/media_inspector.h"

#include <QLabel>
#include <QScrollBar>

namespace {

// A chat of `played` rows, all played, then one live message "vivo" a second later. Mixed
// rows: messages of varied length from both sides (long ones every 7th), a narration every
// 10th node, a three-message group every 25th, a voice note at n5.
QByteArray long_chat(int played, QStringList* played_ids) {
    json::object nodes;
    QStringList ids;
    int rows = 0;
    for (int i = 0; rows < played; ++i) {
        json::object node;
        if (i % 25 == 24) {
            node["type"] = "group";
            json::array messages;
            for (int m = 0; m < 3; ++m) {
                messages.emplace_back(json::object{{"sender", m == 2 ? "player" : "vivav"},
                                                   {"text", rec::str(QStringLiteral("Grupo %1, mensaje %2").arg(i).arg(m))}});
            }
            node["messages"] = std::move(messages);
            rows += 3;
        } else if (i % 10 == 9) {
            node["type"] = "narration";
            node["text"] = rec::str(QStringLiteral("Narración %1: la noche cae sobre el patio.").arg(i));
            rows += 1;
        } else {
            node["sender"] = (i % 3 == 0) ? "player" : "vivav";
            QString text = QStringLiteral("Mensaje %1").arg(i);
            if (i % 7 == 6) {
                for (int k = 0; k < 8; ++k) text += QStringLiteral(" y una frase larga que pide varias líneas");
            }
            node["text"] = rec::str(text);
            if (i == 5) node["media_path"] = "res://assets/media/voz.wav";
            if (i == 15) node["media_path"] = "res://assets/media/foto.png";
            if (i == 0) node["checkpoint"] = true;
            rows += 1;
        }
        ids << QStringLiteral("n%1").arg(i);
        nodes[rec::str(ids.last())] = std::move(node);
    }
    for (int i = 0; i + 1 < ids.size(); ++i) nodes[rec::str(ids[i])].as_object()["next"] = rec::str(ids[i + 1]);
    nodes[rec::str(ids.last())].as_object()["next"] = "vivo";
    nodes["vivo"] = json::object{{"sender", "vivav"}, {"text", "Un mensaje que llega ahora"}, {"delay", 1}};
    json::object chat{{"meta", json::object{{"character", "vivav"}}}, {"start_node", "n0"}, {"nodes", std::move(nodes)}};
    *played_ids = ids;
    return QByteArray::fromStdString(rec::write_compact(chat));
}

}  // namespace

class ScaleTest : public ChatFixture {
protected:
    void SetUp() override {
        ChatFixture::SetUp();
        roots.write_packaged(QStringLiteral("assets/media/voz.wav"), "RIFF");
        picture(QStringLiteral("media/foto.png"), 200, 150);
    }
    // Writes and plays the chat up to its last played node, then opens it.
    void open_played(int rows) {
        QStringList ids;
        ID = QStringLiteral("chats/largo_%1").arg(rows);
        chat(ID.mid(6), long_chat(rows, &ids));
        for (const QString& id : ids) {
            gs->mark_node_completed(ID, id);
            if (id == QLatin1String("n0")) gs->save_checkpoint(ID, id);
        }
        gs->set_dialogue_session(ID, ids.last(), false);
        view->start_chat(ID, QStringLiteral("vivav"));
        frames(2);
    }
    QScrollBar* bar() const { return view->scroll_area()->verticalScrollBar(); }
    QString ID;
    QWidget* viewport() const { return view->scroll_area()->viewport(); }
    // Every built bubble is drawn whole: its text label is as tall as its text laid out at its
    // width, and the bubble holds its panel.
    void expect_whole() const {
        for (ChatBubble* b : bubbles()) {
            QLabel* text = b->message_label();
            if (text->isHidden()) continue;
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << b->text_content().toStdString();
            EXPECT_GE(b->height(), b->panel()->geometry().bottom()) << b->text_content().toStdString();
        }
    }
    // The rows on screen now, as text.
    QStringList on_screen() const {
        QStringList out;
        const QStringList all = describe();
        const QList<QWidget*> built = view->rows();
        for (int i = 0; i < built.size(); ++i) {
            const QRect r = built[i]->geometry();
            if (r.bottom() >= 0 && r.top() < viewport()->height()) out << all.value(i);
        }
        return out;
    }
};

TEST_F(ScaleTest, LongChatsOpenAtTheirLatestMessagesWhole) {
    for (int rows : {20, 600, 2000}) {
        SCOPED_TRACE(rows);
        open_played(rows);
        ASSERT_GE(view->row_count(), rows);
        EXPECT_EQ(bar()->value(), bar()->maximum()) << "opens at the latest messages";
        const QStringList shown = on_screen();
        ASSERT_FALSE(shown.isEmpty()) << "no blank list";
        QWidget* last = view->row_at(view->row_count() - 1).widget;
        ASSERT_NE(last, nullptr) << "the last row is built";
        EXPECT_LE(last->geometry().bottom(), viewport()->height());
        EXPECT_GT(last->geometry().top(), 0);
        expect_whole();
        if (rows >= 600) EXPECT_LT(view->rows().size(), 80) << "only the rows near the viewport are widgets";

        // To the top and back: the same rows show.
        bar()->setValue(0);
        flush();
        const QStringList top = on_screen();
        ASSERT_FALSE(top.isEmpty());
        EXPECT_TRUE(top.first().startsWith("msg n0 ")) << top.first().toStdString();
        expect_whole();
        view->scroll_to_bottom();
        frames(2);
        EXPECT_EQ(on_screen(), shown);
        bar()->setValue(0);
        flush();
        EXPECT_EQ(on_screen(), top);

        // Back at the bottom, the live message arrives, is followed and plays its entrance.
        view->scroll_to_bottom();
        frames(2);
        advance(1100);
        // The chat ends after it: the end label is the last row.
        ASSERT_EQ(view->row_at(view->row_count() - 1).kind, ChatRow::Kind::END);
        const ChatRow& newest = view->row_at(view->row_count() - 2);
        EXPECT_EQ(newest.node_id, QStringLiteral("vivo"));
        auto* bubble = qobject_cast<ChatBubble*>(newest.widget);
        ASSERT_NE(bubble, nullptr);
        EXPECT_NE(bubble->entrance(), nullptr) << "the new row plays its entrance";
        frames(3);
        EXPECT_EQ(bar()->value(), bar()->maximum()) << "the list follows the new message";
        EXPECT_LE(bubble->geometry().bottom(), viewport()->height());
    }
}

TEST_F(ScaleTest, RowsRebuiltByScrollingActOnTheirOwnNode) {
    open_played(600);
    auto row_of = [this](const QString& node) {
        for (int i = 0; i < view->row_count(); ++i) {
            if (view->row_at(i).node_id == node) return i;
        }
        return -1;
    };
    const int voice = row_of(QStringLiteral("n5"));
    ASSERT_GE(voice, 0);
    ASSERT_EQ(view->row_at(voice).widget, nullptr) << "far from the viewport: no widget";
    view->scroll_area()->scroll_to_row(voice);
    flush();
    auto* bubble = qobject_cast<ChatBubble*>(view->row_at(voice).widget);
    ASSERT_NE(bubble, nullptr);
    auto* player = bubble->findChild<InlineAudioPlayer*>(QStringLiteral("InlineAudioPlayer"));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->media_ref(), QStringLiteral("res://assets/media/voz.wav")) << "the voice note of its own node";

    // A tap on the picture of a rebuilt row opens that row's picture.
    const int photo = row_of(QStringLiteral("n15"));
    view->scroll_area()->scroll_to_row(photo);
    flush();
    auto* with_photo = qobject_cast<ChatBubble*>(view->row_at(photo).widget);
    ASSERT_NE(with_photo, nullptr);
    ASSERT_TRUE(with_photo->picture()->isVisibleTo(with_photo));
    press(with_photo->picture(), QPoint(5, 5));
    release(with_photo->picture(), QPoint(5, 5));
    flush();
    auto* viewer = qobject_cast<MediaInspector*>(MediaInspector::active());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->media_ref(), QStringLiteral("res://assets/media/foto.png"));
    MediaInspector::_dismiss_active();
    flush();
    view->scroll_area()->scroll_to_row(voice);
    flush();

    // A long press on a rebuilt row rewinds to its node.
    const int target = row_of(QStringLiteral("n4"));
    auto* held = qobject_cast<ChatBubble*>(view->row_at(target).widget);
    ASSERT_NE(held, nullptr);
    press(held->message_label(), QPoint(3, 3));
    advance(520);
    release(held->message_label(), QPoint(3, 3));
    auto* modal = view->findChild<ConfirmationModal*>();
    ASSERT_NE(modal, nullptr);
    modal->confirm_button()->click();
    flush();
    EXPECT_TRUE(dm->is_rewind_frozen());
    EXPECT_EQ(rec::text(gs->get_dialogue_session(ID), "node"), QStringLiteral("n4"));
    const ChatRow& last = view->row_at(view->row_count() - 1);
    EXPECT_EQ(last.node_id, QStringLiteral("n4")) << "the chat is trimmed after the held node";
    EXPECT_TRUE(last.hint);

    // A tap lets the story go on from there.
    advance(250);
    tap();
    advance(50);
    EXPECT_FALSE(dm->is_rewind_frozen());
}

TEST_F(ScaleTest, NarrowScreenWithLargeTextKeepsEveryBubbleAndReplyInside) {
    Engine::user_preferences()->set_large_text(true);
    window->resize(320, 700);
    view->setGeometry(0, 0, 320, 700);
    const QString long_text = QStringLiteral(
        "Esta es una respuesta muy larga, de unos cien caracteres, que no cabe en una sola línea del teléfono.");
    chat(QStringLiteral("estrecho"),
         QByteArray(R"J({"meta": {"character": "vivav"}, "nodes": {
        "a": {"sender": "vivav", "text": "Un mensaje de más de treinta y tres caracteres que antes se salía.", "next": "b"},
        "b": {"sender": "player", "text": "Y otro mío igual de largo para ver el lado derecho de la pantalla.", "next": "c"},
        "c": {"type": "choice", "options": [{"text": ")J") + long_text.toUtf8() + R"J(", "next": "d"}, {"text": "Corta", "next": "d"}]},
        "d": {"sender": "vivav", "text": "Vale."}}})J");
    view->start_chat(QStringLiteral("chats/estrecho"), QStringLiteral("vivav"));
    for (int t = 0; t < 6000 && reply_buttons().isEmpty(); t += 50) advance(50);
    ASSERT_EQ(reply_buttons().size(), 2);
    advance(600);  // the entrances have ended
    const QRect inside = view->rect();
    ASSERT_EQ(bubbles().size(), 2);
    for (ChatBubble* b : bubbles()) {
        const QRect panel(b->panel()->mapTo(view, QPoint(0, 0)), b->panel()->size());
        EXPECT_TRUE(inside.contains(panel)) << b->text_content().toStdString() << " at " << panel.x() << "+"
                                            << panel.width();
        EXPECT_GE(b->message_label()->height(), b->message_label()->heightForWidth(b->message_label()->width()));
    }
    for (QPushButton* button : reply_buttons()) {
        const QRect r(button->mapTo(view, QPoint(0, 0)), button->size());
        EXPECT_TRUE(inside.contains(r)) << button->text().toStdString();
        EXPECT_GE(button->height(), button->heightForWidth(button->width())) << "the reply wraps whole";
    }
    EXPECT_GT(reply_button(0)->height(), reply_button(1)->height()) << "the long reply takes several lines";
    screenshot(QStringLiteral("chat_320_large_text"));
    Engine::user_preferences()->set_large_text(false);
}

TEST_F(ScaleTest, ScreenshotsOfALongChat) {
    open_played(2000);
    frames(5);
    screenshot(QStringLiteral("chat_2000_opening"));
    bar()->setValue(0);
    frames(5);
    screenshot(QStringLiteral("chat_2000_top"));
}

TEST_F(ScaleTest, ResizingKeepsTheRowShownAtTheTop) {
    open_played(600);
    view->scroll_area()->scroll_to_row(300);
    flush();
    const quint64 top_row = view->row_at(300).id;
    auto top_of = [this, top_row] {
        for (int i = 0; i < view->row_count(); ++i) {
            if (view->row_at(i).id == top_row && view->row_at(i).widget) return view->row_at(i).widget->geometry().top();
        }
        return -1000;
    };
    EXPECT_EQ(top_of(), 0);
    window->resize(360, 860);
    view->setGeometry(0, 0, 360, 860);
    frames(2);
    EXPECT_EQ(top_of(), 0) << "the row at the top stays there as the heights change";
    expect_whole();
}
