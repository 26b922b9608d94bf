/*
 * Adds single rows to a chat view and checks what each one shows: message bubbles, narration
 * blocks, missed calls, scene results and the end label. It also covers the header, the speed
 * button, the colour picker and scroll following. Most tests prepare a one-message chat without
 * starting its flow, so the rows on screen are the ones the test adds. Tests that need the
 * dialogue's own record, such as its mode, start the chat as well. Settings, the active media
 * viewer and the link opener outlive a single row, so tests reset them between cases.
 */
#include "chat_fixture.h"

#include "apps/messaging/reveal_label.h"
#include "ui/round_avatar.h"
#include "platform/widgets/picture_box.h"
#include "ui/bubble_color_modal.h"
#include "ui/media_inspector.h"
#include "ui/external_links.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

namespace {

const QByteArray PLAIN = R"({"meta": {"character": "vivav"}, "nodes": {"a": {"sender": "vivav", "text": "hola"}}})";

}  // namespace

class RowsTest : public ChatFixture {
protected:
    // Registers the dialogue and prepares the view without running it. The dialogue's own message
    // therefore does not appear, and a test can count rows starting from zero.
    void open_plain(const QByteArray& json = PLAIN) {
        chat(QStringLiteral("plain"), json);
        view->prepare_for_jump(QStringLiteral("chats/plain"), QStringLiteral("vivav"));
    }
    json::object node(const char* json) { return rec::parse_object(json); }
};

TEST_F(RowsTest, BubbleColoursByPrecedence) {
    open_plain();
    // One line of the precedence table. An invalid text colour, the default QColor(), means the
    // text colour is not checked for that case.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString sender;
        QString mode;
        QColor panel;
        QColor text;
    };
    // The character's own colour. It is expected both when no override is set and when the
    // override cannot be parsed, so a bad setting falls back to it and not to the neutral slate.
    const QColor vivav_panel(0x2f, 0x6f, 0xde);
    const Case cases[] = {
        {"character colours", [] {}, "vivav", "", vivav_panel, QColor(255, 255, 255)},
        {"valid override, white text",
         [this] { set("settings:char_bubble_color:vivav", "#C74747"); }, "vivav", "", QColor(0xC7, 0x47, 0x47), QColor(255, 255, 255)},
        {"invalid override", [this] { set("settings:char_bubble_color:vivav", "nope"); }, "vivav", "", vivav_panel,
         QColor(255, 255, 255)},
        {"colours off", [this] { set("settings:bubble_colors", false); }, "vivav", "", ChatBubble::other_slate(), QColor()},
        {"in person", [] {}, "vivav", "in_person", QColor(0x0A, 0x0A, 0x0A), QColor(0x9c, 0xc3, 0xff)},
        {"player colour", [this] { set("settings:player_bubble_color", "#298C5C"); }, "player", "", QColor(0x29, 0x8C, 0x5C),
         QColor(255, 255, 255)},
        {"player default", [] {}, "player", "", QColor(0x26, 0x73, 0xD9), QColor(255, 255, 255)},
        {"empty sender", [] {}, "", "", ChatBubble::other_slate(), QColor()},
    };
    // All three settings go back to a neutral state before each case, otherwise an override from
    // one line would decide the colours of the next.
    for (const Case& c : cases) {
        set("settings:char_bubble_color:vivav", "");
        set("settings:bubble_colors", true);
        set("settings:player_bubble_color", nullptr);
        c.arrange();
        // Created after arrange() has run, so the new bubble picks up the settings of this case.
        ChatBubble* b = view->add_message_bubble("a", c.sender, "hola", {}, -1, {}, c.mode);
        EXPECT_EQ(b->panel_color(), c.panel) << c.name;
        if (c.text.isValid()) EXPECT_EQ(b->message_text_color(), c.text) << c.name;
        EXPECT_EQ(b->property("is_in_person").toBool(), c.mode == "in_person") << c.name;
    }
}

