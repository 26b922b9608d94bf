#include "shell_harness.h"

#include "platform/json_record.h"
#include "platform/atomic_file.h"
#include "shell/save_notice.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>

#include <cerrno>

namespace {

class SaveNoticeTest : public ::testing::Test {
protected:
    void SetUp() override { h.boot_to_home(); }
    QList<QLabel*> notices() const { return h.shell()->findChildren<QLabel*>(SaveNotice::OBJECT_NAME); }
    QLabel* notice() const { return notices().value(0); }
    bool shown() const { return notice() && notice()->isVisible(); }

    ShellHarness h{QSize(420, 860)};
};

// One notice per failure episode: shown at the first failure with the system's reason, quiet
// for the failures after it, gone by itself; a successful save ends the episode.
TEST_F(SaveNoticeTest, OneNoticePerFailureEpisode) {
    GameState* gs = Engine::game_state();
    // Autosaves are written by the save writer; the notice follows the reported outcome.
    auto autosave_now = [gs] {
        gs->autosave();
        gs->wait_for_saves();
        return gs->last_save_error().isEmpty();
    };
    EXPECT_TRUE(notices().isEmpty());
    {
        AtomicFile::FaultForTests full_disk(ENOSPC);
        EXPECT_FALSE(autosave_now());
        ASSERT_TRUE(shown());
        EXPECT_TRUE(notice()->text().contains("No space left on device")) << notice()->text().toStdString();
        EXPECT_FALSE(notice()->text().contains("{reason}"));
        EXPECT_EQ(notice()->focusPolicy(), Qt::NoFocus);
        const QRect frame = h.shell()->layer("PushNotifLayer")->rect();
        EXPECT_TRUE(frame.contains(notice()->geometry()));
        EXPECT_LT(notice()->height(), frame.height() / 4);  // a strip, not a modal

        EXPECT_FALSE(autosave_now());
        EXPECT_EQ(notices().size(), 1);
        h.advance(SaveNotice::SHOWN_MS);
        EXPECT_FALSE(shown());
        EXPECT_FALSE(autosave_now());
        EXPECT_FALSE(shown());  // still the same episode
    }
    EXPECT_TRUE(autosave_now());
    {
        AtomicFile::FaultForTests read_only(EROFS);
        EXPECT_FALSE(autosave_now());
        ASSERT_TRUE(shown());  // a new episode
        EXPECT_TRUE(notice()->text().contains("Read-only file system"));
    }
    EXPECT_TRUE(autosave_now());
    EXPECT_FALSE(shown());  // the success clears the notice on screen
    EXPECT_EQ(notices().size(), 1);
}

// The sample story's translations carry the notice in both languages, with its reason.
TEST(SaveNoticeTexts, SpanishAndEnglish) {
    for (const char* lang : {"es", "en"}) {
        QFile file(QStringLiteral(PHONE_STORY_SOURCE_ROOT "/data/translations/%1.json").arg(lang));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << lang;
        const QByteArray bytes = file.readAll();
        const json::object table = rec::parse_object(std::string_view(bytes.constData(), size_t(bytes.size())));
        const QString text = rec::text(table, "shell.save_failed");
        EXPECT_TRUE(text.contains("{reason}")) << lang;
    }
}

}  // namespace
