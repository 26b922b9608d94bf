/*
 * Exercises the full-screen viewer for pictures and videos, and its handover to the audio
 * inspector, on a simulated phone window with mouse, wheel, key and touch input. Opening picks a
 * host widget, fills the single slot that both inspectors share and frees whatever held it before.
 * A picture's size and scroll offsets are worked out in a later frame, so tests run frames after
 * opening or zooming before they read them. Freeing is deferred too: tests check signals and the
 * slot straight after an action, then call settle() and look at guarded pointers. Variables
 * written through the gallery code show what was viewed, collected or chosen as wallpaper.
 */
#include "overlay_harness.h"

#include "content/gallery_content.h"
#include "core/i18n.h"
#include "platform/qt_audio_backend.h"
#include "platform/widgets/deferred_free.h"
#include "platform/user_preferences.h"
#include "ui/audio_inspector.h"
#include "ui/inline_audio_player.h"
#include "ui/media_inspector.h"
#include "ui/overlay_frame.h"
#include "ui/video_view.h"

#include <QAudioOutput>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

class MediaInspectorTest : public OverlayHarness {
protected:
    MediaInspector* open(const QString& ref, const QString& caption = {}, const QString& source = "messaging",
                         const json::array& items = {}, int index = -1) {
        // The result is a plain widget because a sound opens the audio inspector instead. For such
        // a reference the cast below gives null.
        QWidget* viewer = MediaInspector::open_overlay(app, ref, caption, source, items, index);
        settle();
        return qobject_cast<MediaInspector*>(viewer);
    }
    // Opens a picture and lets its first fit and centring happen.
    MediaInspector* open_fitted(const QString& ref) {
        MediaInspector* viewer = open(ref);
        frames(2);
        return viewer;
    }
    static QLabel* label(QWidget* v, const char* name) { return v->findChild<QLabel*>(name); }
    static QPushButton* button(QWidget* v, const char* name) { return v->findChild<QPushButton*>(name); }
    static QScrollBar* hbar(MediaInspector* v) { return v->image_scroll()->horizontalScrollBar(); }
    static QScrollBar* vbar(MediaInspector* v) { return v->image_scroll()->verticalScrollBar(); }
    static QSize viewport(MediaInspector* v) { return v->image_scroll()->viewport()->size(); }
    // The least size of a picture fitted into the viewport at a zoom.
    static QSize fitted(MediaInspector* v, QSize picture, double zoom) {
        // Takes the smaller of the two ratios so that the whole picture fits. A 400 x 200 picture
        // in a 300 x 600 area gets min(0.75, 3) = 0.75, so 300 x 150, and 600 x 300 at zoom 2.
        const QSize area = viewport(v);
        const double s = std::min(double(area.width()) / picture.width(), double(area.height()) / picture.height());
        return QSize(int(std::lround(picture.width() * s * zoom)), int(std::lround(picture.height() * s * zoom)));
    }
    void use_translations(const QByteArray& table) {
        // The table is written before the language is set, so it is in place when the texts are
        // looked up again.
        roots.write_packaged("data/translations/en.json", table);
        Engine::i18n()->set_language_for_tests("en");
    }
    // One finger: down at from, optionally dragged to to, lifted after ms.
    void finger(const QPoint& from, const QPoint& to, qint64 ms) {
        // A touch sequence is sent when its temporary object is destroyed, at the end of the
        // statement. Press, move and release therefore arrive as separate events, with the clock
        // moved on by ms before the lift.
        QTest::touchEvent(window.get(), touch_device).press(0, from, window.get());
        if (to != from) QTest::touchEvent(window.get(), touch_device).move(0, to, window.get());
        advance(ms);
        QTest::touchEvent(window.get(), touch_device).release(0, to, window.get());
        settle();
    }

    QPointingDevice* touch_device = QTest::createTouchDevice();
};

// One picture, one video and one sound. The second names its file through media_path instead of
// asset_id, so both ways of giving an item are covered.
json::array gallery_items() {
    return json::array{
        json::object{{"id", "g1"}, {"asset_id", "pic"}, {"caption", "one"}},
        json::object{{"id", "g2"}, {"media_path", "asset:clip"}, {"caption", "two"}},
        json::object{{"id", "g3"}, {"asset_id", "song"}, {"caption", "three"}},
    };
}

}  // namespace

TEST_F(MediaInspectorTest, HostIsTheShellsOverlayLayerElseTheShellElseTheWindow) {
    // Named like the real shell but without an overlay layer, so the search has to settle for the
    // shell itself.
    auto* bare_shell = new QWidget(window.get());
    bare_shell->setObjectName("PhoneShell");
    auto* bare_app = new QWidget(bare_shell);
    auto* plain = new QWidget(window.get());
    auto* nested = new QWidget(plain);
    // Has no parent and is thus its own window, the last thing the search can fall back to.
    QWidget lonely;

    EXPECT_EQ(MediaInspector::_resolve_overlay_parent(app), layer);
    EXPECT_EQ(MediaInspector::_resolve_overlay_parent(shell), layer);
    EXPECT_EQ(MediaInspector::_resolve_overlay_parent(bare_app), bare_shell);
    // There is no shell above this widget, so the search ends at the window and not at the direct
    // parent.
    EXPECT_EQ(MediaInspector::_resolve_overlay_parent(nested), window.get());
    EXPECT_EQ(MediaInspector::_resolve_overlay_parent(&lonely), &lonely);
    EXPECT_EQ(MediaInspector::_resolve_overlay_parent(nullptr), nullptr);

    // A missing host or a reference of blanks opens nothing and leaves the slot empty.
    EXPECT_EQ(MediaInspector::open_overlay(nullptr, "asset:pic"), nullptr);
    EXPECT_EQ(MediaInspector::open_overlay(app, "   "), nullptr);
    EXPECT_EQ(MediaInspector::active(), nullptr);
}