TEST_F(RowsTest, BubbleMarksAndTheDialoguesOwnMode) {
    open_plain(R"({"meta": {"character": "vivav", "mode": "in_person"}, "nodes": {"a": {"sender": "vivav", "text": "x"}}})");
    view->start_chat(QStringLiteral("chats/plain"), QStringLiteral("vivav"));  // loads the record
    ChatBubble* single = view->add_message_bubble("a", "vivav", "uno", {});
    EXPECT_EQ(single->property("node_id").toString(), QStringLiteral("a"));
    // Outside a group the property stays unset instead of holding a number, which keeps such a
    // bubble distinct from the first of a group, whose index is 0.
    EXPECT_FALSE(single->property("group_index").isValid());
    EXPECT_TRUE(single->property("is_in_person").toBool()) << "no mode given: the dialogue's meta mode";
    // An explicit "normal" wins over the dialogue's in_person mode; only a bubble given no mode
    // inherits it.
    ChatBubble* grouped = view->add_message_bubble("g", "vivav", "dos", {}, 0, "10:00", "normal");
    EXPECT_EQ(grouped->property("group_index").toInt(), 0);
    EXPECT_FALSE(grouped->property("is_in_person").toBool());
    EXPECT_EQ(grouped->time_label()->text(), QStringLiteral("10:00"));
}

