/*
 * Checks how placeholders and narration media are added to a container's layout. Each case hands
 * the helper a Box, then looks at what the layout gained: how many items, their object names,
 * sizes and label texts. The narration cases first write files under the packaged root of UiEnv,
 * because the result depends on the path's extension and, for pictures, on the file being there.
 */
#include "ui/media_placeholder_util.h"

#include "platform/widgets/picture_box.h"
#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The widget owns the layout, so the bare new needs no delete. last() needs a layout with at least
// one item; the table test checks the count before calling it.
struct Box {
    Box() { new QVBoxLayout(&widget); }
    int count() const { return widget.layout()->count(); }
    QWidget* last() const { return widget.layout()->itemAt(count() - 1)->widget(); }
    QWidget widget;
};

}  // namespace

TEST(MediaPlaceholderUtil, AddToMakesOnePanelAndReusesIt) {
    UiEnv env;
    Box box;
    QWidget* panel = MediaPlaceholderUtil::add_to(&box.widget);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), QStringLiteral("MediaPlaceholder"));
    EXPECT_EQ(panel->minimumSize(), QSize(200, 120));
    ASSERT_NE(panel->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(panel->findChild<QLabel*>()->text(), QStringLiteral("Sin imagen"));
    // Asking for the audio form here changes nothing: the first call has settled the kind, so the
    // size stays 200 x 120.
    EXPECT_EQ(MediaPlaceholderUtil::add_to(&box.widget, false), panel) << "an existing panel is returned unchanged";
    EXPECT_EQ(panel->minimumSize(), QSize(200, 120));
    EXPECT_EQ(box.count(), 1);

    Box sound;
    QWidget* audio = MediaPlaceholderUtil::add_to(&sound.widget, false);
    EXPECT_EQ(audio->minimumSize(), QSize(200, 44));
    EXPECT_EQ(audio->findChild<QLabel*>()->text(), QStringLiteral("Sin audio"));
}

TEST(MediaPlaceholderUtil, NarrationMediaByKind) {
    UiEnv env;
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QDir().mkpath(env.roots.packaged() + QStringLiteral("/assets/media"));
    image.save(env.roots.packaged() + QStringLiteral("/assets/media/p.png"));
    env.roots.write_packaged(QStringLiteral("assets/media/v.ogv"), "x");
    struct Case {
        const char* json;
        const char* expected;  // object name of the added control, "" for none
    };
    // A boolean true without a path gives the panel, while the string "yes" does not count as
    // true. The one-byte v.ogv gets a placeholder although it exists, and gone.ogg gets a player
    // although it does not.
    const Case cases[] = {
        {R"({})", ""},
        {R"({"include_media": true})", "MediaPlaceholder"},
        {R"({"include_media": "yes"})", ""},
        {R"({"media_path": "res://assets/media/p.png"})", "NarrationPicture"},
        {R"({"media_path": "res://assets/media/gone.png"})", "MediaPlaceholder"},
        {R"({"media_path": "res://assets/media/v.ogv"})", "MediaPlaceholder"},
        {R"({"media_path": "res://assets/media/gone.ogg"})", "InlineAudioPlayer"},
    };
    for (const Case& c : cases) {
        // A fresh Box for each row keeps the expected count at 0 or 1.
        Box box;
        MediaPlaceholderUtil::append_narration_media(&box.widget, rec::parse_object(c.json));
        if (*c.expected == 0) {
            EXPECT_EQ(box.count(), 0) << c.json;
            continue;
        }
        ASSERT_EQ(box.count(), 1) << c.json;
        EXPECT_EQ(box.last()->objectName(), QString::fromLatin1(c.expected)) << c.json;
    }
    Box box;
    MediaPlaceholderUtil::append_narration_media(&box.widget, rec::parse_object(R"({"media_path": "res://assets/media/p.png"})"));
    auto* picture = qobject_cast<PictureBox*>(box.last());
    ASSERT_NE(picture, nullptr);
    // The image is 80 x 60, so these minimums cannot come from its own size.
    EXPECT_GE(picture->minimumWidth(), 260);
    EXPECT_GE(picture->minimumHeight(), 160);
    EXPECT_FALSE(picture->pixmap().isNull());
}