TEST_F(MediaInspectorTest, OpensAPictureOverThePhoneAndFitsItOnTheNextFrame) {
    // The reference and the source are trimmed, while the caption is shown as given, blanks
    // included.
    MediaInspector* viewer = open("  asset:pic ", "  Sunset  ", " messaging ");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->parentWidget(), layer);
    EXPECT_EQ(viewer->geometry(), layer->rect());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->media_ref(), "asset:pic");
    EXPECT_EQ(viewer->asset_id(), "pic");
    EXPECT_EQ(viewer->source_app(), "messaging");
    EXPECT_EQ(MediaInspector::active(), viewer);
    // The prepared layout's controls are all there.
    for (const char* name : {"Overlay", "Margin", "VBox", "Header", "ImageScroll", "ImageTexture"}) {
        EXPECT_NE(viewer->findChild<QWidget*>(name), nullptr) << name;
    }
    EXPECT_EQ(button(viewer, "CloseButton")->text(), "Cerrar");
    EXPECT_EQ(label(viewer, "CaptionLabel")->text(), "  Sunset  ");
    EXPECT_TRUE(label(viewer, "CaptionLabel")->isVisible());
    EXPECT_FALSE(label(viewer, "CounterLabel")->isVisible());
    EXPECT_TRUE(viewer->image_texture()->isVisible());
    // The label holds the picture in its own size; scaling to the area is left to the drawing.
    EXPECT_EQ(viewer->image_texture()->pixmap().size(), QSize(400, 200));
    EXPECT_TRUE(button(viewer, "ZoomIn")->isVisible());
    EXPECT_TRUE(button(viewer, "ZoomOut")->isVisible());
    EXPECT_EQ(viewer->findChild<VideoView*>(), nullptr);

    // Settling events is not enough for the fit, it needs a frame. Reading the minimum size before
    // that would give the unfitted one.
    EXPECT_TRUE(viewer->fit_pending());
    frames(1);
    EXPECT_FALSE(viewer->fit_pending());
    EXPECT_EQ(viewer->image_texture()->minimumSize(), fitted(viewer, {400, 200}, 1.0));
    // The picture box fills the area; the picture is drawn centred at its aspect ratio.
    EXPECT_EQ(viewer->image_texture()->size(), viewport(viewer));

    // The viewer keeps filling its host.
    layer->resize(WIDTH, HEIGHT - 100);
    settle();
    EXPECT_EQ(viewer->geometry(), layer->rect());

    // A blank caption hides the caption line.
    MediaInspector* second = open("asset:pic", "   ");
    EXPECT_FALSE(label(second, "CaptionLabel")->isVisible());
}

TEST_F(MediaInspectorTest, AFitWaitsForAUsableAreaAndRetriesOnResize) {
    // Leaves the viewport narrower than the smallest area worth fitting into. Frames alone then
    // change nothing, and the minimum size stays at its default of 0 x 0.
    layer->resize(20, 90);
    settle();
    MediaInspector* viewer = open("asset:pic");
    frames(5);
    EXPECT_LT(viewport(viewer).width(), MediaInspector::MIN_FIT_AREA);
    EXPECT_TRUE(viewer->fit_pending());
    EXPECT_EQ(viewer->image_texture()->minimumSize(), QSize(0, 0));

    // The resize itself carries out the waiting fit; no frame is run here.
    layer->resize(WIDTH, HEIGHT);
    settle();
    EXPECT_FALSE(viewer->fit_pending());
    EXPECT_EQ(viewer->image_texture()->minimumSize(), fitted(viewer, {400, 200}, 1.0));
}

TEST_F(MediaInspectorTest, ZoomButtonsClampBetweenHalfAndFour) {
    MediaInspector* viewer = open_fitted("asset:pic");
    std::vector<double> seen;
    for (int i = 0; i < 12; ++i) {
        button(viewer, "ZoomIn")->click();
        frames(2);
        seen.push_back(viewer->zoom());
    }
    // Each click multiplies by 1.15. Nine clicks give about 3.52, and the tenth would give about
    // 4.05, so it is held at 4.
    EXPECT_NEAR(seen[8], std::pow(1.15, 9), 1e-9);
    EXPECT_EQ(seen[9], 4.0);
    EXPECT_EQ(seen[11], 4.0);
    EXPECT_EQ(viewer->image_texture()->minimumSize(), fitted(viewer, {400, 200}, 4.0));
    // Zoom clicks take effect on the factor at once, so no frame is needed between them. From 4 to
    // 0.5 is a factor of 8, and thirty clicks are enough to run into the lower limit.
    for (int i = 0; i < 30; ++i) button(viewer, "ZoomOut")->click();
    frames(2);
    EXPECT_EQ(viewer->zoom(), 0.5);
    EXPECT_EQ(viewer->image_texture()->minimumSize(), fitted(viewer, {400, 200}, 0.5));
}

