/*
 * Checks time formatting, seeking within a stream's length and the rule that only one registered
 * player sounds at a time. RecordingPlayer stands in for a real player, so positions and stops can
 * be read back. The tests of the active player keep an engine alive while they run; formatting and
 * seeking need none.
 */
#include "content/audio_playback.h"
#include "support/recording_audio_backend.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

TEST(AudioPlaybackFormat, MinutesAndTwoDigitSeconds) {
    // Fractions are cut, not rounded: 125.99 becomes 125, which is 2 * 60 + 5 and so "2:05".
    // Minutes run on past an hour, and negative times show as zero without a minus sign.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {59.9, "0:59"}, {61, "1:01"}, {3600, "60:00"}, {-5, "0:00"}, {-0.5, "0:00"}, {125.99, "2:05"}};
    for (const auto& c : cases) EXPECT_EQ(AudioPlayback::format_time(c.seconds), c.text) << c.seconds;
}

TEST(AudioPlaybackSeek, ClampsToTheKnownLength) {
    RecordingPlayer clip;
    clip.set_stream(AudioStream{QStringLiteral("/media/clip.ogg"), 30.0, false});
    RecordingPlayer unknown;
    unknown.set_stream(AudioStream{QStringLiteral("/media/long.ogg"), 0.0, false});
    // A length of 0 means unknown, so only the lower bound applies: 42 is cut to 30 on the clip
    // but kept on the other player.
    const struct {
        RecordingPlayer* player;
        double asked, expected;
    } cases[] = {{&clip, 42, 30}, {&clip, -3, 0}, {&clip, 12.5, 12.5}, {&unknown, 42, 42}, {&unknown, -3, 0}};
    for (const auto& c : cases) {
        AudioPlayback::seek_player(c.player, c.asked);
        EXPECT_DOUBLE_EQ(AudioPlayback::player_position(c.player), c.expected) << c.asked;
    }
    EXPECT_DOUBLE_EQ(AudioPlayback::player_length(&clip), 30.0);
    EXPECT_DOUBLE_EQ(AudioPlayback::player_length(&unknown), 0.0);
    // A length the player learnt while playing counts when the stream has none.
    unknown.set_known_length(90.0);
    EXPECT_DOUBLE_EQ(AudioPlayback::player_length(&unknown), 90.0);
    EXPECT_DOUBLE_EQ(AudioPlayback::player_length(nullptr), 0.0);
    EXPECT_DOUBLE_EQ(AudioPlayback::player_position(nullptr), 0.0);
    // Nothing to compare; the call only has to return without touching the null player.
    AudioPlayback::seek_player(nullptr, 3.0);
    EXPECT_DOUBLE_EQ(AudioPlayback::stream_length(AudioStream{}), 0.0);
    EXPECT_DOUBLE_EQ(AudioPlayback::stream_length(clip.stream()), 30.0);
}

TEST(AudioPlaybackActive, StartingOnePlayerStopsThePreviousOne) {
    TestRoots roots;
    auto engine = roots.make_engine();
    // Declared after the engine, so both players are destroyed before it.
    RecordingPlayer a, b;
    a.play(0);
    AudioPlayback::register_active(&a);
    AudioPlayback::register_active(&a);  // again: nothing stopped
    EXPECT_TRUE(a.is_playing());
    b.play(0);
    AudioPlayback::register_active(&b);
    EXPECT_FALSE(a.is_playing());
    EXPECT_TRUE(b.is_playing());
    // Clearing a player that is no longer the active one must leave b registered, so a late clear
    // from a stopped player does no harm.
    AudioPlayback::clear_active(&a);
    EXPECT_EQ(AudioPlayback::active_player(), &b);
    AudioPlayback::clear_active(&b);
    EXPECT_EQ(AudioPlayback::active_player(), nullptr);
    AudioPlayback::register_active(nullptr);
    EXPECT_EQ(AudioPlayback::active_player(), nullptr);
}

TEST(AudioPlaybackActive, AFreedActivePlayerIsSkipped) {
    TestRoots roots;
    auto engine = roots.make_engine();
    auto gone = std::make_unique<RecordingPlayer>();
    AudioPlayback::register_active(gone.get());
    // Frees the player while it is still registered. The lookup must give null instead of the old
    // address.
    gone.reset();
    EXPECT_EQ(AudioPlayback::active_player(), nullptr);
    RecordingPlayer next;
    // Registering would normally stop the previous player; here that player is gone and must be
    // passed over.
    AudioPlayback::register_active(&next);
    EXPECT_EQ(AudioPlayback::active_player(), &next);
    EXPECT_EQ(next.stop_count, 0);
}
