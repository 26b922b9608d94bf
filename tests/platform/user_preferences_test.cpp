/*
 * Tests the stored user preferences and the device mode that supplies one of their defaults. A
 * preferences object reads its file once, answers from memory afterwards and rewrites the whole
 * file when a setter accepts a value. Tests therefore open a second object on the same folder to
 * see what was really stored. The home layout is the one getter shown to depend on
 * RuntimeDeviceMode, and only until a value has been stored.
 */
#include "platform/runtime_device_mode.h"
#include "platform/user_preferences.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class UserPreferencesTest : public ::testing::Test {
protected:
    // Each call acts like a new program start on the same folder. The object gets a pointer to
    // mode, so it must not outlive the fixture.
    std::unique_ptr<UserPreferences> open() { return std::make_unique<UserPreferences>(dir.path(), &mode); }
    QString file_text() const {
        QFile f(dir.path() + "/user_preferences.cfg");
        // A missing file gives a null string, which the contains() checks report as a failed
        // match.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void write_file(const QByteArray& text) const {
        QFile f(dir.path() + "/user_preferences.cfg");
        // A failed ASSERT returns from this helper only; the calling test is marked failed but
        // runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    RuntimeDeviceMode mode;
};

TEST_F(UserPreferencesTest, DefaultsWithoutFile) {
    auto prefs = open();
    EXPECT_EQ(prefs->get_language(), "");
    EXPECT_TRUE(prefs->get_phone_mode());
    EXPECT_EQ(prefs->get_handedness(), "right");
    EXPECT_EQ(prefs->get_back_button_position(), "bottom_right");
    EXPECT_FALSE(prefs->get_large_text());
    EXPECT_FALSE(prefs->get_initial_setup_done());
    EXPECT_EQ(prefs->get_home_compact(), mode.is_android_mode());
    EXPECT_FALSE(QFile::exists(prefs->file_path()));  // reading writes nothing
}

TEST_F(UserPreferencesTest, LanguageCodesAreValidated) {
    auto prefs = open();
    // Two or three lowercase ASCII letters pass ("es", "cat"). A rejected code leaves the old
    // value and, as checked after the loop, does not even create the file.
    for (const char* bad : {"EN", "e", "engl", "en-gb", "", "é"}) {
        prefs->set_language(bad);
        EXPECT_EQ(prefs->get_language(), "") << bad;
    }
    EXPECT_FALSE(QFile::exists(prefs->file_path()));
    // Surrounding blanks are trimmed before the check.
    prefs->set_language("  cat ");
    EXPECT_EQ(prefs->get_language(), "cat");
    prefs->set_language("es");
    EXPECT_EQ(prefs->get_language(), "es");
}

TEST_F(UserPreferencesTest, BackButtonPositionAndHandedness) {
    auto prefs = open();
    prefs->set_back_button_position("top_left");
    EXPECT_EQ(prefs->get_back_button_position(), "top_left");
    // Setting the position also sets the handedness, taken from the side named in it: top_left
    // gives left.
    EXPECT_EQ(prefs->get_handedness(), "left");
    prefs->set_back_button_position("middle_right");
    EXPECT_EQ(prefs->get_handedness(), "right");
    // Trimming would accept this as top_left, and the position expected below would then be wrong.
    prefs->set_back_button_position(" top_left");  // compared exactly
    prefs->set_back_button_position("upside_down");
    EXPECT_EQ(prefs->get_back_button_position(), "middle_right");

    // Handedness is trimmed but not lowercased, so "LEFT" changes nothing while " left " is
    // accepted.
    prefs->set_handedness("LEFT");
    EXPECT_EQ(prefs->get_handedness(), "right");
    prefs->set_handedness(" left ");
    EXPECT_EQ(prefs->get_handedness(), "left");

    // A stored position that is not one of the six reads as the handedness default.
    write_file("[controls]\nhandedness=\"left\"\nback_button_position=\"somewhere\"\n");
    // A new object is needed because prefs still answers from the values it already holds.
    auto reread = open();
    EXPECT_EQ(reread->get_back_button_position(), "bottom_left");
}

