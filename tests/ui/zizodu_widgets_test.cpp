// The photo network's widgets: the post media slot with its no-photo placeholder, the grid
// buttons, and round avatars inside story rings; pictures written to build/screenshots/.
#include "content/asset_content.h"
#include "content/zizodu_story_ring.h"
#include "core/i18n.h"
#include "support/ui_env.h"
#include "ui/round_avatar.h"
#include "ui/story_ring.h"
#include "ui/ui_text_scale.h"
#include "ui/zizodu_media_slot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Encodes a solid-colour picture in memory as PNG bytes. The format is named in the save call
// because a QBuffer has no file extension to take it from.
QByteArray png(int w, int h, const QColor& color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ZizoduWidgetsTest : public ::testing::Test {
protected:
    // Builds a card of three rows, the post image between two labels, inside a scroll area. The
    // pictures go in first, with shapes the tests count on: 1:2 upright, 4:1 wide and 1:1. The raw
    // pointers own nothing: window owns the scroll area, which owns the card.
    void SetUp() override {
        env.roots.write_packaged("assets/free/pics/portrait.png", png(600, 1200, Qt::darkGreen));
        env.roots.write_packaged("assets/free/pics/panorama.png", png(1200, 300, Qt::darkBlue));
        env.roots.write_packaged("assets/free/pics/square.png", png(100, 100, Qt::yellow));
        window.resize(414, 800);
        scroll = new QScrollArea(&window);
        scroll->setGeometry(window.rect());
        // Makes the card follow the viewport's width, which the fitted heights are measured
        // against.
        scroll->setWidgetResizable(true);
        card = new QWidget;
        column = new QVBoxLayout(card);
        column->addWidget(new QLabel("above"));
        image = new ZizoduPostImage;
        column->addWidget(image);
        column->addWidget(new QLabel("below"));
        scroll->setWidget(card);
        window.show();
        settle();
    }
    // Delivers pending layout and show events without advancing env by a frame, so a test can tell
    // what a call did at once from what needed a later poll.
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Looks only among the slot's direct children and gives null while the image has no slot.
    // placeholder_shown() does not check for that, so a test applies media before calling it.
    QWidget* part(const char* name) const {
        QWidget* slot = ZizoduMediaSlot::slot_of(image);
        return slot ? slot->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly) : nullptr;
    }
    bool placeholder_shown() const { return part("NoPhotoBg")->isVisible() && part("NoPhotoLabel")->isVisible(); }
    // Frames until the background loads have landed and the polls have run.
    void frames(int count = 4) {
        // The loads must have finished before the frames run, as the polls in those frames are
        // what hand the results to the widgets.
        AssetContent::wait_for_background_loads();
        for (int i = 0; i < count; ++i) env.advance(16);
        settle();
    }

    // Declared before window, so it is destroyed after it: the widgets go while the environment
    // still exists.
    UiEnv env;
    QWidget window;
    QScrollArea* scroll = nullptr;
    QWidget* card = nullptr;
    QVBoxLayout* column = nullptr;
    ZizoduPostImage* image = nullptr;
};

}  // namespace