TEST_F(MediaInspectorTest, ZoomKeepsTheFocalPointAndCentresWhenBackToFitted) {
    MediaInspector* viewer = open_fitted("asset:pic2");  // 200 x 400
    EXPECT_EQ(hbar(viewer)->value(), 0);
    const QPointF focal(100, 200);

    viewer->zoom_about(2.0, focal);
    // The scroll range still belongs to the old size at this point. An offset set now would be cut
    // to that range, so it is kept until the fit has enlarged the content.
    EXPECT_TRUE(viewer->fit_pending());  // the correction waits for the fit
    frames(1);
    EXPECT_EQ(viewer->image_texture()->minimumSize(), fitted(viewer, {200, 400}, 2.0));
    // From offsets 0: trunc(0 * 2 + f * 2 - f) = f.
    EXPECT_EQ(hbar(viewer)->value(), std::min(100, hbar(viewer)->maximum()));
    EXPECT_EQ(vbar(viewer)->value(), std::min(200, vbar(viewer)->maximum()));
    // Makes sure the range is wide enough, so that the offsets in the next steps are not decided
    // by the limit.
    ASSERT_GE(hbar(viewer)->maximum(), 100);
    ASSERT_GE(vbar(viewer)->maximum(), 400);

    viewer->zoom_about(1.5, focal);  // zoom 3, r = 1.5
    frames(1);
    // With the numbers put in: 100 * 1.5 + 150 - 100 = 200 across, and 200 * 1.5 + 300 - 200 = 400
    // down.
    EXPECT_EQ(hbar(viewer)->value(), int(std::trunc(100 * 1.5 + 100 * 1.5 - 100)));
    EXPECT_EQ(vbar(viewer)->value(), int(std::trunc(200 * 1.5 + 200 * 1.5 - 200)));

    // Two wheel steps in flight apply their corrections in turn.
    viewer->zoom_about(1.1, focal);
    viewer->zoom_about(1.1, focal);
    frames(1);
    // Follows the viewer step by step, since each correction is truncated on its own. Across it
    // goes 200, 230, 263 and down 400, 460, 526.
    double h = 200, v = 400;
    for (int i = 0; i < 2; ++i) {
        h = std::trunc(h * 1.1 + 100 * 1.1 - 100);
        v = std::trunc(v * 1.1 + 200 * 1.1 - 200);
    }
    EXPECT_EQ(hbar(viewer)->value(), int(h));
    EXPECT_EQ(vbar(viewer)->value(), int(v));

    // Back at the fitted size the view is centred (the content fits: offsets 0).
    viewer->zoom_about(1.0 / viewer->zoom(), focal);
    frames(2);
    EXPECT_EQ(viewer->zoom(), 1.0);
    EXPECT_EQ(hbar(viewer)->value(), 0);
    EXPECT_EQ(vbar(viewer)->value(), 0);
}

TEST_F(MediaInspectorTest, CentringSetsHalfTheContentLimitedToTheRange) {
    MediaInspector* viewer = open_fitted("asset:pic2");
    viewer->zoom_about(3.0, {0, 0});
    frames(1);
    viewer->center_view();
    const QSize content = viewer->image_texture()->size();
    // The offset is half of the content, not half of the hidden part. Content 900 wide in a 300
    // wide area has a range of 600 and gets 450; content 400 wide has a range of 100 and is held
    // at 100.
    EXPECT_EQ(hbar(viewer)->value(), std::min(content.width() / 2, hbar(viewer)->maximum()));
    EXPECT_EQ(vbar(viewer)->value(), std::min(content.height() / 2, vbar(viewer)->maximum()));
}

TEST_F(MediaInspectorTest, ZoomWithoutAPictureOnlyStoresTheFactor) {
    MediaInspector* viewer = open("asset:lost_pic");
    // There is no picture to size, so the factor is stored and no fit is left waiting for a frame.
    viewer->zoom_about(1.15, {10, 10});
    EXPECT_DOUBLE_EQ(viewer->zoom(), 1.15);
    EXPECT_FALSE(viewer->fit_pending());
}

