/*
 * Pins the JSON helpers in rec: typed readers that return a fallback when a field has the wrong
 * kind, a parser that reports failure through an optional string, and indented and compact
 * writers. The tests run from reading through parsing to writing, and two of them parse written
 * text again to check the round trip. Key order matters throughout: it must survive a repeated
 * key, an erase and a write.
 */
#include "platform/json_record.h"

#include <gtest/gtest.h>

TEST(JsonRecord, ReadersTakeFallbacksAndDropFractions) {
    const json::object o = rec::parse_object(R"({"t":"  hi  ","n":3.9,"neg":-2.5,"b":true,"s":"x","l":[1,"a"],"o":{"k":1}})");
    EXPECT_EQ(rec::text(o, "t"), QStringLiteral("hi"));
    // text does not convert a number, so the fallback comes back, while text_of below turns
    // numbers and booleans into text.
    EXPECT_EQ(rec::text(o, "n", QStringLiteral("fb")), QStringLiteral("fb"));
    EXPECT_EQ(rec::integer(o, "n"), 3);
    // Fractions are cut toward zero: -2.5 gives -2, not -3.
    EXPECT_EQ(rec::integer(o, "neg"), -2);
    EXPECT_EQ(rec::integer(o, "s", 7), 7);
    EXPECT_DOUBLE_EQ(rec::real(o, "n"), 3.9);
    EXPECT_TRUE(rec::flag(o, "b"));
    EXPECT_FALSE(rec::flag(o, "s"));
    EXPECT_EQ(rec::array(o, "l").size(), 2u);
    EXPECT_TRUE(rec::array(o, "o").empty());
    EXPECT_EQ(rec::object(o, "o").size(), 1u);
    EXPECT_EQ(rec::text_of(json::value(2.0)), QStringLiteral("2"));
    EXPECT_EQ(rec::text_of(json::value(0.1)), QStringLiteral("0.1"));
    EXPECT_EQ(rec::text_of(json::value(false)), QStringLiteral("false"));
}

TEST(JsonRecord, ParseStripsByteOrderMarkKeepsOrderAndLastRepeatedKey) {
    std::string err;
    const json::object o = rec::parse_object("\xEF\xBB\xBF{\"z\":1,\"a\":2,\"z\":3}", &err);
    EXPECT_TRUE(err.empty()) << err;
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(rec::integer(o, "z"), 3);
    // The repeated z overwrites the value in place, so z holds 3 but still stands before a.
    EXPECT_EQ(rec::qs(o.begin()->key()), QStringLiteral("z"));
    EXPECT_TRUE(rec::parse_object("[1,2]", &err).empty());
    EXPECT_FALSE(err.empty());
    // Cleared so that the message of the previous failure cannot satisfy the next check.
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
    EXPECT_EQ(text, "{\n\t\"b\": 1,\n\t\"a\": 0.1,\n\t\"big\": 1e+300,\n\t\"l\": [\n\t\t1,\n\t\t\"x\"\n\t],\n\t\"e\": {}\n}");
    const json::object back = rec::parse_object(text);
    EXPECT_DOUBLE_EQ(rec::real(back, "a"), 0.1);
    EXPECT_DOUBLE_EQ(rec::real(back, "big"), 1e300);
}

TEST(JsonRecord, EraseKeepsOrder) {
    json::object o = rec::parse_object(R"({"a":1,"b":2,"c":3,"d":4})");
    // The plain erase of Boost.JSON moves the last member into the gap, which would give "adc".
    rec::erase(o, "b");
    std::string keys;
    for (const auto& kv : o) keys += std::string(kv.key());
    EXPECT_EQ(keys, "acd");
}

TEST(JsonRecord, WriterEscapesLikeBoostAndReusesItsBuffer) {
    const json::value v = json::object{{"k\"ey", "tab\there \"q\" back\\slash \x01\x1f é ✓\n"},
                                       {"list", json::array{1, -2, true, nullptr, json::object{}, json::array{}}},
                                       {"big", 18446744073709551615ull}};
    EXPECT_EQ(rec::write_compact(v), json::serialize(v));
    EXPECT_EQ(rec::write_compact(v.as_object()), json::serialize(v));
    EXPECT_EQ(rec::write(v.as_object()), rec::write(v));
    EXPECT_EQ(rec::parse(rec::write(v)), v);
    // Checked against literals because Boost.JSON writes doubles with an exponent, such as 2.5E0.
    EXPECT_EQ(rec::write_compact(json::array{2.5, 0.1, 1e21}), "[2.5,0.1,1e+21]");  // shortest forms

    // The buffer starts full to show that write_to replaces the old contents instead of appending.
    std::string buffer(100000, 'z');
    rec::write_to(buffer, json::object{{"a", 1}});
    EXPECT_EQ(buffer, "{\n\t\"a\": 1\n}");
}
