/*
 * Checks that settings start from built-in values and that an ini file replaces the ones it names.
 * Lookup keys join section and name, so default_delay_for_zero under [dialogue] is found as
 * dialogue/default_delay_for_zero.
 */
#include "platform/project_settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(ProjectSettings, BuiltInValuesAndTheirReplacementByTheProjectFile) {
    ProjectSettings settings;
    EXPECT_TRUE(settings.get(QStringLiteral("dialogue/default_delay_for_zero")).toBool());
    EXPECT_EQ(settings.get(QStringLiteral("application/config/version")).toString(), QStringLiteral(PHONE_STORY_VERSION));
    EXPECT_EQ(settings.get(QStringLiteral("update_check/url")).toString(), QString());
    // The second argument is returned only because the key is unknown; the empty address above is
    // a known value.
    EXPECT_EQ(settings.get(QStringLiteral("no/such_key"), 7).toInt(), 7);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[dialogue]\ndefault_delay_for_zero=false\n[update_check]\nurl=https://example.org/m.json\n");
    // Closing flushes the buffered bytes; without it load_ini could read an empty file.
    file.close();
    settings.load_ini(path);
    EXPECT_FALSE(settings.get(QStringLiteral("dialogue/default_delay_for_zero")).toBool());
    EXPECT_EQ(settings.get(QStringLiteral("update_check/url")).toString(), QStringLiteral("https://example.org/m.json"));
    // A missing file changes nothing.
    settings.load_ini(dir.filePath(QStringLiteral("missing.ini")));
    EXPECT_FALSE(settings.get(QStringLiteral("dialogue/default_delay_for_zero")).toBool());
}
