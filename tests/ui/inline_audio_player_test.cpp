/*
 * Exercises an audio row through a recording player, so a test can set the position, the end or a
 * failure by hand and read back what the row shows. The fixture puts rows into a plain box with a
 * vertical layout and finds their controls by object name. The usual path is a button press, a
 * seek on the player, one frame in which the row picks the position up, and then checks of label,
 * slider and icon. Rows share the active-player slot of AudioPlayback, so starting, dismissing or
 * destroying a row is also checked there. The last part covers the audio inspector, which holds
 * one such row.
 */
#include "overlay_harness.h"

#include "content/audio_playback.h"
#include "ui/audio_inspector.h"
#include "ui/inline_audio_player.h"
#include "ui/media_inspector.h"
#include "ui/overlay_frame.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QVBoxLayout>

namespace {

class InlineAudioPlayerTest : public OverlayHarness {
protected:
    // The base set-up has to run first, because box takes app as its parent and is later deleted
    // with it.
    void SetUp() override {
        OverlayHarness::SetUp();
        box = new QWidget(app);
        box->setGeometry(0, 0, WIDTH, 300);
        // The layout installs itself on box and is owned by it, so tests reach it again through
        // box->layout().
        new QVBoxLayout(box);
        box->show();
    }
    InlineAudioPlayer* row(const QString& ref) {
        InlineAudioPlayer* made = InlineAudioPlayer::create(box, ref);
        settle();
        return made;
    }
    // The cast gives null if the row has no player or one of another type, and callers dereference
    // the result directly.
    static RecordingPlayer* player_of(InlineAudioPlayer* r) { return qobject_cast<RecordingPlayer*>(r->player()); }
    static QString time_of(InlineAudioPlayer* r) { return r->findChild<QLabel*>("TimeLabel")->text(); }
    static QString icon_of(InlineAudioPlayer* r) {
        return OverlayFrame::icon_of(r->findChild<QPushButton*>("PlayBtn")).name;
    }
    static QSlider* slider_of(InlineAudioPlayer* r) { return r->findChild<QSlider*>("SeekSlider"); }
    // click() runs the connected slots before it returns, so the effects can be checked on the
    // next line without a frame.
    static void press(InlineAudioPlayer* r, const char* name) { r->findChild<QPushButton*>(name)->click(); }
    // Plays, lets the sound reach a position, and pauses there.
    void pause_at(InlineAudioPlayer* r, double seconds) {
        press(r, "PlayBtn");
        player_of(r)->seek_s(seconds);
        // The row takes over the playing sound's position in a frame, so one runs between the seek
        // and the pause.
        frames(1);
        press(r, "PlayBtn");
    }

    QWidget* box = nullptr;
};

}  // namespace

TEST_F(InlineAudioPlayerTest, ARowShowsItsLengthAndPlaysPausesAndResumes) {
    // The blanks around the reference are dropped: the row reports plain "asset:song".
    InlineAudioPlayer* r = row("  asset:song ");
    EXPECT_EQ(r->media_ref(), "asset:song");
    EXPECT_EQ(r->parentWidget(), box);
    EXPECT_EQ(box->layout()->indexOf(r), 0);
    for (const char* name : {"PlayBtn", "RewBtn", "FwdBtn", "SeekSlider", "TimeLabel"}) {
        EXPECT_TRUE(r->findChild<QWidget*>(name)->isVisible()) << name;
    }
    EXPECT_FALSE(r->findChild<QWidget*>("MissingPanel")->isVisible());
    // The sound lasts 65 s. The label shows that as 1:05, while the slider counts milliseconds and
    // so ends at 65000.
    EXPECT_EQ(time_of(r), "0:00 / 1:05");
    EXPECT_EQ(slider_of(r)->maximum(), 65000);
    EXPECT_EQ(slider_of(r)->value(), 0);
    const struct {
        const char* name;
        const char* icon;
        int size;
    } icons[] = {{"RewBtn", "audio_rewind", 16}, {"FwdBtn", "audio_forward", 16}, {"PlayBtn", "audio_play", 18}};
    for (const auto& i : icons) {
        auto* b = r->findChild<QPushButton*>(i.name);
        EXPECT_EQ(OverlayFrame::icon_of(b).name, i.icon);
        EXPECT_EQ(OverlayFrame::icon_of(b).size, i.size);
    }

    press(r, "PlayBtn");
    RecordingPlayer* player = player_of(r);
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(player->position_s(), 0.0);
    EXPECT_EQ(AudioPlayback::active_player(), player);
    EXPECT_EQ(icon_of(r), "audio_pause");
    EXPECT_EQ(OverlayFrame::icon_of(r->findChild<QPushButton*>("PlayBtn")).size, 18);

    player->seek_s(12.5);
    frames(1);
    // The label cuts 12.5 s down to whole seconds, 0:12, but the slider keeps the full 12500 ms.
    EXPECT_EQ(time_of(r), "0:12 / 1:05");
    EXPECT_EQ(slider_of(r)->value(), 12500);

    press(r, "PlayBtn");
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(icon_of(r), "audio_play");
    player->seek_s(0.0);  // a stopped Qt player forgets its position; the row does not
    frames(3);
    EXPECT_EQ(time_of(r), "0:12 / 1:05");
    press(r, "PlayBtn");
    // One start plus one resume makes two. The resume has to seek the player back to the row's own
    // 12.5 s, since the player was just put at 0.
    EXPECT_EQ(player->play_count, 2);
    EXPECT_EQ(player->position_s(), 12.5);
}