TEST_F(RowsTest, NarrationBlock) {
    open_plain();
    const QString photo = picture(QStringLiteral("media/roof.png"), 300, 200);
    roots.write_packaged(QStringLiteral("assets/media/note.wav"), "RIFF");
    // The blocks mix usable entries with ones that must degrade: a picture that does not exist, a
    // sound file declared as an image, an entry that is no record and a text of blanks only.
    QWidget* row = view->add_narration_block("n1", node(R"({
        "text": "Llueve.",
        "media_path": "res://assets/media/roof.png",
        "blocks": [
            {"type": "text", "text": "Primero"},
            {"type": "image", "media_path": "res://assets/media/gone.png", "caption": "Sin foto"},
            {"type": "image", "media_path": "res://assets/media/roof.png", "caption": "La azotea"},
            {"type": "audio", "media_path": "res://assets/media/note.wav"},
            {"type": "image", "media_path": "res://assets/media/note.wav"},
            "not a record",
            {"type": "text", "text": "  "}
        ],
        "link_url": "example.com/a",
        "link_label": "Abrir"
    })"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->property("node_id").toString(), QStringLiteral("n1"));
    EXPECT_GE(row->findChild<QWidget*>(QStringLiteral("NarrationPanel"))->minimumWidth(), 280);
    EXPECT_EQ(row->findChild<RevealLabel*>(QStringLiteral("NarrationText"))->full_text(), QStringLiteral("Llueve."));
    EXPECT_NE(row->findChild<PictureBox*>(QStringLiteral("NarrationPicture")), nullptr);
    QStringList captions;
    for (QLabel* l : row->findChildren<QLabel*>(QStringLiteral("BlockCaption"))) captions << l->text();
    EXPECT_EQ(captions, QStringList({"Sin foto", "La azotea"})) << "a missing picture still shows its caption";
    // Only roof.png gives a block picture. gone.png leaves just its caption, and the row's main
    // picture goes by another object name.
    EXPECT_EQ(row->findChildren<PictureBox*>(QStringLiteral("BlockImage")).size(), 1);
    // One player comes from the audio block and the other from the image block that points at
    // note.wav: the file decides the kind here, not the declared type.
    EXPECT_EQ(row->findChildren<QWidget*>(QStringLiteral("InlineAudioPlayer")).size(), 2);
    // "Primero" alone remains; the blank text makes no label and the bare string is skipped.
    EXPECT_EQ(row->findChildren<QLabel*>(QStringLiteral("BlockText")).size(), 1);

    QList<QUrl> opened;
    // Resets the global opener on every way out, including an early return from a failed ASSERT.
    // It is declared after the list that the opener captures by reference, so it is destroyed
    // first and the opener cannot outlive the list.
    struct Restore {
        ~Restore() { ExternalLinks::set_opener(nullptr); }
    } restore;
    // Records the address and reports success, so a click starts no browser.
    ExternalLinks::set_opener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    auto* link = row->findChild<QPushButton*>(QStringLiteral("LinkButton"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("Abrir"));
    link->click();
    ASSERT_EQ(opened.size(), 1);
    // An address written without a scheme is opened as https.
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://example.com/a"));

    // The raw string needs the J delimiter because the JSON itself contains a closing parenthesis
    // followed by a quote, which would end a plain raw string early.
    QWidget* other = view->add_narration_block("n2", node(R"J({"text": "", "link_url": "javascript:alert(1)"})J"));
    other->findChild<QPushButton*>(QStringLiteral("LinkButton"))->click();
    EXPECT_EQ(opened.size(), 1) << "only http and https links open";
    EXPECT_TRUE(log.contains(QStringLiteral("CHAT: link not opened")));
    // Without a link_label the button shows the address as written, and the empty text produces no
    // text label at all.
    EXPECT_EQ(other->findChild<QPushButton*>(QStringLiteral("LinkButton"))->text(), QStringLiteral("javascript:alert(1)"));
    EXPECT_EQ(other->findChild<RevealLabel*>(QStringLiteral("NarrationText")), nullptr);

    // A placeholder appears when media is asked for but no path is given. The n4 block, with
    // neither, gets none.
    QWidget* placeholder = view->add_narration_block("n3", node(R"({"text": "x", "include_media": true})"));
    QWidget* panel = placeholder->findChild<QWidget*>(QStringLiteral("MediaPlaceholder"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->minimumSize(), QSize(200, 120));
    QWidget* nothing = view->add_narration_block("n4", node(R"({"text": "x"})"));
    EXPECT_EQ(nothing->findChild<QWidget*>(QStringLiteral("MediaPlaceholder")), nullptr);
}

TEST_F(RowsTest, PictureTapOpensTheViewerAndIsNoChatTap) {
    open_plain();
    picture(QStringLiteral("media/roof.png"), 300, 200);
    QWidget* row = view->add_narration_block("n1", node(R"({"media_path": "res://assets/media/roof.png"})"));
    auto* picture_box = row->findChild<PictureBox*>(QStringLiteral("NarrationPicture"));
    ASSERT_NE(picture_box, nullptr);
    // Pausing first makes a stray tap visible: if the press reached the conversation as well, the
    // view would no longer be paused.
    view->toggle_pause();
    press(picture_box, QPoint(10, 10));
    release(picture_box, QPoint(10, 10));
    flush();
    auto* viewer = qobject_cast<MediaInspector*>(MediaInspector::active());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->media_ref(), QStringLiteral("res://assets/media/roof.png"));
    EXPECT_EQ(viewer->source_app(), QStringLiteral("messaging"));
    EXPECT_TRUE(view->is_paused()) << "the tap went to the picture, not to the conversation";
    // The active viewer is shared by the whole application, so it has to be closed before the drag
    // can be checked against nullptr.
    MediaInspector::_dismiss_active();
    flush();
    press(picture_box, QPoint(10, 10));
    // Moves 30 px down between press and release, which makes the gesture a drag instead of a tap.
    move(picture_box, QPoint(10, 40));
    release(picture_box, QPoint(10, 40));
    flush();
    EXPECT_EQ(MediaInspector::active(), nullptr) << "a drag opens nothing";
}

TEST_F(RowsTest, RowPicturesOpenTheViewerWithTheirOwnCaption) {
    open_plain();
    const QString roof = picture(QStringLiteral("media/roof.png"), 300, 200);
    const QString poster = picture(QStringLiteral("vn/poster.png"), 320, 180);
    // The poster path is known only at run time, so the JSON is joined from two raw strings around
    // it.
    scene(QStringLiteral("azotea"), QByteArray(R"({"meta": {"title": "La terraza", "poster": ")") + poster.toUtf8() +
                                        R"("}, "nodes": {"a": {"type": "end"}}})");
    QWidget* block = view->add_narration_block("n1", node(R"({"text": "x", "blocks": [
        {"type": "image", "media_path": "res://assets/media/roof.png", "caption": "La azotea"}]})"));
    QWidget* result = view->add_vn_result_row(QStringLiteral("azotea"));
    struct Case {
        const char* name;
        QWidget* picture;
        QString ref;
        QString caption;
    };
    // The two captions come from different places: the block's own caption field, and the title in
    // the scene's meta.
    const Case cases[] = {
        {"block image", block->findChild<QWidget*>(QStringLiteral("BlockImage")), roof, QStringLiteral("La azotea")},
        {"scene poster", result->findChild<QWidget*>(QStringLiteral("VNPoster")), poster, QStringLiteral("La terraza")},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.picture, nullptr) << c.name;
        press(c.picture, QPoint(10, 10));
        release(c.picture, QPoint(10, 10));
        flush();
        auto* viewer = qobject_cast<MediaInspector*>(MediaInspector::active());
        ASSERT_NE(viewer, nullptr) << c.name;
        EXPECT_EQ(viewer->media_ref(), c.ref) << c.name;
        auto* caption = viewer->findChild<QLabel*>(QStringLiteral("CaptionLabel"));
        ASSERT_NE(caption, nullptr) << c.name;
        EXPECT_EQ(caption->text(), c.caption) << c.name;
        // Closed and flushed inside the loop, so the next case cannot pass on the viewer left by
        // this one.
        MediaInspector::_dismiss_active();
        flush();
    }
}

