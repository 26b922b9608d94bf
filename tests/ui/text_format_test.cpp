/*
 * Checks that emojify swaps :code: runs for emoji characters and that the table behind it keeps
 * its shape. The first test feeds text through emojify; the second counts the kinds of sequence in
 * EMOJI_MAP, so an entry lost, added or mangled shows up as a changed total.
 */
#include "ui/text_format.h"

#include "ui/emoji_table.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// fromUcs4 turns a point above 0xFFFF into a surrogate pair, so 0x1F604 adds two QChars to the
// string.
QString cps(std::initializer_list<char32_t> points) {
    QString s;
    for (char32_t p : points) s += QString::fromUcs4(&p, 1);
    return s;
}

TEST(TextFormat, EmojifyCases) {
    const QString smile = cps({0x1F604});
    // Case is ignored and unknown codes stay as typed: in 10:30:15 the part :30: has the form of a
    // code but is not in the table.
    const struct {
        QString in, out;
    } cases[] = {
        {"", ""},
        {"no colon here", "no colon here"},
        {":smile:", smile},
        {":SMILE: and :SmIlE:", smile + " and " + smile},
        {":smile::smile:", smile + smile},
        {":smile:wink:", smile + "wink:"},  // the shared colon opens no second match
        {"a :smile: b :smile:", "a " + smile + " b " + smile},
        {":not_a_code: stays", ":not_a_code: stays"},
        {"at 10:30:15 sharp", "at 10:30:15 sharp"},
        {":100:", cps({0x1F4AF})},
        {":: and : alone", ":: and : alone"},
        {":+1: :thumbsup:", cps({0x1F44D}) + " " + cps({0x1F44D})},
        {":flag-gb: :uk: :gb:", cps({0x1F1EC, 0x1F1E7}) + " " + cps({0x1F1EC, 0x1F1E7}) + " " + cps({0x1F1EC, 0x1F1E7})},
        {":zero: :hash:", cps({0x30, 0xFE0F, 0x20E3}) + " " + cps({0x23, 0xFE0F, 0x20E3})},
        {":keycap_ten:", cps({0x1F51F})},
        {":flag-england:", cps({0x1F3F4, 0xE0067, 0xE0062, 0xE0065, 0xE006E, 0xE0067, 0xE007F})},
        {":zombie: :male_zombie:", cps({0x1F9DF, 0x200D, 0x2642, 0xFE0F}) + " " + cps({0x1F9DF, 0x200D, 0x2642, 0xFE0F})},
        {":shrug:", cps({0x1F937})},
        {":runner:", cps({0x1F3C3, 0x200D, 0x2642, 0xFE0F})},
        {":person_frowning:", cps({0x1F64D, 0x200D, 0x2640, 0xFE0F})},
        {":a: :yo-yo: :zzz:", cps({0x1F170, 0xFE0F}) + " " + cps({0x1FA80}) + " " + cps({0x1F4A4})},
        {":skin-tone-2:", cps({0x1F3FB})},
        {"<b>:smile:</b>", "<b>" + smile + "</b>"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextFormat::emojify(c.in), c.out) << qPrintable(c.in);
}

TEST(TextFormat, TableShape) {
    const auto& map = TextFormat::EMOJI_MAP();
    EXPECT_EQ(map.size(), 1904);
    // Several codes can share one emoji, as :uk: and :gb: do: 1904 codes give 1806 different
    // values.
    EXPECT_EQ(QSet<QString>(map.begin(), map.end()).size(), 1806);
    int single = 0, zwj = 0, keycaps = 0, flags = 0, tags = 0;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Counted in code points, not UTF-16 units; otherwise a lone 0x1F604 would have length 2
        // and miss the single count.
        const QList<uint> points = it.value().toUcs4();
        if (points.size() == 1) ++single;
        if (points.contains(0x200D)) ++zwj;
        if (points.size() == 3 && points[2] == 0x20E3) ++keycaps;
        if (points.size() == 2 && points[0] >= 0x1F1E6 && points[0] <= 0x1F1FF) ++flags;
        if (points.contains(0xE007F)) ++tags;
        for (QChar c : it.key()) {
            EXPECT_TRUE(c.isDigit() || (c >= 'a' && c <= 'z') || c == '_' || c == '-' || c == '+') << qPrintable(it.key());
        }
        // A colon in a value could join the text around it into a new code.
        EXPECT_FALSE(it.value().contains(':'));
    }
    EXPECT_EQ(zwj, 259);
    EXPECT_EQ(keycaps, 12);
    EXPECT_EQ(flags, 269);
    EXPECT_EQ(tags, 3);
    EXPECT_EQ(single, 1150);
    for (char c = 'a'; c <= 'z'; ++c) {
        const QString key = QStringLiteral("regional_indicator_") + QChar(c);
        // For c this expects 0x1F1E6 + 2 = 0x1F1E8.
        EXPECT_EQ(map.value(key), cps({char32_t(0x1F1E6 + (c - 'a'))})) << qPrintable(key);
    }
    EXPECT_STREQ(EmojiTable::ENTRIES[0].code, "+1");
    EXPECT_STREQ(EmojiTable::ENTRIES[EmojiTable::COUNT - 1].code, "zzz");
}

}  // namespace
