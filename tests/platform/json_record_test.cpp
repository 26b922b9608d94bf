/*
 * Pins down how JSON text becomes typed values and goes back to text. Parsing yields Boost.JSON
 * values, field readers take them out with a fallback for a wrong type, and the writers turn them
 * into tab-indented or compact text. Many checks are round trips, so the parser and the writer
 * have to agree on numbers, escapes and key order. Failures come back as a null value or an empty
 * object, with a message in the optional error string.
 */
#include "platform/json_record.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>

TEST(JsonRecord, ReadersTakeFallbacksAndDropFractions) {
    const json::object o = rec::parse_object(R"({"t":"  hi  ","n":3.9,"neg":-2.5,"b":true,"s":"x","l":[1,"a"],"o":{"k":1}})");
    EXPECT_EQ(rec::text(o, "t"), QStringLiteral("hi"));
    // A number is not turned into text by the field reader, which gives the fallback; text_of
    // further down does convert scalars.
    EXPECT_EQ(rec::text(o, "n", QStringLiteral("fb")), QStringLiteral("fb"));
    EXPECT_EQ(rec::integer(o, "n"), 3);
    // Fractions are cut toward zero: -2.5 becomes -2, where rounding down would give -3.
    EXPECT_EQ(rec::integer(o, "neg"), -2);
    EXPECT_EQ(rec::integer(o, "s", 7), 7);
    EXPECT_DOUBLE_EQ(rec::real(o, "n"), 3.9);
    EXPECT_TRUE(rec::flag(o, "b"));
    EXPECT_FALSE(rec::flag(o, "s"));
    EXPECT_EQ(rec::array(o, "l").size(), 2u);
    // An object where an array is asked for counts as a wrong type and reads as an empty array.
    EXPECT_TRUE(rec::array(o, "o").empty());
    EXPECT_EQ(rec::object(o, "o").size(), 1u);
    EXPECT_EQ(rec::text_of(json::value(2.0)), QStringLiteral("2"));
    EXPECT_EQ(rec::text_of(json::value(0.1)), QStringLiteral("0.1"));
    EXPECT_EQ(rec::text_of(json::value(false)), QStringLiteral("false"));
}

TEST(JsonRecord, ParseStripsByteOrderMarkKeepsOrderAndLastRepeatedKey) {
    std::string err;
    // The repeated z takes the last value but keeps its first place, so the result is z=3, a=2.
    const json::object o = rec::parse_object("\xEF\xBB\xBF{\"z\":1,\"a\":2,\"z\":3}", &err);
    EXPECT_TRUE(err.empty()) << err;
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(rec::integer(o, "z"), 3);
    EXPECT_EQ(rec::qs(o.begin()->key()), QStringLiteral("z"));
    EXPECT_TRUE(rec::parse_object("[1,2]", &err).empty());
    EXPECT_FALSE(err.empty());
    // Cleared so that the next failure has to write a message of its own.
    err.clear();
    EXPECT_TRUE(rec::parse_object("{broken", &err).empty());
    EXPECT_FALSE(err.empty());
}

TEST(JsonRecord, WriterIndentsWithTabsAndRoundTripsNumbers) {
    json::object o;
    o["b"] = 1.0;
    o["a"] = 0.1;
    o["big"] = 1e300;
    o["l"] = json::array{1, "x"};
    o["e"] = json::object();
    const std::string text = rec::write(o);
    // Keys stay in insertion order (b before a), the whole double 1.0 is written as 1, and an
    // empty object stays on one line.
    EXPECT_EQ(text, "{\n\t\"b\": 1,\n\t\"a\": 0.1,\n\t\"big\": 1e+300,\n\t\"l\": [\n\t\t1,\n\t\t\"x\"\n\t],\n\t\"e\": {}\n}");
    const json::object back = rec::parse_object(text);
    EXPECT_DOUBLE_EQ(rec::real(back, "a"), 0.1);
    EXPECT_DOUBLE_EQ(rec::real(back, "big"), 1e300);
}

TEST(JsonRecord, EraseKeepsOrder) {
    json::object o = rec::parse_object(R"({"a":1,"b":2,"c":3,"d":4})");
    // Boost's own object erase fills the gap with the last pair, which would give "adc" here.
    rec::erase(o, "b");
    std::string keys;
    for (const auto& kv : o) keys += std::string(kv.key());
    EXPECT_EQ(keys, "acd");
}

