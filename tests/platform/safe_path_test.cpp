/*
 * Tests the path checks in two layers. The first works on text alone: is_safe_relative,
 * is_plain_name and join judge the spelling, without needing the files to exist. The second,
 * join_inside, also follows links on disk and refuses a path whose target lies outside the root.
 * Refusal by either join is an empty string, so callers have to test for that before using the
 * result.
 */
#include "platform/safe_path.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(SafePath, RefusesEscapesAndForeignForms) {
    struct Case {
        const char* path;
        bool safe;
    };
    // Two dots matter only as a whole path segment, so "a..b" passes while "chats/../../x" does
    // not. A colon is refused both as a drive letter and as part of a scheme.
    const Case cases[] = {
        {"chats/vivav_intro.json", true},
        {"povs/deda/chats/a.json", true},
        {"a..b/c.json", true},
        {"", false},
        {"../x", false},
        {"chats/../../x", false},
        {"..", false},
        {"/etc/passwd", false},
        {"C:/windows", false},
        {"c:x", false},
        {"res://data/x.json", false},
        {"http://host/x", false},
        {"chats\\x.json", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafePath::is_safe_relative(QString::fromUtf8(c.path)), c.safe) << c.path;
    }
    // Built as a QString because a C string in the table above would end at the NUL.
    EXPECT_FALSE(SafePath::is_safe_relative(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")));
}

TEST(SafePath, JoinStaysUnderRoot) {
    EXPECT_EQ(SafePath::join(QStringLiteral("/r/root"), QStringLiteral("a/./b.json")), QStringLiteral("/r/root/a/b.json"));
    EXPECT_EQ(SafePath::join(QStringLiteral("/r/root/"), QStringLiteral("a")), QStringLiteral("/r/root/a"));
    // The result would be /r/root2/x, which begins with the text "/r/root"; comparing prefixes
    // without the separator would let it through.
    EXPECT_TRUE(SafePath::join(QStringLiteral("/r/root"), QStringLiteral("../root2/x")).isEmpty());
    // An absolute path is refused even when it points under the root.
    EXPECT_TRUE(SafePath::join(QStringLiteral("/r/root"), QStringLiteral("/r/root/x")).isEmpty());
}

TEST(SafePath, PlainNames) {
    for (const char* name : {"es", "pt-BR", "zh_Hant", "x1"}) EXPECT_TRUE(SafePath::is_plain_name(name)) << name;
    // Stricter than a relative path: separators, dots, spaces and non-ASCII letters all fail, so a
    // name with a file extension fails too.
    for (const char* name : {"", "..", "a/b", "../x", "a b", "a.b", "é", "a\\b", "C:"}) {
        EXPECT_FALSE(SafePath::is_plain_name(QString::fromUtf8(name))) << name;
    }
}

// A link inside the tree is followed; one that leads out (a file or a folder) is refused.
TEST(SafePath, LinksMayNotLeadOutOfTheRoot) {
    QTemporaryDir outside, root_dir;
    const QString root = root_dir.path();
    QDir().mkpath(root + "/data/chats");
    QFile(outside.path() + "/secret.json").open(QIODevice::WriteOnly);
    QFile(root + "/data/chats/a.json").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(root + "/data/chats/a.json", root + "/data/inner.json"));
    ASSERT_TRUE(QFile::link(outside.path() + "/secret.json", root + "/data/out.json"));
    ASSERT_TRUE(QFile::link(outside.path(), root + "/data/out_dir"));
    ASSERT_TRUE(QFile::link(root + "/data", root + "/linked_data"));

    LogCapture log;
    // The result keeps the link's own path and does not replace it with the target.
    EXPECT_EQ(SafePath::join_inside(root, "data/inner.json"), root + "/data/inner.json");
    EXPECT_EQ(SafePath::join_inside(root, "linked_data/chats/a.json"), root + "/linked_data/chats/a.json");
    // A file that does not exist still gets its path, without a warning; finding it missing is
    // left to the caller.
    EXPECT_EQ(SafePath::join_inside(root, "data/missing.json"), root + "/data/missing.json");
    EXPECT_EQ(log.warnings(), 0);
    EXPECT_TRUE(SafePath::join_inside(root, "data/out.json").isEmpty());
    // Here the last part is an ordinary file and the link is a folder above it, so checking the
    // last part alone would miss it.
    EXPECT_TRUE(SafePath::join_inside(root, "data/out_dir/secret.json").isEmpty());
    EXPECT_EQ(log.count("SafePath: link out of its root refused: "), 2);

    // A root that is itself reached through a link keeps what lies under its target.
    QTemporaryDir links;
    ASSERT_TRUE(QFile::link(root, links.path() + "/root"));
    EXPECT_FALSE(SafePath::join_inside(links.path() + "/root", "data/chats/a.json").isEmpty());
    // Resolving the root through its link does not loosen the rule: the link leading outside is
    // still refused.
    EXPECT_TRUE(SafePath::join_inside(links.path() + "/root", "data/out.json").isEmpty());
}
