/*
 * Runs the two image generators inside temporary folders and checks their report lines, their
 * status and the pixels they write. The helpers placeholders() and stories() wrap one run each and
 * gather the reported lines, which the tests then count by prefix. Running a generator twice on
 * the same folder shows that finished files are kept, and a blocked or absent folder shows how
 * failures are reported.
 */
#include "placeholder_images.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// One run's return value and its report lines in order; -1 stays only until the generator returns.
struct ToolRun {
    int status = -1;
    QStringList lines;
};

ToolRun placeholders(const QString& root) {
    ToolRun run;
    // The callback appends to the local `run` by reference, so the lines have to arrive before the
    // generator returns.
    run.status = placeholder_images::generate_placeholders(root, [&run](const QString& line) { run.lines << line; });
    return run;
}

ToolRun stories(const QString& root) {
    ToolRun run;
    run.status = placeholder_images::generate_story_images(root, [&run](const QString& line) { run.lines << line; });
    return run;
}

int count_prefixed(const QStringList& lines, const QString& prefix) {
    int n = 0;
    for (const QString& line : lines) n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

}  // namespace

TEST(PlaceholderImages, FirstRunCreatesFourteenFilesAndTheSecondLeavesThemAlone) {
    QTemporaryDir root;
    const ToolRun first = placeholders(root.path());
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(count_prefixed(first.lines, "Created: "), 14);
    EXPECT_EQ(first.lines.first(), "Created: assets/free/rovor/social/post_sunset.png");
    EXPECT_EQ(first.lines.last(), "Done.");
    // The media folder was missing and was made before its pictures were written.
    EXPECT_TRUE(QFile::exists(root.filePath("assets/free/rovor/media/rovor_nsfw_thread_004.png")));

    // The icon's bytes are taken between the runs, so the comparison at the end catches a rewrite
    // that the report lines would not mention.
    const QByteArray before = [&] {
        QFile f(root.filePath("assets/free/global/ui/app_icons/spy.png"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const ToolRun second = placeholders(root.path());
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(count_prefixed(second.lines, "Exists: "), 14);
    EXPECT_EQ(count_prefixed(second.lines, "Created: "), 0);
    QFile f(root.filePath("assets/free/global/ui/app_icons/spy.png"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(PlaceholderImages, PixelsFollowTheFramesAndColours) {
    QTemporaryDir root;
    placeholders(root.path());
    const QImage social(root.filePath("assets/free/rovor/social/post_sunset.png"));
    const QImage media(root.filePath("assets/free/rovor/media/rovor_017.png"));
    const QImage icon(root.filePath("assets/free/global/ui/app_icons/messaging.png"));
    ASSERT_EQ(social.size(), QSize(400, 400));
    ASSERT_EQ(media.size(), QSize(512, 512));
    ASSERT_EQ(icon.size(), QSize(128, 128));

    const QRgb white = qRgba(255, 255, 255, 255);
    struct Case {
        const QImage* image;
        int x, y;
        QRgb expected;
    };
    // Points are picked on either side of a frame edge. The 400-pixel social picture has a 4-pixel
    // frame, x 0-3 and 396-399. The media picture's bottom frame starts at y 508 = 512 - 4. On the
    // icon's middle row, measured from x 64, a distance of 56 is fill, 60 is white on both sides
    // and 61 is transparent.
    const Case cases[] = {
        {&social, 3, 100, white},
        {&social, 4, 100, qRgba(255, 128, 51, 255)},  // (1.0, 0.5, 0.2) as the nearest bytes
        {&social, 395, 100, qRgba(255, 128, 51, 255)},
        {&social, 396, 100, white},
        {&media, 100, 507, qRgba(38, 89, 140, 255)},
        {&media, 100, 508, white},
        {&icon, 125, 64, qRgba(0, 0, 0, 0)},
        {&icon, 124, 64, white},
        {&icon, 120, 64, qRgba(51, 128, 230, 255)},
        {&icon, 3, 3, qRgba(0, 0, 0, 0)},
        {&icon, 4, 64, white},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.image->pixel(c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
    }
}

TEST(PlaceholderImages, AFileWhereAFolderGoesFailsThoseWritesAndGoesOn) {
    QTemporaryDir root;
    QDir().mkpath(root.filePath("assets/free/rovor"));
    // A plain file with the folder's name keeps the folder from being made, so the three media
    // pictures cannot be written; the other 11 of the 14 still are, and the status turns to 1.
    QFile blocker(root.filePath("assets/free/rovor/media"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const ToolRun run = placeholders(root.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(count_prefixed(run.lines, "Failed: assets/free/rovor/media/"), 3);
    EXPECT_TRUE(run.lines.contains("Failed: assets/free/rovor/media/rovor_017.png (error 1)"));
    EXPECT_EQ(count_prefixed(run.lines, "Created: "), 11);
    EXPECT_EQ(run.lines.last(), "Done.");
}

TEST(StoryImages, WritesTheFourStoryPicturesOnceIntoAnExistingFolder) {
    QTemporaryDir root;
    // The story generator makes no folders, so the test has to provide this one; the last test
    // covers the run without it.
    QDir().mkpath(root.filePath("assets/free/rovor/social"));
    const ToolRun first = stories(root.path());
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.lines, QStringList({
        "Generated: assets/free/rovor/social/Zizodu_vivav_001_Story_normal.png",
        "Generated: assets/free/rovor/social/Zizodu_vivav_002_Story_close_friends.png",
        "Generated: assets/free/rovor/social/Zizodu_zozeda_001_Story_normal.png",
        "Generated: assets/free/rovor/social/Zizodu_zozeda_002_Story_close_friends.png",
        "Done generating story images.",
    }));
    const QImage normal(root.filePath("assets/free/rovor/social/Zizodu_vivav_001_Story_normal.png"));
    const QImage close(root.filePath("assets/free/rovor/social/Zizodu_zozeda_002_Story_close_friends.png"));
    ASSERT_EQ(normal.size(), QSize(540, 960));
    EXPECT_EQ(normal.pixel(0, 0), qRgba(51, 77, 179, 255));
    EXPECT_EQ(close.pixel(539, 959), qRgba(51, 153, 51, 255));
    // The 80 % white square covers x 240-299 and y 450-509, blended over the fill.
    EXPECT_EQ(normal.pixel(240, 450), qRgba(214, 219, 240, 255));
    // Each channel is 0.8 * 255 + 0.2 * fill: 204 + 10.2 gives 214, 204 + 15.4 gives 219, and 204
    // + 35.8 gives 240.
    EXPECT_EQ(normal.pixel(299, 509), qRgba(214, 219, 240, 255));
    // One pixel right of the square and, next, one pixel left of it: plain fill again, which pins
    // both edges.
    EXPECT_EQ(normal.pixel(300, 509), qRgba(51, 77, 179, 255));
    EXPECT_EQ(normal.pixel(239, 450), qRgba(51, 77, 179, 255));

    const ToolRun second = stories(root.path());
    EXPECT_EQ(count_prefixed(second.lines, "Exists: "), 4);
}

TEST(StoryImages, MakesNoFolderAndReportsFailedWrites) {
    QTemporaryDir root;
    const ToolRun run = stories(root.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(count_prefixed(run.lines, "Failed: "), 4);
    EXPECT_EQ(count_prefixed(run.lines, "Generated: "), 0);
    EXPECT_TRUE(run.lines.contains("Failed: assets/free/rovor/social/Zizodu_vivav_001_Story_normal.png (error 1)"));
    // Not even the top folder may appear after a run in which every write failed.
    EXPECT_FALSE(QDir(root.filePath("assets")).exists());
}