TEST(JsonRecord, WriterEscapesLikeBoostAndReusesItsBuffer) {
    // The space after \x1f ends the hex escape, which would otherwise swallow any hex digits that
    // follow.
    const json::value v = json::object{{"k\"ey", "tab\there \"q\" back\\slash \x01\x1f é ✓\n"},
                                       {"list", json::array{1, -2, true, nullptr, json::object{}, json::array{}}},
                                       {"big", 18446744073709551615ull}};
    EXPECT_EQ(rec::write_compact(v), json::serialize(v));
    EXPECT_EQ(rec::write_compact(v.as_object()), json::serialize(v));
    EXPECT_EQ(rec::write(v.as_object()), rec::write(v));
    EXPECT_EQ(rec::parse(rec::write(v)), v);
    EXPECT_EQ(rec::write_compact(json::array{2.5, 0.1, 1e21}), "[2.5,0.1,1e+21]");  // shortest forms

    // Starts long and filled with z, so old content left before, inside or after the new text
    // would show in the comparison.
    std::string buffer(100000, 'z');
    rec::write_to(buffer, json::object{{"a", 1}});
    EXPECT_EQ(buffer, "{\n\t\"a\": 1\n}");
}

// Numbers that reach arithmetic are read in range: beyond the 64-bit range an integer
// saturates, NaN and infinities give the field's default.
TEST(JsonRecord, IntegerConversionsSaturate) {
    constexpr qint64 MAX = std::numeric_limits<qint64>::max();
    constexpr qint64 MIN = std::numeric_limits<qint64>::min();
    // The default 7 differs from every converted result, so a fallback cannot pass for a
    // conversion. The string "12" gets it too: text is not parsed as a number.
    const struct {
        json::value v;
        qint64 expected;
    } cases[] = {
        {1e308, MAX},
        {-1e308, MIN},
        {9223372036854775807.0, MAX},  // rounds to 2^63, just out of range
        {-9223372036854775808.0, MIN},
        {9.2e18, qint64(9200000000000000000)},
        {std::numeric_limits<double>::infinity(), 7},
        {-std::numeric_limits<double>::infinity(), 7},
        {std::numeric_limits<double>::quiet_NaN(), 7},
        {std::uint64_t(18446744073709551615u), MAX},
        {MIN, MIN},
        {-2.9, -2},
        {"12", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rec::to_integer(c.v, 7), c.expected) << rec::write_compact(c.v);
    }
    const json::object huge = rec::parse_object(R"({"n": 1e400, "m": -1e999, "k": 1e19})");
    EXPECT_EQ(rec::integer(huge, "k"), MAX);
    // Too large for a double: the largest finite one, which writes and reads back.
    EXPECT_EQ(rec::real(huge, "n"), std::numeric_limits<double>::max());
    EXPECT_EQ(rec::real(huge, "m"), -std::numeric_limits<double>::max());
    // Two limits apply in turn: parsing brings 1e400 down to the largest double, then the integer
    // reader saturates that to MAX.
    EXPECT_EQ(rec::integer(huge, "n"), MAX);
    EXPECT_EQ(rec::parse(rec::write(huge)), json::value(huge));
}

// Reals read back exactly what the writer wrote (Boost.JSON's own reading of some of these
// texts is one unit in the last place off).
TEST(JsonRecord, RealsReadBackExactly) {
    // The samples include the smallest and largest positive doubles and a 30-digit integer, which
    // fits no 64-bit type and so must become a double.
    for (const char* text : {"2.23e+216", "9.999999999999199e+36", "0.1", "1.7976931348623157e+308",
                             "5e-324", "123456789012345678901234567890"}) {
        const json::value v = rec::parse(text);
        ASSERT_TRUE(v.is_double()) << text;
        double expected = 0;
        // std::from_chars gives the double nearest to the text, so it serves as the reference for
        // an exact comparison.
        std::from_chars(text, text + std::strlen(text), expected);
        EXPECT_EQ(v.get_double(), expected) << text;
        EXPECT_EQ(rec::parse(rec::write(v)), v) << text;
    }
}

// One depth limit where values enter: the default reads what the game writes (MAX_DEPTH),
// a limit given by the caller (content files) refuses one level more with TOO_DEEP.
TEST(JsonRecord, DepthLimit) {
    // For a depth of 3 this gives "[[[]]]".
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string error;
    EXPECT_TRUE(rec::parse(nested(rec::MAX_DEPTH), &error).is_array());
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(rec::parse(nested(rec::MAX_DEPTH + 1), &error).is_null());
    EXPECT_EQ(error, rec::TOO_DEEP);
    error.clear();
    EXPECT_TRUE(rec::parse(nested(rec::CONTENT_MAX_DEPTH), &error, {}, rec::CONTENT_MAX_DEPTH).is_array());
    EXPECT_TRUE(rec::parse(nested(rec::CONTENT_MAX_DEPTH + 1), &error, {}, rec::CONTENT_MAX_DEPTH).is_null());
    EXPECT_EQ(error, rec::TOO_DEEP);
    // Trailing text and an unfinished document are still errors.
    for (const char* bad : {"{} x", "{\"a\": ", "[1,", ""}) {
        error.clear();
        EXPECT_TRUE(rec::parse(bad, &error).is_null()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