TEST_F(MediaInspectorTest, WheelZoomsAndMouseDragPansButAClickNeverCloses) {
    MediaInspector* viewer = open_fitted("asset:pic2");
    QSignalSpy closed(viewer, &MediaInspector::closed);
    QWidget* area = viewer->image_scroll()->viewport();
    auto wheel = [&](int dy) {
        const QPointF at(50, 60);
        // Sent straight to the viewport with an angle delta and an empty pixel delta, as a notched
        // mouse wheel reports it. One notch is 120.
        QWheelEvent event(at, area->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &event);
        frames(2);
    };
    wheel(120);
    EXPECT_DOUBLE_EQ(viewer->zoom(), 1.1);
    wheel(-120);
    // Up multiplies by 1.1 and down by 0.9, so a notch each way ends at 0.99 and not back at 1.
    EXPECT_DOUBLE_EQ(viewer->zoom(), 1.1 * 0.9);

    // Dividing by the present zoom brings the result to 2 whatever the wheel left behind, which
    // gives the drag below room to scroll.
    viewer->zoom_about(2.0 / viewer->zoom(), {0, 0});
    frames(2);
    hbar(viewer)->setValue(60);
    vbar(viewer)->setValue(80);
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 300));
    QTest::mouseMove(area, QPoint(170, 260));
    QTest::mouseMove(area, QPoint(160, 250));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(160, 250));
    // The content follows the pointer. It went from (200, 300) to (160, 250), 40 left and 50 up,
    // so the offsets grow by 40 and 50 over both moves together.
    EXPECT_EQ(hbar(viewer)->value(), 60 + 40);
    EXPECT_EQ(vbar(viewer)->value(), 80 + 50);
    QTest::mouseMove(area, QPoint(100, 100));  // no button held: no pan
    EXPECT_EQ(hbar(viewer)->value(), 100);

    // Halves the zoom from 2 to 1. A finger tap closes a fitted picture, so this is the state in
    // which a mouse click must be shown not to.
    viewer->zoom_about(0.5, {0, 0});
    frames(2);
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(100, 100));
    settle();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(MediaInspector::active(), viewer);
}

TEST_F(MediaInspectorTest, AQuickStillTapOnAFittedPictureCloses) {
    // A tap has three conditions, and the cases come in pairs that change one of them: held for at
    // most 300 ms, moved by at most 10 pixels, and a zoom close to 1. Of the zooms tried, 1.05
    // still counts as fitted and 1.2 does not.
    struct Case {
        const char* name;
        qint64 ms;
        int travel;
        double zoom;
        bool closes;
    };
    const Case cases[] = {
        {"300 ms", 300, 0, 1.0, true},     {"301 ms", 301, 0, 1.0, false},
        {"travel 10", 100, 10, 1.0, true}, {"travel 11", 100, 11, 1.0, false},
        {"zoom 1.05", 100, 0, 1.05, true}, {"zoom 1.2", 100, 0, 1.2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that does not close leaves its viewer in the slot, and opening the next one frees
        // it.
        MediaInspector* viewer = open_fitted("asset:pic");
        // A closing tap frees the viewer inside finger(), so afterwards it may be looked at only
        // through the guarded pointer.
        QPointer<MediaInspector> alive(viewer);
        QSignalSpy closed(viewer, &MediaInspector::closed);
        if (c.zoom != 1.0) {
            viewer->zoom_about(c.zoom, {0, 0});
            frames(2);
        }
        finger(QPoint(150, 400), QPoint(150 + c.travel, 400), c.ms);
        EXPECT_EQ(closed.count(), c.closes ? 1 : 0);
        EXPECT_EQ(alive.isNull(), c.closes);
        EXPECT_EQ(MediaInspector::active() == nullptr, c.closes);
    }
}

TEST_F(MediaInspectorTest, PinchZoomsWithoutClosingAndOneFingerPansAZoomedPicture) {
    MediaInspector* viewer = open_fitted("asset:pic2");
    QSignalSpy closed(viewer, &MediaInspector::closed);
    QWidget* w = window.get();
    QTest::touchEvent(w, touch_device).press(0, QPoint(100, 300), w).press(1, QPoint(200, 300), w);
    QTest::touchEvent(w, touch_device).move(0, QPoint(50, 300), w).move(1, QPoint(250, 300), w);
    frames(1);
    // The fingers start 100 pixels apart and end 200 apart, so the zoom doubles. The next move
    // takes them to 400 apart, which gives 4, the upper limit.
    EXPECT_DOUBLE_EQ(viewer->zoom(), 2.0);
    EXPECT_EQ(viewer->image_texture()->minimumSize(), fitted(viewer, {200, 400}, 2.0));
    QTest::touchEvent(w, touch_device).move(0, QPoint(0, 300), w).move(1, QPoint(400, 300), w);
    EXPECT_DOUBLE_EQ(viewer->zoom(), 4.0);
    // The fingers lift one after the other, with the second reported as still resting. Neither
    // lift may be taken for a tap that closes the viewer.
    QTest::touchEvent(w, touch_device).release(0, QPoint(0, 300), w).stationary(1);
    QTest::touchEvent(w, touch_device).release(1, QPoint(400, 300), w);
    settle();
    frames(2);
    EXPECT_EQ(closed.count(), 0);

    hbar(viewer)->setValue(200);
    vbar(viewer)->setValue(300);
    QTest::touchEvent(w, touch_device).press(0, QPoint(200, 400), w);
    QTest::touchEvent(w, touch_device).move(0, QPoint(180, 370), w);
    // The finger moved 20 left and 30 up, so the offsets rise from 200 to 220 and from 300 to 330.
    EXPECT_EQ(hbar(viewer)->value(), 220);
    EXPECT_EQ(vbar(viewer)->value(), 330);
    QTest::touchEvent(w, touch_device).release(0, QPoint(180, 370), w);
    settle();
    EXPECT_EQ(closed.count(), 0);  // a tap on a zoomed picture does nothing
}

TEST_F(MediaInspectorTest, SwipesMoveThroughTheListAndMarkItemsViewed) {
    MediaInspector* viewer = open("asset:pic", "one", "messaging", gallery_items(), 0);
    QLabel* counter = label(viewer, "CounterLabel");
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->text(), "1 / 3");

    // Zooms in first, so that the check after the swipe can show that a new item starts at 1
    // again.
    viewer->zoom_about(2.0, {0, 0});
    viewer->swipe({300, 300}, {240, 320});  // 60 left, 20 down: next
    EXPECT_EQ(viewer->current_index(), 1);
    EXPECT_EQ(viewer->zoom(), 1.0);
    EXPECT_EQ(counter->text(), "2 / 3");
    EXPECT_EQ(viewer->media_ref(), "asset:clip");
    EXPECT_EQ(label(viewer, "CaptionLabel")->text(), "two");
    EXPECT_NE(viewer->video_player(), nullptr);
    EXPECT_FALSE(viewer->image_texture()->isVisible());
    // Moving to an item records two things: the viewed mark is kept under the item's id, g2, and
    // the collected mark under its asset, clip.
    EXPECT_TRUE(rec::truthy(variable("gallery_viewed:g2")));
    EXPECT_TRUE(GalleryContent::is_collected("clip"));

    // The first goes 60 left but 31 down, which is too slanted, though 20 down was accepted above.
    // The second is level but just 49 long, which is too short. Both leave the index at 1.
    const struct {
        QPointF to;
        int index;
    } ignored[] = {{{240, 331}, 1}, {{251, 300}, 1}};
    for (const auto& s : ignored) {
        viewer->swipe({300, 300}, s.to);
        EXPECT_EQ(viewer->current_index(), s.index);
    }

    // A sound in the list is shown as a picture that does not load.
    viewer->swipe({300, 300}, {200, 300});
    EXPECT_EQ(viewer->current_index(), 2);
    // A sound as a list item does not switch to the audio inspector. The video of the previous
    // item is gone, and the sound's asset is still collected.
    EXPECT_EQ(viewer->video_player(), nullptr);
    EXPECT_EQ(label(viewer, "CaptionLabel")->text(), "Image not available");
    EXPECT_EQ(MediaInspector::active(), viewer);
    EXPECT_TRUE(GalleryContent::is_collected("song"));

    viewer->swipe({300, 300}, {200, 300});  // past the end
    EXPECT_EQ(viewer->current_index(), 2);
    viewer->swipe({200, 300}, {300, 300});  // right: previous
    EXPECT_EQ(viewer->current_index(), 1);

    // A real finger swipe.
    finger(QPoint(260, 400), QPoint(180, 410), 120);
    // 80 left and 10 down within 120 ms is short enough in time for a tap, but the distance makes
    // it a swipe, so the viewer stays open.
    EXPECT_EQ(viewer->current_index(), 2);
    EXPECT_EQ(MediaInspector::active(), viewer);

    // Without a list the counter stays hidden and swipes move nothing.
    MediaInspector* single = open("asset:pic");
    EXPECT_FALSE(label(single, "CounterLabel")->isVisible());
    single->swipe({300, 300}, {200, 300});
    EXPECT_EQ(single->media_ref(), "asset:pic");
    // A viewer without a list has index -1, and swipes must not change that.
    EXPECT_EQ(single->current_index(), -1);
}