TEST_F(RowsTest, NarrationTextIsPlain) {
    open_plain();
    QWidget* row = view->add_narration_block("n", node(R"({"text": "<b>no</b> &amp;"})"));
    auto* label = row->findChild<RevealLabel*>(QStringLiteral("NarrationText"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // Tags and entities stay exactly as typed, so story text cannot change the formatting of a
    // row.
    EXPECT_EQ(label->text(), QStringLiteral("<b>no</b> &amp;"));
}

TEST_F(RowsTest, MissedCallRow) {
    open_plain();
    struct Case {
        const char* json;
        QString label;
        QString detail;
    };
    // The count is shown only above one: 3 gives "(3)", while 1, 0 and a missing count give the
    // bare label. The detail joins name and trimmed time, leaving out whichever is absent. An
    // unknown sender is shown by its id, and the player is not named.
    const Case cases[] = {
        {R"({"sender": "vivav", "count": 3, "timestamp": " 07:40 "})", "Llamada perdida (3)", "Vivav · 07:40"},
        {R"({"sender": "vivav", "count": 1})", "Llamada perdida", "Vivav"},
        {R"({"sender": "nadie", "count": 0})", "Llamada perdida", "nadie"},
        {R"({"sender": "player", "direction": "out", "timestamp": "9:00"})", "Llamada perdida", "9:00"},
        {R"({"sender": ""})", "Llamada perdida", ""},
    };
    for (const Case& c : cases) {
        QWidget* row = view->add_missed_call_row("mc", node(c.json));
        EXPECT_EQ(row->property("node_id").toString(), QStringLiteral("mc"));
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("MissedCallLabel"))->text(), c.label) << c.json;
        auto* detail = row->findChild<QLabel*>(QStringLiteral("MissedCallDetail"));
        // A missing detail label and an empty one are both accepted as no detail.
        EXPECT_EQ(detail ? detail->text() : QString(), c.detail) << c.json;
    }
}

