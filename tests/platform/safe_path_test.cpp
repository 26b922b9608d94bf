#include "platform/safe_path.h"

#include <gtest/gtest.h>

TEST(SafePath, RefusesEscapesAndForeignForms) {
    struct Case {
        const char* path;
        bool safe;
    };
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
    EXPECT_FALSE(SafePath::is_safe_relative(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")));
}

TEST(SafePath, JoinStaysUnderRoot) {
    EXPECT_EQ(SafePath::join(QStringLiteral("/r/root"), QStringLiteral("a/./b.json")), QStringLiteral("/r/root/a/b.json"));
    EXPECT_EQ(SafePath::join(QStringLiteral("/r/root/"), QStringLiteral("a")), QStringLiteral("/r/root/a"));
    EXPECT_TRUE(SafePath::join(QStringLiteral("/r/root"), QStringLiteral("../root2/x")).isEmpty());
    EXPECT_TRUE(SafePath::join(QStringLiteral("/r/root"), QStringLiteral("/r/root/x")).isEmpty());
}