TEST_F(InlineAudioPlayerTest, StepsOfTenSecondsStayWithinTheStream) {
    struct Case {
        double at;
        double step;
        double expected;
        const char* label;
    };
    // Worked by row: 60 + 10 = 70 is cut to the end at 65, 4 - 10 = -6 is raised to 0, and the two
    // steps from 30 fit and land on 40 and 20.
    const Case cases[] = {
        {60, +10, 65, "1:05 / 1:05"}, {4, -10, 0, "0:00 / 1:05"}, {30, +10, 40, "0:40 / 1:05"}, {30, -10, 20, "0:20 / 1:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InlineAudioPlayer* r = row("asset:song");
        pause_at(r, c.at);
        // The row is paused here, so the step itself has to move the player, the label and the
        // slider; no frame follows to bring them into line.
        r->step(c.step);
        EXPECT_DOUBLE_EQ(player_of(r)->position_s(), c.expected);
        EXPECT_DOUBLE_EQ(r->position(), c.expected);
        EXPECT_EQ(time_of(r), c.label);
        EXPECT_EQ(slider_of(r)->value(), int(c.expected * 1000));
    }
    // While playing, the buttons seek the playing sound.
    InlineAudioPlayer* r = row("asset:song");
    press(r, "PlayBtn");
    player_of(r)->seek_s(20);
    press(r, "FwdBtn");
    EXPECT_DOUBLE_EQ(player_of(r)->position_s(), 30);
    // Three steps back from 30 pass 20 and 10 and end on 0, and the sound keeps playing
    // throughout.
    press(r, "RewBtn");
    press(r, "RewBtn");
    press(r, "RewBtn");
    EXPECT_DOUBLE_EQ(player_of(r)->position_s(), 0);
    EXPECT_TRUE(player_of(r)->is_playing());
}

TEST_F(InlineAudioPlayerTest, PlayNearTheEndStartsOver) {
    // Play starts over when almost nothing is left. At 64.96 s there are 0.04 s to go, which
    // counts as the end; at 64.9 s there is 0.1 s to go, so it resumes there.
    for (const auto& [at, from] : {std::pair{64.96, 0.0}, std::pair{65.0, 0.0}, std::pair{64.9, 64.9}}) {
        SCOPED_TRACE(at);
        InlineAudioPlayer* r = row("asset:song");
        pause_at(r, at);
        press(r, "PlayBtn");
        EXPECT_DOUBLE_EQ(player_of(r)->position_s(), from);
    }
}

TEST_F(InlineAudioPlayerTest, StartingASecondRowStopsTheFirst) {
    InlineAudioPlayer* first = row("asset:song");
    InlineAudioPlayer* second = row("asset:blip");
    press(first, "PlayBtn");
    player_of(first)->seek_s(7);
    frames(1);
    // Starting the second row stops the first row's player directly, before the first row has had
    // a frame to notice.
    press(second, "PlayBtn");
    EXPECT_FALSE(player_of(first)->is_playing());
    EXPECT_TRUE(player_of(second)->is_playing());
    EXPECT_EQ(AudioPlayback::active_player(), player_of(second));
    // The stopped row shows itself paused where it was.
    frames(1);
    EXPECT_EQ(icon_of(first), "audio_play");
    EXPECT_FALSE(first->is_playing());
    EXPECT_EQ(time_of(first), "0:07 / 1:05");
    EXPECT_EQ(icon_of(second), "audio_pause");
    // The first row takes the slot back and goes on from its remembered 7 s, which in turn stops
    // the second.
    press(first, "PlayBtn");
    EXPECT_DOUBLE_EQ(player_of(first)->position_s(), 7);
    EXPECT_FALSE(player_of(second)->is_playing());
}

TEST_F(InlineAudioPlayerTest, DraggingTheSliderOnlyMovesTheLabelUntilReleased) {
    InlineAudioPlayer* r = row("asset:song");
    press(r, "PlayBtn");
    QSlider* slider = slider_of(r);
    // With the slider marked as down, setValue acts like a drag in progress: the label previews
    // the value and the sound stays where it is.
    slider->setSliderDown(true);
    slider->setValue(30000);
    EXPECT_EQ(time_of(r), "0:30 / 1:05");
    EXPECT_DOUBLE_EQ(player_of(r)->position_s(), 0.0);
    // The player is moved to 1 s, away from the dragged 30 s, so a frame update that overwrote the
    // slider would show up.
    player_of(r)->seek_s(1.0);
    frames(1);  // the frame update leaves a dragged slider alone
    EXPECT_EQ(slider->value(), 30000);
    EXPECT_EQ(time_of(r), "0:30 / 1:05");
    // Letting go emits the release signal, and the row then seeks to the slider's 30000 ms, which
    // is 30 s. After that, frames move the label again.
    slider->setSliderDown(false);
    EXPECT_DOUBLE_EQ(player_of(r)->position_s(), 30.0);
    player_of(r)->seek_s(31.0);
    frames(1);
    EXPECT_EQ(time_of(r), "0:31 / 1:05");

    // A click beside the handle (no drag) seeks at once.
    slider->setValue(50000);
    EXPECT_DOUBLE_EQ(player_of(r)->position_s(), 50.0);
}

TEST_F(InlineAudioPlayerTest, TheEndOfPlaybackResetsTheRow) {
    InlineAudioPlayer* r = row("asset:song");
    press(r, "PlayBtn");
    player_of(r)->seek_s(64);
    // The row shows 1:04 before the end arrives, so the return to 0:00 is a real change. finish()
    // resets the row without a further frame.
    frames(1);
    player_of(r)->finish();
    EXPECT_EQ(icon_of(r), "audio_play");
    EXPECT_EQ(time_of(r), "0:00 / 1:05");
    EXPECT_EQ(slider_of(r)->value(), 0);
    EXPECT_FALSE(r->is_playing());
    press(r, "PlayBtn");
    EXPECT_DOUBLE_EQ(player_of(r)->position_s(), 0.0);
}

TEST_F(InlineAudioPlayerTest, ALengthKnownOnlyAfterLoadingIsShownWhenItArrives) {
    InlineAudioPlayer* r = row("asset:song_ogg");
    EXPECT_EQ(r->length(), 0.0);
    EXPECT_EQ(time_of(r), "0:00 / 0:00");
    // With the length still 0 the slider keeps a small range instead of an empty one.
    EXPECT_EQ(slider_of(r)->maximum(), 10);  // 0.01 s
    r->step(10);
    EXPECT_DOUBLE_EQ(player_of(r)->position_s(), 10.0);  // no end to limit to
    EXPECT_EQ(time_of(r), "0:10 / 0:00");
    press(r, "PlayBtn");
    frames(1);
    EXPECT_EQ(time_of(r), "0:10 / 0:00");
    // The row reads the new length in the next frame and keeps its position of 10 s. From then on
    // steps have an end: 10 + 60 = 70 is cut to 42.
    player_of(r)->set_known_length(42);
    frames(1);
    EXPECT_DOUBLE_EQ(r->length(), 42.0);
    EXPECT_EQ(slider_of(r)->maximum(), 42000);
    EXPECT_EQ(time_of(r), "0:10 / 0:42");
    r->step(60);
    EXPECT_DOUBLE_EQ(player_of(r)->position_s(), 42.0);
}

TEST_F(InlineAudioPlayerTest, ARowSetUpBeforeItIsPlacedPlaysOncePlaced) {
    // Made without a parent, the row can already load its sound and fill its label. addWidget then
    // hands its ownership to box.
    auto* r = new InlineAudioPlayer;
    r->setup("asset:song");
    EXPECT_EQ(time_of(r), "0:00 / 1:05");
    box->layout()->addWidget(r);
    r->show();
    settle();
    EXPECT_TRUE(r->findChild<QWidget*>("PlayBtn")->isVisible());
    press(r, "PlayBtn");
    EXPECT_TRUE(player_of(r)->is_playing());
    EXPECT_EQ(icon_of(r), "audio_pause");
}

TEST_F(InlineAudioPlayerTest, AMissingOrUndecodableSoundShowsOnlyTheMissingPanel) {
    // Covers a lost file, one that does not decode, a reference to a picture, an empty reference
    // and a path that climbs out of its folder with "..".
    for (const char* ref : {"asset:lost_song", "asset:broken_song", "asset:pic", "", "assets/free/../secret.wav"}) {
        SCOPED_TRACE(ref);
        InlineAudioPlayer* r = row(ref);
        EXPECT_TRUE(r->findChild<QWidget*>("MissingPanel")->isVisible());
        EXPECT_EQ(r->findChild<QLabel*>("MissingLabel")->text(), "Sin audio");
        for (const char* name : {"PlayBtn", "RewBtn", "FwdBtn", "SeekSlider", "TimeLabel"}) {
            EXPECT_FALSE(r->findChild<QWidget*>(name)->isVisible()) << name;
        }
        // Play and step have to be harmless on a missing row. Its player object still exists here,
        // and its count shows that nothing was started.
        r->toggle_play();
        r->step(10);
        EXPECT_EQ(player_of(r)->play_count, 0);
    }

    // A file that turns out not to decode once playing is shown the same way; its player goes.
    InlineAudioPlayer* r = row("asset:song");
    press(r, "PlayBtn");
    // The player is deleted after the failure, so a guarded pointer is used; it turns null when
    // the object goes.
    QPointer<RecordingPlayer> player = player_of(r);
    player->fail();
    EXPECT_TRUE(r->findChild<QWidget*>("MissingPanel")->isVisible());
    EXPECT_FALSE(r->findChild<QWidget*>("PlayBtn")->isVisible());
    EXPECT_EQ(AudioPlayback::active_player(), nullptr);
    // The active slot is already empty before this, but the player object itself goes while events
    // are settled.
    settle();
    EXPECT_TRUE(player.isNull());
    EXPECT_FALSE(r->has_stream());
    // The row has lost its player by now, so this call and the frame after it must cope with a
    // null one.
    r->toggle_play();
    frames(1);
}

TEST_F(InlineAudioPlayerTest, ARowThatGoesAwayStopsAndIsNoLongerTheActiveOne) {
    InlineAudioPlayer* r = row("asset:song");
    press(r, "PlayBtn");
    ASSERT_NE(AudioPlayback::active_player(), nullptr);
    delete r;
    EXPECT_EQ(AudioPlayback::active_player(), nullptr);
    // Frames after the deletion show that no update still reaches the destroyed row.
    frames(2);
}

TEST_F(InlineAudioPlayerTest, TheAudioInspectorHoldsOneRowUnderItsCaption) {
    // Without a host, or with a reference of blanks, nothing is opened and the result is null.
    EXPECT_EQ(AudioInspector::open_overlay(nullptr, "asset:song"), nullptr);
    EXPECT_EQ(AudioInspector::open_overlay(app, "  "), nullptr);

    QPointer<AudioInspector> overlay = AudioInspector::open_overlay(app, " asset:song ", "Nota de voz", "email");
    settle();
    ASSERT_FALSE(overlay.isNull());
    EXPECT_EQ(overlay->parentWidget(), layer);
    EXPECT_EQ(overlay->geometry(), layer->rect());
    // The audio inspector sits in the same slot as the media inspector, so
    // MediaInspector::active() returns it.
    EXPECT_EQ(MediaInspector::active(), overlay.data());
    EXPECT_EQ(overlay->media_ref(), "asset:song");
    for (const char* name : {"Overlay", "Margin", "VBox", "Header", "PlayerSlot"}) {
        EXPECT_NE(overlay->findChild<QWidget*>(name), nullptr) << name;
    }
    EXPECT_EQ(overlay->findChild<QPushButton*>("CloseButton")->text(), "Cerrar");
    QLabel* caption = overlay->findChild<QLabel*>("CaptionLabel");
    EXPECT_EQ(caption->text(), "Nota de voz");
    EXPECT_TRUE(caption->isVisible());
    QWidget* slot = overlay->findChild<QWidget*>("PlayerSlot");
    InlineAudioPlayer* r = overlay->row();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->parentWidget(), slot);
    EXPECT_EQ(r->width(), slot->width());
    EXPECT_EQ(r->media_ref(), "asset:song");
    EXPECT_TRUE(variable("gallery_collected:song").is_null());  // marks nothing

    press(r, "PlayBtn");
    RecordingPlayer* player = player_of(r);
    QSignalSpy closed(overlay.data(), &AudioInspector::closed);
    overlay->findChild<QPushButton*>("CloseButton")->click();
    EXPECT_EQ(closed.count(), 1);
    // The overlay is freed later, in settle(), so the player can still be asked here. Sound and
    // both slots have to be given up by the click itself.
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(AudioPlayback::active_player(), nullptr);
    EXPECT_EQ(MediaInspector::active(), nullptr);
    settle();
    EXPECT_TRUE(overlay.isNull());

    // Without a caption the caption line is hidden.
    AudioInspector* plain = AudioInspector::open_overlay(app, "asset:song");
    settle();
    EXPECT_FALSE(plain->findChild<QLabel*>("CaptionLabel")->isVisible());
}

