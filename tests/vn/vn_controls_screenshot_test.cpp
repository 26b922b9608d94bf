/*
 * Plays a real scene up to a known line, then opens the backlog and the skip question in turn,
 * checking the layout and saving a picture at each stop. The test parameter is the stage width,
 * which also picks the language and ends each file name. Each view is closed before the next one
 * opens, so the order of the steps matters.
 */
#include "vn_fixture.h"

#include "core/i18n.h"
#include "platform/user_preferences.h"
#include "ui/confirmation_modal.h"
#include "vn/vn_backlog_panel.h"
#include "vn/vn_top_bar.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {

// Pictures of the stage's top bar, backlog and skip question on the sample rooftop scene, at
// a phone's width (in Spanish) and at the narrowest one (in English), with large text,
// written into build/screenshots/.
class VNControlsScreenshotTest : public VNFixture, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int HEIGHT = 720;
    // Keeps the fixture's other roots and swaps only the packaged one for the source tree, so the
    // scene and its pictures are the shipped ones.
    EngineConfig engine_config() const override {
        EngineConfig c = roots.config();
        c.packaged_root = QStringLiteral(PHONE_STORY_SOURCE_ROOT);
        return c;
    }
    void SetUp() override {
        // Must come first: the engine services, window, shell and overlay used below are set up by
        // the fixture.
        VNFixture::SetUp();
        Engine::user_preferences()->set_large_text(true);
        Engine::i18n()->set_language_for_tests(GetParam() == 320 ? "en" : "es");
        const int w = GetParam();
        window->resize(w, HEIGHT);
        shell->setGeometry(0, 0, w, HEIGHT);
        overlay->setGeometry(0, 0, w, HEIGHT);
    }
    // A failed assertion here leaves only this helper; the test itself goes on to its next step.
    void shoot(const QString& name) {
        const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
        QDir().mkpath(dir);
        const QImage picture = stage()->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(dir + "/" + name + "_" + QString::number(GetParam()) + ".png", "PNG"));
    }
    // Every button of the bar lies inside the stage, apart from the others, its text unclipped.
    void expect_bar_fits() {
        QRect previous;
        for (const char* name : {"UndoBtn", "BacklogBtn", "AutoBtn", "SkipBtn"}) {
            SCOPED_TRACE(name);
            auto* b = stage()->findChild<QPushButton*>(name);
            ASSERT_TRUE(b);
            EXPECT_TRUE(b->isVisible());
            const QRect r(b->mapTo(stage(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(stage()->rect().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            EXPECT_GE(b->width(), b->sizeHint().width());
            EXPECT_GT(b->font().pixelSize(), VNTopBar::TEXT_SIZE);  // large text
            // QRect::right() is the last pixel inside, hence the extra 1: a button at 10, 44 wide,
            // ends at 53, and one starting at 60 is 6 px away.
            if (!previous.isNull()) EXPECT_GE(r.left() - previous.right() - 1, VNTopBar::SPACING);
            previous = r;
        }
    }
};

TEST_P(VNControlsScreenshotTest, TopBarBacklogAndSkipQuestion) {
    ASSERT_TRUE(play("azotea"));
    frames(1);
    advance(400);
    // A click may only finish a line's reveal, so the loop also waits until the line can be
    // advanced. The cap of 40 turns a scene that never gets there into a failure instead of a
    // hang.
    for (int i = 0; i < 40 && (stage()->current_node() != "vivav_1" || !stage()->is_awaiting_advance()); ++i) {
        click_stage();
        frames(20);
    }
    ASSERT_EQ(stage()->current_node(), "vivav_1");
    expect_bar_fits();
    shoot("vn_top_bar");

    click(stage()->findChild<QPushButton*>("BacklogBtn"));
    ASSERT_TRUE(stage()->is_history_shown());
    // One row, for the line already passed; the one still on screen is not in the backlog yet.
    ASSERT_EQ(stage()->backlog_panel()->rows().size(), 1);
    EXPECT_TRUE(stage()->backlog_panel()->rows()[0]->isVisible());
    shoot("vn_backlog");
    key(Qt::Key_Escape);

    click(stage()->findChild<QPushButton*>("SkipBtn"));
    ConfirmationModal* modal = stage()->skip_modal();
    ASSERT_TRUE(modal);
    for (QWidget* w : {static_cast<QWidget*>(modal->confirm_button()), static_cast<QWidget*>(modal->cancel_button()),
                       static_cast<QWidget*>(modal->title_label())}) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(stage()->rect().contains(QRect(w->mapTo(stage(), QPoint(0, 0)), w->size())));
    }
    shoot("vn_skip_question");
    // Cancelling closes the question without skipping the scene.
    click(modal->cancel_button());
}

INSTANTIATE_TEST_SUITE_P(Widths, VNControlsScreenshotTest, ::testing::Values(360, 320));

}  // namespace