TEST_F(UserPreferencesTest, RoundTripAndFileFormat) {
    {
        auto prefs = open();
        prefs->set_language("en");
        prefs->set_phone_mode(false);
        prefs->set_back_button_position("top_right");
        prefs->set_large_text(true);
        prefs->set_home_compact(true);
        prefs->set_initial_setup_done(true);
    }
    const QString text = file_text();
    // Language and initial_setup_done stand together although other setters ran between them: keys
    // are grouped by section, and within it they follow the order in which they were first set.
    // Strings are quoted, booleans are not.
    EXPECT_TRUE(text.contains("[app]\nlanguage=\"en\"\ninitial_setup_done=true\n")) << text.toStdString();
    // No call set the handedness; it was stored by the position setter along with the position.
    EXPECT_TRUE(text.contains("[controls]\nphone_mode=false\nback_button_position=\"top_right\"\nhandedness=\"right\"\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("[accessibility]\nlarge_text=true\n"));
    EXPECT_TRUE(text.contains("[home]\ncompact=true\n"));

    auto prefs = open();
    EXPECT_EQ(prefs->get_language(), "en");
    EXPECT_FALSE(prefs->get_phone_mode());
    EXPECT_EQ(prefs->get_back_button_position(), "top_right");
    EXPECT_TRUE(prefs->get_large_text());
    EXPECT_TRUE(prefs->get_home_compact());
    EXPECT_TRUE(prefs->get_initial_setup_done());
}

TEST_F(UserPreferencesTest, FileIsReadOnceAndBrokenLinesAreSkipped) {
    write_file("garbage line\n[app]\nlanguage = \"fr\" \n=novalue\n[accessibility\nlarge_text=1\n"
               "[home]\ncompact=0\n[controls]\nphone_mode=false\nhandedness=\"a \\\"quoted\\\" side\"\n");
    auto prefs = open();
    EXPECT_EQ(prefs->get_language(), "fr");
    EXPECT_FALSE(prefs->get_large_text());  // an unclosed section header opens no section
    // With Android forced the default would be true, so the false below can only come from the
    // stored 0.
    mode.set_override(RuntimeDeviceMode::ANDROID);
    EXPECT_FALSE(prefs->get_home_compact());  // a stored number converts to a boolean
    EXPECT_FALSE(prefs->get_phone_mode());
    // The escaped quotes are read without upsetting the parser, but the text is neither left nor
    // right, so the default is returned.
    EXPECT_EQ(prefs->get_handedness(), "right");

    write_file("[app]\nlanguage=\"de\"\n");
    EXPECT_EQ(prefs->get_language(), "fr");  // the file is not read again during the run

    // The next save replaces the file whole, with what the object holds.
    prefs->set_initial_setup_done(true);
    auto reread = open();
    // The "de" written from outside is lost: the save put back the "fr" held in memory.
    EXPECT_EQ(reread->get_language(), "fr");
    EXPECT_TRUE(reread->get_initial_setup_done());
}

TEST_F(UserPreferencesTest, CompactHomeFollowsDeviceModeUntilSet) {
    auto prefs = open();
    // The mode changes after the preferences were opened, so the default has to be worked out on
    // each call and not kept from the start.
    mode.set_override(RuntimeDeviceMode::ANDROID);
    EXPECT_TRUE(prefs->get_home_compact());
    mode.set_override(RuntimeDeviceMode::DESKTOP);
    EXPECT_FALSE(prefs->get_home_compact());
    prefs->set_home_compact(true);
    // Desktop mode is still forced here, which shows that a stored value outranks the device mode.
    EXPECT_TRUE(prefs->get_home_compact());
}

// A file of 100k lines (keys this program never wrote, a section repeated further down)
// reads in one pass: the last value of a key wins, a repeated section is the same section,
// and writing keeps every key in its first place. The reading speed is measured by
// bench/preferences_bench; a quadratic reader runs into the test's time limit here.
TEST_F(UserPreferencesTest, HundredThousandLinesReadAndWriteBack) {
    constexpr int KEYS = 100000;
    QByteArray text = "[app]\nlanguage=\"en\"\n[extra]\n";
    for (int i = 0; i < KEYS; ++i) text += "key_" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    text += "[app]\nlanguage=\"cat\"\n[extra]\nkey_7=\"seven\"\n";
    write_file(text);

    auto prefs = open();
    EXPECT_EQ(prefs->get_language(), "cat");
    // One accepted setter is enough to write out everything that was read, unknown keys included.
    prefs->set_large_text(true);
    const QStringList lines = file_text().split(u'\n', Qt::SkipEmptyParts);
    // Two lines for [app], one for the [extra] header, 100000 keys and two for [accessibility]
    // make 100005. The repeated sections add none, and blank lines are dropped by the split.
    ASSERT_EQ(lines.size(), 2 + 1 + KEYS + 2);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"[app]", "language=\"cat\"", "[extra]"}));
    EXPECT_EQ(lines.at(3), "key_0=0");
    // The value comes from the end of the input, but the line stays at index 10, where key_7 first
    // stood.
    EXPECT_EQ(lines.at(3 + 7), "key_7=\"seven\"");
    EXPECT_EQ(lines.at(3 + KEYS - 1), "key_99999=99999");
    EXPECT_EQ(lines.mid(3 + KEYS), (QStringList{"[accessibility]", "large_text=true"}));
}

TEST(RuntimeDeviceModeTest, OverrideValues) {
    RuntimeDeviceMode mode;
    // The answer without an override depends on the machine running the test, so it is remembered
    // and compared later instead of being assumed.
    const bool platform = mode.is_android_mode();
    EXPECT_EQ(mode.get_override(), RuntimeDeviceMode::AUTO);
    mode.set_override(RuntimeDeviceMode::ANDROID);
    EXPECT_TRUE(mode.is_android_mode());
    mode.set_override(RuntimeDeviceMode::DESKTOP);
    EXPECT_FALSE(mode.is_android_mode());
    EXPECT_EQ(mode.get_override(), RuntimeDeviceMode::DESKTOP);
    // A number that names no mode resets the override to AUTO; it does not leave the DESKTOP set
    // before.
    mode.set_override(7);
    EXPECT_EQ(mode.get_override(), RuntimeDeviceMode::AUTO);
    EXPECT_EQ(mode.is_android_mode(), platform);
    mode.set_override(RuntimeDeviceMode::ANDROID);
    mode.clear_override();
    EXPECT_EQ(mode.is_android_mode(), platform);
}

}  // namespace