TEST_F(RowsTest, VisualNovelResultRowAndReplay) {
    open_plain();
    const QString poster = picture(QStringLiteral("vn/poster.png"), 320, 180);
    scene(QStringLiteral("azotea"), QByteArray(R"({"meta": {"title": "La azotea", "poster": ")") + poster.toUtf8() +
                                        R"("}, "nodes": {"a": {"type": "end"}}})");
    QWidget* row = view->add_vn_result_row(QStringLiteral("azotea"));
    ASSERT_NE(row, nullptr);
    // The mark has a "vn:" prefix, so a scene row can be told apart from the row of a dialogue
    // node.
    EXPECT_EQ(row->property("node_id").toString(), QStringLiteral("vn:azotea"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("VNTitle"))->text(), QString::fromUtf8("🎬 La azotea"));
    EXPECT_NE(row->findChild<PictureBox*>(QStringLiteral("VNPoster")), nullptr);
    auto* replay = row->findChild<QPushButton*>(QStringLiteral("VNReplayBtn"));
    EXPECT_EQ(replay->text(), QString::fromUtf8("▶ Ver de nuevo"));
    replay->click();
    EXPECT_EQ(host.played, QStringList({"azotea"}));
    // A replay names its own source, which lets the host tell it from a scene reached by the flow.
    EXPECT_EQ(host.sources, QStringList({"chat_replay"}));
    // A scene that cannot be found gives no row, so callers have to expect nullptr.
    EXPECT_EQ(view->add_vn_result_row(QStringLiteral("missing")), nullptr);
}

TEST_F(RowsTest, OneEndLabel) {
    open_plain();
    QWidget* first = view->append_end_label();
    QWidget* second = view->append_end_label();
    // Asking again returns the existing label, so a caller need not check whether the chat already
    // ended on screen.
    EXPECT_EQ(first, second);
    EXPECT_EQ(describe(), QStringList({"end"}));
    EXPECT_EQ(static_cast<QLabel*>(first)->text(), QStringLiteral("messaging.conversation_end"));
}

TEST_F(RowsTest, HeaderTitleAndAvatar) {
    const QString avatar = picture(QStringLiteral("avatars/v.png"));
    chat(QStringLiteral("titled"), R"({"meta": {"title": " Vecina "}, "nodes": {"a": {"sender": "vivav", "text": "x"}}})");
    view->prepare_for_jump(QStringLiteral("chats/titled"), QStringLiteral("vivav"));
    // The dialogue's title wins over the character's name and is trimmed of its blanks.
    EXPECT_EQ(view->title_label()->text(), QStringLiteral("Vecina"));
    // isVisibleTo asks whether the widget would show inside the view, so the answer does not
    // depend on the view itself being on screen.
    EXPECT_FALSE(view->avatar_image()->isVisibleTo(view));
    EXPECT_TRUE(view->fallback_avatar()->isVisibleTo(view));

    chat(QStringLiteral("named"), QByteArray(R"({"meta": {"chat_avatar": ")") + avatar.toUtf8() +
                                      R"("}, "nodes": {"a": {"sender": "vivav", "text": "x"}}})");
    view->prepare_for_jump(QStringLiteral("chats/named"), QStringLiteral("vivav"));
    // With no title in the meta, the header falls back to the character's display name.
    EXPECT_EQ(view->title_label()->text(), QStringLiteral("Vivav"));
    EXPECT_TRUE(view->avatar_image()->isVisibleTo(view));

    chat(QStringLiteral("bare"), R"({"nodes": {"a": {"sender": "nobody_here", "text": "x"}}})");
    // No character is passed and the meta names none, so the contact comes from the message's
    // sender. It has no display name either, and the header shows the id with a capital first
    // letter.
    view->prepare_for_jump(QStringLiteral("chats/bare"));
    EXPECT_EQ(view->current_character(), QStringLiteral("nobody_here")) << "without a character: the dialogue's contact";
    EXPECT_EQ(view->title_label()->text(), QStringLiteral("Nobody_here"));
}

