/*
 * Checks when the marker file age_verified.sav in the per-user root counts as a confirmation, and
 * how it is written. The manager's static calls work on the engine that is alive at that moment,
 * so a test builds one on its own roots first; without an engine both calls return false. New
 * roots for each case keep a marker from carrying over to the next.
 */
#include "content/age_gate_manager.h"
#include "platform/json_record.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AgeGateManager, MissingMarkerIsNotVerifiedAndSetVerifiedWritesOneCompactLine) {
    TestRoots roots;
    auto engine = roots.make_engine();
    EXPECT_FALSE(AgeGateManager::is_verified());
    ASSERT_TRUE(AgeGateManager::set_verified());
    EXPECT_TRUE(AgeGateManager::is_verified());
    const QByteArray text = read_all(roots.user() + "/age_verified.sav");
    EXPECT_TRUE(text.startsWith(R"({"timestamp":)")) << text.constData();
    EXPECT_TRUE(text.endsWith(R"(,"verified":true})")) << text.constData();
    EXPECT_FALSE(text.contains('\n'));
    const json::object marker = rec::parse_object(std::string_view(text.constData(), size_t(text.size())));
    // 1.6e9 seconds after the Unix epoch falls in September 2020, so a zero or a time counted from
    // program start would fail.
    EXPECT_GT(rec::real(marker, "timestamp"), 1.6e9);
    // A second confirmation replaces the file.
    ASSERT_TRUE(AgeGateManager::set_verified());
    EXPECT_TRUE(AgeGateManager::is_verified());
}

TEST(AgeGateManager, OnlyJsonTrueCounts) {
    // The value must be the JSON boolean itself: the text "true" and the number 1 do not count,
    // nor does a file that is no object.
    const std::pair<const char*, bool> cases[] = {
        {R"({"timestamp": 1.5, "verified": true})", true},
        {R"({"verified": "true"})", false},
        {R"({"verified": 1})", false},
        {R"({"verified": false})", false},
        {R"({"timestamp": 1.5})", false},
        {R"([true])", false},
        {R"(not json)", false},
        {"", false},
        {"   \n", false},
    };
    for (const auto& [text, verified] : cases) {
        TestRoots roots;
        auto engine = roots.make_engine();
        roots.write_user("age_verified.sav", text);
        EXPECT_EQ(AgeGateManager::is_verified(), verified) << text;
    }
}

TEST(AgeGateManager, StrayNulBytesAreRemovedWithAWarning) {
    TestRoots roots;
    auto engine = roots.make_engine();
    // The length is given because the text holds a NUL after 12 bytes, where a plain C string
    // would end; all 18 bytes must reach the file.
    roots.write_user("age_verified.sav", QByteArray("{\"verified\":\0true}", 18));
    LogCapture log;
    EXPECT_TRUE(AgeGateManager::is_verified());
    EXPECT_TRUE(log.contains("NUL"));
}

TEST(AgeGateManager, CreatesAMissingUserFolderAndLogsAFailedWrite) {
    TestRoots roots;
    {
        // The block ends this engine's life before the next one is built on other roots.
        EngineConfig config = roots.config();
        // Several levels are missing at once, so the write has to create the whole path.
        config.user_root = roots.user() + "/not/yet/there";
        Engine engine(config);
        ASSERT_TRUE(AgeGateManager::set_verified());
        EXPECT_TRUE(QFile::exists(config.user_root + "/age_verified.sav"));
        EXPECT_TRUE(AgeGateManager::is_verified());
    }
    {
        // The per-user root is a file: nothing can be written under it.
        const QString blocker = roots.write_user("blocker", "x");
        EngineConfig config = roots.config();
        config.user_root = blocker;
        Engine engine(config);
        LogCapture log;
        // The failure must show in the return value as well as in the log, and the state must stay
        // unverified.
        EXPECT_FALSE(AgeGateManager::set_verified());
        EXPECT_TRUE(log.contains("AgeGateManager: cannot write")) << qPrintable(log.texts().join('\n'));
        EXPECT_FALSE(AgeGateManager::is_verified());
    }
}

TEST(AgeGateManager, WithoutAnEngineNothingIsVerifiedOrWritten) {
    LogCapture log;
    EXPECT_FALSE(AgeGateManager::is_verified());
    EXPECT_FALSE(AgeGateManager::set_verified());
}

}  // namespace