TEST_F(MediaInspectorTest, CollectsWhatItShowsWithTheFirstSource) {
    struct Case {
        const char* ref;
        const char* source;
        const char* asset;
        bool collected;
    };
    // The order matters: pic is opened from messaging first and from email second, and the check
    // after the loop expects the first source to be kept. A lost picture is collected all the
    // same, while the last three rows must leave their variable unset.
    const Case cases[] = {
        {"asset:pic", "messaging", "pic", true},   {"asset:pic", "email", "pic", true},
        {"asset:clip", "zizodu", "clip", true},    {"asset:lost_pic", "zivedi", "lost_pic", true},
        {"asset:secret", "messaging", "secret", false}, {"asset:alba_only", "messaging", "alba_only", false},
        {"asset:pic2", "spy", "pic2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        open(c.ref, {}, c.source);
        EXPECT_EQ(rec::truthy(variable(QStringLiteral("gallery_collected:") + c.asset)), c.collected);
    }
    EXPECT_EQ(GalleryContent::collect_source("pic"), "messaging");
    EXPECT_EQ(GalleryContent::collect_source("clip"), "zizodu");
    // A refused asset leaves no source behind, just an empty text.
    EXPECT_EQ(GalleryContent::collect_source("secret"), "");

    // A plain path is shown but never collected; a sound goes to the audio inspector,
    // which marks nothing.
    MediaInspector* plain = open("assets/free/pics/wide.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->image_texture()->isVisible());
    // A path has no asset id, so there is nothing under which it could be collected.
    EXPECT_EQ(plain->asset_id(), "");
    EXPECT_TRUE(variable("gallery_collected:pics/wide.png").is_null());
    // The common entry point looks at the kind of the reference and returns an audio inspector for
    // a sound.
    QWidget* sound = MediaInspector::open_overlay(app, "asset:song", {}, "email");
    EXPECT_NE(qobject_cast<AudioInspector*>(sound), nullptr);
    EXPECT_TRUE(variable("gallery_collected:song").is_null());
}

TEST_F(MediaInspectorTest, WallpaperButtonOffersCollectedPicturesAndStoresTheChoice) {
    MediaInspector* plain = open("assets/free/pics/wide.png");
    // Without an asset id there is nothing to store as wallpaper, so a plain path gets no button.
    EXPECT_FALSE(button(plain, "WallpaperButton")->isVisible());

    MediaInspector* viewer = open("asset:pic");
    QPushButton* wallpaper = button(viewer, "WallpaperButton");
    ASSERT_TRUE(wallpaper->isVisible());
    // Compares the end of the text, because the button may put something in front of the label.
    EXPECT_TRUE(wallpaper->text().endsWith("Usar como fondo")) << wallpaper->text().toStdString();
    EXPECT_EQ(OverlayFrame::icon_of(wallpaper).name, "wallpaper");
    // The width allows 7.5 pixels per character, rounded up, with 100 as the least. "Usar como
    // fondo" has 15 characters, so 112.5 becomes 113.
    EXPECT_EQ(wallpaper->minimumWidth(), std::max(100, int(std::ceil(7.5 * QString("Usar como fondo").size()))));
    EXPECT_EQ(wallpaper->minimumHeight(), 36);
    EXPECT_EQ(GalleryContent::get_wallpaper_asset(), "pic2");  // the protagonist's default
    wallpaper->click();
    EXPECT_EQ(rec::text_of(variable("settings:wallpaper_asset")), "pic");
    EXPECT_TRUE(wallpaper->text().endsWith("Fondo actualizado"));

    // The label follows the language.
    use_translations(R"({"gallery.wallpaper_set": "Wallpaper set", "gallery.set_wallpaper": "Use as my phone's wallpaper"})");
    // The viewer that is already open changes its text and remembers that the wallpaper was set,
    // so it shows the confirmation and not the offer.
    EXPECT_TRUE(wallpaper->text().endsWith("Wallpaper set"));
    MediaInspector* other = open("asset:pic2");
    QPushButton* long_label = button(other, "WallpaperButton");
    EXPECT_TRUE(long_label->text().endsWith("Use as my phone's wallpaper"));
    // The 27 characters need 202.5 pixels, rounded up to 203, so the button widens for a longer
    // translation.
    EXPECT_EQ(long_label->minimumWidth(), int(std::ceil(7.5 * QString("Use as my phone's wallpaper").size())));

    // Videos are offered too.
    MediaInspector* video = open("asset:clip");
    EXPECT_TRUE(button(video, "WallpaperButton")->isVisible());
}

TEST_F(MediaInspectorTest, AnAssetTheRulesRefuseShowsTheButtonOnlyFromTheGallery) {
    MediaInspector* chat = open("asset:secret", {}, "messaging");
    EXPECT_FALSE(button(chat, "WallpaperButton")->isVisible());

    // From the gallery the button appears even for an asset the rules refuse, so the refusal has
    // to take effect on the click: the stored wallpaper and the button's text stay as they were.
    MediaInspector* gallery = open("asset:secret", {}, "gallery");
    QPushButton* wallpaper = button(gallery, "WallpaperButton");
    ASSERT_TRUE(wallpaper->isVisible());
    const QString before = wallpaper->text();
    wallpaper->click();
    EXPECT_EQ(GalleryContent::get_wallpaper_asset(), "pic2");
    EXPECT_EQ(wallpaper->text(), before);
}

TEST_F(MediaInspectorTest, OneSlotForBothInspectorsFreesTheOldOneWithoutClosed) {
    QPointer<QWidget> first = open("asset:pic");
    // A QWidget has no closed signal of its own, so the spy looks it up by name on the real object
    // at run time.
    QSignalSpy first_closed(first.data(), SIGNAL(closed()));
    QPointer<QWidget> second = open("asset:pic2");
    EXPECT_TRUE(first.isNull());
    // Being replaced is not the same as being closed by the user, so listeners hear nothing.
    EXPECT_EQ(first_closed.count(), 0);
    EXPECT_EQ(MediaInspector::active(), second.data());
    EXPECT_EQ(layer->findChildren<MediaInspector*>().size(), 1);

    QSignalSpy second_closed(second.data(), SIGNAL(closed()));
    QPointer<QWidget> sound = MediaInspector::open_overlay(app, "asset:song", "Nota", "email");
    settle();
    ASSERT_NE(qobject_cast<AudioInspector*>(sound.data()), nullptr);
    // The audio inspector takes over the same layer as well as the slot.
    EXPECT_EQ(sound->parentWidget(), layer);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(second_closed.count(), 0);
    EXPECT_EQ(MediaInspector::active(), sound.data());

    QSignalSpy sound_closed(sound.data(), SIGNAL(closed()));
    QPointer<QWidget> picture = open("asset:pic");
    EXPECT_TRUE(sound.isNull());
    EXPECT_EQ(sound_closed.count(), 0);

    // The shell's dismissal frees either kind silently.
    QSignalSpy picture_closed(picture.data(), SIGNAL(closed()));
    MediaInspector::_dismiss_active();
    EXPECT_EQ(MediaInspector::active(), nullptr);
    // Dismissal hides the viewer straight away, though the object lives on until settle();
    // otherwise it would stay visible over whatever comes next.
    EXPECT_FALSE(picture->isVisible());  // off the screen at once
    settle();
    EXPECT_TRUE(picture.isNull());
    EXPECT_EQ(picture_closed.count(), 0);
    QPointer<QWidget> audio_one = AudioInspector::open_overlay(app, "asset:song");
    MediaInspector::_dismiss_active();
    settle();
    EXPECT_TRUE(audio_one.isNull());
    MediaInspector::_dismiss_active();  // nothing open: nothing happens

    // A viewer detached from the tree to be freed leaves the slot at once.
    QPointer<QWidget> detached = open("asset:pic");
    // Frees the viewer without going through the inspector's own closing. The slot must notice
    // that by itself and not hand out a widget that is about to go.
    DeferredFree::free_later(detached.data());
    EXPECT_EQ(MediaInspector::active(), nullptr);
    settle();

    // The slot belongs to the engine: a newer engine sees none; the older one keeps its own.
    QPointer<QWidget> kept = open("asset:pic");
    {
        // The block limits the newer engine's life. Once it is destroyed the older engine is the
        // current one again, and its viewer is still in the slot.
        auto newer = roots.make_engine();
        EXPECT_EQ(MediaInspector::active(), nullptr);
    }
    EXPECT_EQ(MediaInspector::active(), kept.data());
}

TEST_F(MediaInspectorTest, CloseButtonSendsClosedFreesTheViewerAndEmptiesTheSlot) {
    QPointer<MediaInspector> viewer = open("asset:pic");
    QSignalSpy closed(viewer.data(), &MediaInspector::closed);
    button(viewer, "CloseButton")->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(MediaInspector::active(), nullptr);
    // The viewer must not be found in the layer straight after the click, although the object is
    // freed only in settle().
    EXPECT_EQ(layer->findChild<QWidget*>("MediaInspector"), nullptr);
    settle();
    EXPECT_TRUE(viewer.isNull());
}

TEST_F(MediaInspectorTest, EscapePassesThroughTheMediaInspectorButClosesTheAudioInspector) {
    QPointer<MediaInspector> viewer = open("asset:pic");
    // The viewer leaves the key unhandled, so Qt passes it up through the parents until the shell
    // counts it.
    QTest::keyClick(viewer.data(), Qt::Key_Escape);
    EXPECT_EQ(shell->escapes, 1);  // the app's back handling sees it
    EXPECT_FALSE(viewer.isNull());

    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeat" : "press");
        QPointer<QWidget> sound = MediaInspector::open_overlay(app, "asset:song");
        QSignalSpy closed(sound.data(), SIGNAL(closed()));
        // Built by hand because the auto-repeat flag is needed. A held key has to close the audio
        // inspector just like a fresh press.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(sound.data(), &escape);
        EXPECT_TRUE(escape.isAccepted());
        EXPECT_EQ(closed.count(), 1);
        // The count stays at 1 from the first part: the audio inspector accepts the key, so it
        // does not travel on to the shell.
        EXPECT_EQ(shell->escapes, 1);
        settle();
        EXPECT_TRUE(sound.isNull());
    }
    EXPECT_TRUE(viewer.isNull());  // freed when the audio inspector opened
}

TEST_F(MediaInspectorTest, MissingFilesShowTheirOwnKindsText) {
    struct Case {
        const char* ref;
        const char* fallback;
        const char* translated;
    };
    const Case cases[] = {
        {"asset:lost_pic", "Image not available", "PICTURE GONE"},
        {"asset:lost_clip", "Video not available", "VIDEO GONE"},
        {"asset:broken_clip", "Video not available", "VIDEO GONE"},
        {"assets/free/clips/lost.webm", "Video not available", "VIDEO GONE"},
        {"asset:lost_song", "Audio not available", "AUDIO GONE"},
        {"asset:broken_song", "Audio not available", "AUDIO GONE"},
    };
    // The untranslated round comes first, because loading the table changes the language for the
    // rest of the test.
    for (bool translated : {false, true}) {
        if (translated) {
            use_translations(R"({"gallery.media_missing": "PICTURE GONE", "media.video_missing": "VIDEO GONE",
                                 "audio.missing": "AUDIO GONE"})");
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.ref);
            QWidget* viewer = MediaInspector::open_overlay(app, c.ref, "caption");
            settle();
            ASSERT_NE(viewer, nullptr);
            QLabel* caption = label(viewer, "CaptionLabel");
            EXPECT_TRUE(caption->isVisible());
            // The text names the kind of media that is missing and replaces the caption that was
            // passed in.
            EXPECT_EQ(caption->text(), translated ? c.translated : c.fallback);
            EXPECT_EQ(viewer->findChild<VideoView*>(), nullptr);
            EXPECT_EQ(viewer->findChild<InlineAudioPlayer*>(), nullptr);
            // The sound references open an audio inspector, which has no picture or zoom buttons,
            // so the cast skips these checks for it.
            if (auto* media = qobject_cast<MediaInspector*>(viewer)) {
                EXPECT_FALSE(media->image_texture()->isVisible());
                EXPECT_FALSE(button(media, "ZoomIn")->isVisible());
                EXPECT_FALSE(button(media, "ZoomOut")->isVisible());
            }
        }
    }
}