TEST_F(InlineAudioPlayerTest, DismissingTheAudioInspectorStopsItsSoundAtOnce) {
    AudioInspector* overlay = AudioInspector::open_overlay(app, "asset:song");
    press(overlay->row(), "PlayBtn");
    RecordingPlayer* player = player_of(overlay->row());
    MediaInspector::_dismiss_active();
    // This has to be checked before settle(), which may free the overlay together with its row and
    // player.
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(AudioPlayback::active_player(), nullptr);
    settle();
}

TEST_F(InlineAudioPlayerTest, ARowTakenOutOfTheTreeStops) {
    InlineAudioPlayer* r = row("asset:song");
    press(r, "PlayBtn");
    // The row stays alive without a parent, which shows that leaving the tree is enough to stop
    // the sound. With no owner left, the test deletes it.
    r->setParent(nullptr);
    EXPECT_FALSE(player_of(r)->is_playing());
    EXPECT_EQ(AudioPlayback::active_player(), nullptr);
    delete r;
}

TEST_F(InlineAudioPlayerTest, TheAudioInspectorReportsASoundThatDoesNotDecodeAsMissing) {
    AudioInspector* overlay = AudioInspector::open_overlay(app, "asset:song", "Nota");
    QPointer<InlineAudioPlayer> r = overlay->row();
    press(r, "PlayBtn");
    player_of(r)->fail();
    QLabel* caption = overlay->findChild<QLabel*>("CaptionLabel");
    // The failure text replaces the given caption "Nota". The row is freed, but the inspector
    // stays open and keeps the slot, so the user can read the message.
    EXPECT_EQ(caption->text(), "Audio not available");
    EXPECT_TRUE(caption->isVisible());
    settle();
    EXPECT_TRUE(r.isNull());
    EXPECT_EQ(overlay->findChild<InlineAudioPlayer*>(), nullptr);
    EXPECT_EQ(MediaInspector::active(), overlay);
}
