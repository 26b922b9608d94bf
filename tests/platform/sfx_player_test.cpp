#include "platform/sfx_player.h"

#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

namespace {

class FakeOutput : public SfxOutput {
public:
    bool with_sfx_bus = true;
    QList<QPointer<SfxVoice>> started;
    bool has_bus(const QString& name) const override {
        return name == QLatin1String("Master") || (with_sfx_bus && name == QLatin1String("SFX"));
    }
    void start(SfxVoice* voice) override { started << voice; }
};

class SfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = roots.make_engine();
        roots.write_packaged("assets/free/global/sfx/notif_soft.ogg", "OggS");
        roots.write_packaged("assets/free/global/sfx/tap.ogg", "OggS");
        SfxPlayer::set_output(&output);
    }
    void TearDown() override { SfxPlayer::set_output(nullptr); }
    TestRoots roots;
    std::unique_ptr<Engine> engine;
    FakeOutput output;
};

}  // namespace

TEST_F(SfxTest, PlaysOnTheSfxBusAndFreesItselfWhenFinished) {
    LogCapture log;
    SfxVoice* pop = SfxPlayer::play_notif_pop();
    SfxVoice* tap = SfxPlayer::play("res://assets/free/global/sfx/tap.ogg", -3.0);
    ASSERT_TRUE(pop && tap);
    EXPECT_EQ(output.started.size(), 2);  // sounds overlap freely
    EXPECT_EQ(pop->bus(), "SFX");
    EXPECT_DOUBLE_EQ(pop->volume_db(), SfxPlayer::DEFAULT_VOLUME_DB);
    EXPECT_DOUBLE_EQ(tap->volume_db(), -3.0);
    EXPECT_EQ(pop->parent(), QCoreApplication::instance());
    QPointer<SfxVoice> watch = pop;
    pop->finish();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    tap->finish();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(log.warnings(), 0);
}

TEST_F(SfxTest, FallsBackToMasterWithoutAnSfxBus) {
    output.with_sfx_bus = false;
    SfxVoice* voice = SfxPlayer::play("assets/free/global/sfx/tap.ogg");
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->bus(), "Master");
    voice->finish();
}

TEST_F(SfxTest, EmptyMissingOrUnsafePathsPlayNothingSilently) {
    LogCapture log;
    EXPECT_EQ(SfxPlayer::play(""), nullptr);
    EXPECT_EQ(SfxPlayer::play("assets/free/global/sfx/none.ogg"), nullptr);
    EXPECT_EQ(SfxPlayer::play("../outside.ogg"), nullptr);
    EXPECT_EQ(SfxPlayer::play("/etc/passwd"), nullptr);
    EXPECT_TRUE(output.started.isEmpty());
    EXPECT_EQ(log.lines().size(), 0);
    SfxPlayer::play_haptic();  // not a handheld: nothing
}