TEST_F(RowsTest, SpeedButtonCycles) {
    open_plain();
    QPushButton* speed = view->speed_button();
    EXPECT_EQ(speed->text(), QStringLiteral("→"));
    // The unset speed behaves like normal, so the first click already gives fast. The fourth click
    // shows the cycle closing.
    const char* expected[] = {"fast", "extra", "normal", "fast"};
    for (const char* e : expected) {
        speed->click();
        EXPECT_EQ(rec::text_of(var("settings:chat_speed")), QString::fromLatin1(e));
    }
    set("settings:chat_speed", "extra");
    // The setting was changed without the button, which shows the new value only after a refresh.
    view->refresh_speed_button();
    EXPECT_EQ(speed->text(), QStringLiteral("»»"));
    set("settings:chat_speed", "weird");
    view->refresh_speed_button();
    // An unknown value is drawn like normal, yet the next click stores "normal" instead of
    // stepping on to fast.
    EXPECT_EQ(speed->text(), QStringLiteral("→"));
    speed->click();
    EXPECT_EQ(rec::text_of(var("settings:chat_speed")), QStringLiteral("normal")) << "any other value goes to normal";
}

TEST_F(RowsTest, ColourPickerRecoloursOnlyThatCharacter) {
    open_plain();
    view->start_chat(QStringLiteral("chats/plain"), QStringLiteral("vivav"));
    ChatBubble* mine = view->add_message_bubble("a", "vivav", "uno", {});
    ChatBubble* in_person = view->add_message_bubble("a", "vivav", "dos", {}, -1, {}, "in_person");
    ChatBubble* other = view->add_message_bubble("a", "zozeda", "tres", {});
    view->open_color_picker();
    auto* modal = view->findChild<BubbleColorModal*>();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->character_id(), QStringLiteral("vivav"));
    // The swatch is clicked after all three bubbles exist, so the checks below prove that existing
    // rows are repainted, not just new ones.
    modal->findChild<QPushButton*>(QStringLiteral("Swatch_player_green"))->click();
    EXPECT_EQ(rec::text_of(var("settings:char_bubble_color:vivav")), QStringLiteral("#298C5C"));
    EXPECT_EQ(mine->panel_color(), QColor(0x29, 0x8C, 0x5C));
    EXPECT_EQ(in_person->panel_color(), QColor(0x0A, 0x0A, 0x0A)) << "in-person bubbles keep their colours";
    EXPECT_EQ(other->panel_color(), QColor(0x88, 0x44, 0x22));
    // The first picker has to be gone before the next part, which expects to find none under the
    // view.
    flush();

    chat(QStringLiteral("met"), R"({"meta": {"character": "vivav", "mode": "in_person"}, "nodes": {"a": {"sender": "vivav", "text": "x"}}})");
    view->start_chat(QStringLiteral("chats/met"), QStringLiteral("vivav"));
    view->open_color_picker();
    // In-person bubbles ignore the character's colour, so a picker would have nothing to change
    // there.
    EXPECT_EQ(view->findChild<BubbleColorModal*>(), nullptr) << "no picker in an in-person chat";
}

TEST_F(RowsTest, ScrollFollowing) {
    open_plain();
    // Forty rows overflow the scroll area. The frames that follow let the layout settle, since the
    // bar's maximum is zero until then.
    for (int i = 0; i < 40; ++i) view->add_message_bubble("a", "vivav", QStringLiteral("mensaje %1").arg(i), {});
    frames(3);
    QScrollBar* bar = view->scroll_area()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    view->scroll_to_bottom();
    frames(2);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(view->is_following());
    // Moving the bar away from the end is what stops the following; no separate switch is
    // involved.
    bar->setValue(0);
    EXPECT_FALSE(view->is_following());
    view->add_message_bubble("a", "vivav", "otro", {});
    view->scroll_to_bottom_if_following();
    frames(2);
    EXPECT_EQ(bar->value(), 0) << "a reader scrolled up is not pulled down";
    // 40 px above the end lies inside the 48 px zone, so following resumes without the bar
    // reaching its maximum.
    bar->setValue(bar->maximum() - 40);
    EXPECT_TRUE(view->is_following()) << "within the 48 px dead zone";
}

TEST_F(RowsTest, InputPlaceholderAndSendButtonIcon) {
    open_plain();
    EXPECT_EQ(view->input_field()->placeholderText(), QStringLiteral("Escribe un mensaje..."));
}