TEST_F(ZizoduWidgetsTest, TheSlotWrapsTheViewOnceInItsPlace) {
    ZizoduMediaSlot::apply_to_texture_rect(image, "assets/free/pics/square.png", 240);
    QWidget* slot = ZizoduMediaSlot::slot_of(image);
    ASSERT_NE(slot, nullptr);
    // Index 1 is the place the image had between the two labels, so wrapping must not send it to
    // the end of the column.
    EXPECT_EQ(column->indexOf(slot), 1);
    EXPECT_EQ(slot->minimumHeight(), 240);
    // A second call must reuse the slot and only change its height; wrapping again would nest one
    // slot in another, which the two counts below would show.
    ZizoduMediaSlot::apply_to_texture_rect(image, "assets/free/pics/square.png", 300);
    EXPECT_EQ(ZizoduMediaSlot::slot_of(image), slot);
    EXPECT_EQ(slot->minimumHeight(), 300);
    EXPECT_EQ(card->findChildren<QWidget*>("MediaSlot").size(), 1);
    EXPECT_EQ(slot->findChildren<QWidget*>("NoPhotoBg").size(), 1);
    settle();
    EXPECT_TRUE(image->isVisible());
    EXPECT_FALSE(part("NoPhotoBg")->isVisible());
    EXPECT_TRUE(part("NoPhotoLabel")->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The border sits 4 px inside the slot on each side, so a slot 300 px high has a border 292 px
    // high.
    EXPECT_EQ(part("NoPhotoBorder")->geometry(), slot->rect().adjusted(4, 4, -4, -4));
}

TEST_F(ZizoduWidgetsTest, AViewWithoutALayoutKeepsItsBoxAndPlace) {
    QWidget parent;
    // The siblings are created around the view because the order of children is also the stacking
    // order: the slot has to land between them, not on top.
    auto* below = new QWidget(&parent);
    auto* view = new ZizoduPostImage(&parent);
    view->setGeometry(10, 20, 200, 100);
    auto* above = new QWidget(&parent);
    // The minimum of 80 is below the view's own height of 100, so the box must come through
    // unchanged.
    QWidget* slot = ZizoduMediaSlot::ensure_media_slot(view, 80);
    EXPECT_EQ(slot->geometry(), QRect(10, 20, 200, 100));
    const QObjectList order = parent.children();
    EXPECT_LT(order.indexOf(below), order.indexOf(slot));
    EXPECT_LT(order.indexOf(slot), order.indexOf(above));
    EXPECT_EQ(view->parentWidget(), slot);
}

TEST_F(ZizoduWidgetsTest, MissingMediaShowsThePlaceholderAtOnceAlsoInTheBackground) {
    // The last path climbs out of its folder and must end in the placeholder just like a file that
    // is not there.
    for (const char* path : {"", "assets/free/pics/none.png", "../../etc/passwd"}) {
        SCOPED_TRACE(path);
        ZizoduMediaSlot::apply_to_texture_rect_async(image, path, 240, true);
        // With no frame run, the placeholder can only come from the call itself, not from a poll
        // that noticed the failure later.
        settle();  // no frame
        EXPECT_TRUE(placeholder_shown());
        EXPECT_FALSE(image->isVisible());
        // The label shows the bare key because this test loads no translation table.
        EXPECT_EQ(qobject_cast<QLabel*>(part("NoPhotoLabel"))->text(), "zizodu.no_photo");
        ZizoduMediaSlot::apply_to_texture_rect(image, path);
        EXPECT_TRUE(placeholder_shown());
    }
}

TEST_F(ZizoduWidgetsTest, FittedHeightsFollowThePictureAcrossTheViewport) {
    // At a width of at most 414 px the 1:2 portrait would want up to 828 px and the 4:1 panorama
    // about 103, so 360 and 240 show the fitted height being held at both ends. With fit off, the
    // height passed in stays.
    const struct {
        const char* path;
        bool fit;
        int height;
    } cases[] = {
        {"assets/free/pics/portrait.png", true, 360},
        {"assets/free/pics/panorama.png", true, 240},
        {"assets/free/pics/portrait.png", false, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ZizoduMediaSlot::apply_to_texture_rect(image, c.path, 240, c.fit);
        EXPECT_EQ(ZizoduMediaSlot::slot_of(image)->minimumHeight(), c.height);
        EXPECT_EQ(image->fit(), c.fit);
    }
}

TEST_F(ZizoduWidgetsTest, LoadAThenBShowsB) {
    // Both loads are started before either is polled. If the portrait's result still landed, the
    // size below would be 600 by 1200.
    ZizoduMediaSlot::apply_to_texture_rect_async(image, "assets/free/pics/portrait.png", 240, false);
    ZizoduMediaSlot::apply_to_texture_rect_async(image, "assets/free/pics/panorama.png", 240, false);
    frames();
    EXPECT_EQ(image->pixmap().size(), QSize(1200, 300));
    EXPECT_TRUE(image->isVisible());
    // And a synchronous load supersedes a running background one.
    AssetContent::clear_texture_cache();
    // The portrait was already requested above, so the cache is emptied first; otherwise this load
    // could be answered at once and leave nothing pending to supersede.
    ZizoduMediaSlot::apply_to_texture_rect_async(image, "assets/free/pics/portrait.png");
    ZizoduMediaSlot::apply_to_texture_rect(image, "assets/free/pics/square.png");
    frames();
    EXPECT_EQ(image->pixmap().size(), QSize(100, 100));
}

TEST_F(ZizoduWidgetsTest, ACardFreedWhileItsPictureLoadsDoesNothing) {
    ZizoduMediaSlot::apply_to_texture_rect_async(image, "assets/free/pics/portrait.png");
    // takeWidget() hands the card to the caller, so deleting it frees the slot and the image while
    // the load is still running.
    delete scroll->takeWidget();
    image = nullptr;
    // Gives the late result time to arrive. The test passes by not touching the freed widgets.
    frames(8);
    SUCCEED();
}

TEST_F(ZizoduWidgetsTest, GridCellsAreSquare) {
    QWidget grid;
    auto* layout = new QGridLayout(&grid);
    layout->setContentsMargins(0, 0, 0, 0);
    // Two gaps of 6 in a width of 300 leave 288 for three columns, hence the 96 px cells expected
    // below.
    layout->setHorizontalSpacing(6);
    const char* paths[] = {"assets/free/pics/square.png", "", "assets/free/pics/none.png", "assets/free/pics/panorama.png"};
    int i = 0;
    for (const char* path : paths) {
        layout->addWidget(ZizoduMediaSlot::build_grid_post_button(path), i / 3, i % 3);
        ++i;
    }
    auto* empty = new QLabel("empty", &grid);
    layout->addWidget(empty, 2, 0);
    grid.resize(300, 400);
    ZizoduMediaSlot::update_grid_cell_size(&grid);
    for (QPushButton* b : grid.findChildren<QPushButton*>()) EXPECT_EQ(b->minimumSize(), QSize(96, 96));
    // Only buttons are sized as cells; another widget in the same grid keeps its own minimum.
    EXPECT_EQ(empty->minimumSize(), QSize(0, 0));
    const QList<QPushButton*> buttons = grid.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_NE(buttons[0]->findChild<QWidget*>("GridPostImage"), nullptr);
    EXPECT_NE(buttons[1]->findChild<QLabel*>("GridNoPhotoLabel"), nullptr);
    EXPECT_EQ(buttons[0]->cursor().shape(), Qt::PointingHandCursor);

    QPushButton restyled;
    ZizoduMediaSlot::apply_grid_post_button(&restyled, "assets/free/pics/none.png");
    EXPECT_EQ(restyled.text(), "!");
    EXPECT_EQ(restyled.toolTip(), "zizodu.no_photo");
    // The same button is styled twice, so the picture must also clear the mark left by the missing
    // one.
    ZizoduMediaSlot::apply_grid_post_button(&restyled, "assets/free/pics/square.png");
    EXPECT_TRUE(restyled.text().isEmpty());
    EXPECT_FALSE(restyled.icon().isNull());
}

TEST_F(ZizoduWidgetsTest, RingsTakeTheirKindColourAndMaskTheAvatarInsideThem) {
    // The radius is no fixed share of the side: it falls from 0.3686 at 64 to 0.18 at 20. The
    // expected values are rounded to four decimals, hence the tolerance.
    const struct {
        int side;
        double radius;
    } sides[] = {{64, 0.3686}, {40, 0.3125}, {20, 0.18}};
    for (const auto& s : sides) {
        StoryRing ring(nullptr, s.side);
        EXPECT_NEAR(ring.avatar()->mask_radius(), s.radius, 1e-4) << s.side;
    }
    StoryRing ring;
    for (const char* kind : {"normal", "close_friends", "spy", "viewed"}) {
        ring.set_ring(kind);
        EXPECT_EQ(ring.color(), ZizoduStoryRing::color_for_kind(kind)) << kind;
    }
    // A colour passed explicitly wins over the one its kind would give.
    ring.set_ring("normal", QColor("#ff8800"));
    EXPECT_EQ(ring.color(), QColor("#ff8800"));
    RoundAvatar loose(nullptr, 44);
    StoryRing::apply_avatar_mask(&loose, 0.44);
    EXPECT_DOUBLE_EQ(loose.mask_radius(), 0.44);
    // A null avatar must be accepted; the check is that this returns.
    StoryRing::apply_avatar_mask(nullptr);
}

TEST_F(ZizoduWidgetsTest, MaskedAvatarIsTransparentOutsideItsCircle) {
    StoryRing ring(nullptr, 64);
    ring.set_ring("");
    QPixmap red(64, 64);
    // The red fills the whole square, so a clear pixel in the shot can only come from the mask.
    red.fill(Qt::red);
    ring.avatar()->set_pixmap(red);
    const QImage shot = ring.grab().toImage();
    EXPECT_EQ(shot.pixelColor(32, 32), QColor(Qt::red));
    // This point is about 42 px from the centre, outside even a circle of radius 32 that touches
    // the sides.
    EXPECT_EQ(shot.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(shot.pixelColor(32, 4).alpha(), 0);  // between the photo and where the ring goes
}

// Pictures of the no-photo slot and of avatars in every ring kind, at two phone widths, with
// large text.
TEST_F(ZizoduWidgetsTest, Screenshots) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(dir);
    QFile table(QStringLiteral(PHONE_STORY_SOURCE_ROOT) + "/data/translations/es.json");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // The real table is copied into the test's packaged root before i18n starts, so the pictures
    // show Spanish text instead of keys.
    env.roots.write_packaged("data/translations/es.json", table.readAll());
    env.engine->i18n()->start();
    const QImage face(QStringLiteral(PHONE_STORY_SOURCE_ROOT) + "/assets/free/characters/vivav/avatar.png");
    for (int width : {360, 320}) {
        QWidget phone;
        phone.setObjectName("ZizoduPreview");
        phone.setAttribute(Qt::WA_StyledBackground, true);
        // The background is tied to the object name so that child widgets do not inherit it.
        phone.setStyleSheet("#ZizoduPreview { background: #101014; } QLabel { color: #f2f2f7; }");
        phone.setFixedSize(width, 480);
        auto* page = new QVBoxLayout(&phone);
        auto* rings = new QHBoxLayout;
        const std::pair<const char*, const char*> kinds[] = {
            {"normal", "Nueva"}, {"close_friends", "Amigos"}, {"spy", "Espía"}, {"viewed", "Vista"}};
        for (const auto& [kind, title] : kinds) {
            auto* cell = new QVBoxLayout;
            auto* ring = new StoryRing(nullptr, 64);
            ring->set_ring(kind);
            ring->avatar()->set_pixmap(QPixmap::fromImage(ZizoduStoryRing::center_square_texture(face)));
            cell->addWidget(ring, 0, Qt::AlignHCenter);
            auto* name = new QLabel(QString::fromUtf8(title));
            name->setAlignment(Qt::AlignHCenter);
            cell->addWidget(name);
            rings->addLayout(cell);
        }
        page->addLayout(rings);
        auto* post = new ZizoduPostImage;
        page->addWidget(post);
        page->addStretch();
        ZizoduMediaSlot::apply_to_texture_rect(post, "", 240, true);
        // Scaled last, once the labels and the placeholder exist, so that they are all under the
        // phone widget by then.
        UiTextScale::apply_to(&phone, UiTextScale::LARGE_FACTOR);
        phone.show();
        settle();
        const QImage shot = phone.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(dir + QStringLiteral("/zizodu_rings_no_photo_%1.png").arg(width)));
    }
}

TEST_F(ZizoduWidgetsTest, RingAvatarsLoadTheFirstSourceThatFinishes) {
    StoryRing ring;
    // The first source fails and the second wins, though the third would load too. Cropping 1200
    // by 300 to a square gives the 300 by 300 below.
    ring.load_avatar_async({"asset:none", "assets/free/pics/panorama.png", "assets/free/pics/square.png"});
    frames();
    // The first source that loads, cropped to its centred square.
    EXPECT_EQ(ring.avatar()->pixmap().size(), QSize(300, 300));
    // Landing, this would give a 600 by 600 avatar. The next call replaces it with a list that has
    // nothing to load, and the earlier avatar stays.
    ring.load_avatar_async({"assets/free/pics/portrait.png"});
    ring.load_avatar_async({"asset:none"});
    frames();
    EXPECT_EQ(ring.avatar()->pixmap().size(), QSize(300, 300));  // the superseded load never lands
    auto* freed = new StoryRing;
    AssetContent::clear_texture_cache();
    freed->load_avatar_async({"assets/free/pics/portrait.png"});
    // Frees the ring with its load under way; the cache was emptied so that the portrait has to be
    // loaded again.
    delete freed;
    frames();
}