TEST_F(MediaInspectorTest, AVideoPlaysWithoutASoundDeviceAndClosesCleanly) {
    QPointer<MediaInspector> viewer = open("asset:clip", "Patio");
    ASSERT_NE(viewer->video_player(), nullptr);
    VideoView* video = viewer->video_player();
    EXPECT_EQ(video->objectName(), "VideoPlayer");
    EXPECT_TRUE(viewer->image_scroll()->isAncestorOf(video));
    EXPECT_EQ(video->geometry(), viewer->image_scroll()->viewport()->rect());
    // The video is stretched to fill the whole area, not fitted by its proportions.
    EXPECT_EQ(video->aspectRatioMode(), Qt::IgnoreAspectRatio);
    EXPECT_EQ(video->media_player()->source(), QUrl::fromLocalFile(packaged("assets/free/clips/clip.ogv")));
    EXPECT_EQ(video->media_player()->playbackState(), QMediaPlayer::PlayingState);
    // On a machine without a sound device the player gets no audio output at all, and the video
    // has to play nevertheless.
    if (!QtAudioBackend::has_output_device()) EXPECT_EQ(video->media_player()->audioOutput(), nullptr);
    EXPECT_FALSE(viewer->image_texture()->isVisible());
    EXPECT_FALSE(button(viewer, "ZoomIn")->isVisible());
    EXPECT_TRUE(button(viewer, "CloseButton")->isVisible());
    EXPECT_EQ(label(viewer, "CaptionLabel")->text(), "Patio");
    // A video does not scroll.
    QTest::mousePress(viewer->image_scroll()->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(viewer->image_scroll()->viewport(), QPoint(20, 20));
    QTest::mouseRelease(viewer->image_scroll()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    // The same drag would pan a zoomed picture, but here the offset has to stay at 0.
    EXPECT_EQ(hbar(viewer)->value(), 0);

    // Let the media framework take the file, then close.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // The video view belongs to the viewer and must go with it, even while the media framework is
    // working on the file.
    QPointer<VideoView> player = video;
    QSignalSpy closed(viewer.data(), &MediaInspector::closed);
    button(viewer, "CloseButton")->click();
    EXPECT_EQ(closed.count(), 1);
    settle();
    EXPECT_TRUE(viewer.isNull());
    EXPECT_TRUE(player.isNull());
}

TEST_F(MediaInspectorTest, AVideoThatFailsToDecodeShowsTheMissingVideoText) {
    MediaInspector* viewer = open("asset:clip");
    QPointer<VideoView> video = viewer->video_player();
    ASSERT_FALSE(video.isNull());
    // Raises the view's failure signal by hand, so the test depends neither on a broken file nor
    // on how long decoding takes.
    emit video->failed();
    settle();
    // The view is freed and the viewer forgets it, but the viewer itself stays open to show the
    // text.
    EXPECT_TRUE(video.isNull());
    EXPECT_EQ(viewer->video_player(), nullptr);
    EXPECT_EQ(label(viewer, "CaptionLabel")->text(), "Video not available");
}

TEST_F(MediaInspectorTest, LargeTextEnlargesTheViewersTextsOnce) {
    // Set before opening, so the texts are enlarged as the viewer is built. Sizes are rounded to
    // the nearest pixel: 20.25 gives 20, 17.55 gives 18 and 16.2 gives 16. Applied twice, the
    // caption would reach 27.
    Engine::user_preferences()->set_large_text(true);
    MediaInspector* viewer = open("asset:pic", "caption");
    EXPECT_EQ(label(viewer, "CaptionLabel")->font().pixelSize(), 20);  // 15 x 1.35
    EXPECT_EQ(label(viewer, "CounterLabel")->font().pixelSize(), 18);  // 13 x 1.35
    AudioInspector* overlay = AudioInspector::open_overlay(app, "asset:song", "caption");
    EXPECT_EQ(overlay->findChild<QLabel*>("CaptionLabel")->font().pixelSize(), 20);
    EXPECT_EQ(overlay->row()->findChild<QLabel*>("TimeLabel")->font().pixelSize(), 16);  // 12 x 1.35
}

TEST_F(MediaInspectorTest, ATouchOnAHeaderButtonPressesTheButton) {
    MediaInspector* viewer = open_fitted("asset:pic");
    QSignalSpy closed(viewer, &MediaInspector::closed);
    QPushButton* wallpaper = button(viewer, "WallpaperButton");
    // finger() works in window coordinates, so the button's centre is converted from its own.
    const QPoint at = wallpaper->mapTo(window.get(), wallpaper->rect().center());
    // This touch is short and still on a fitted picture, which elsewhere closes the viewer. Over a
    // button it must press the button instead, so the wallpaper is stored and closed is not sent.
    finger(at, at, 50);
    EXPECT_EQ(rec::text_of(variable("settings:wallpaper_asset")), "pic");
    EXPECT_EQ(closed.count(), 0);
}
