/*
 * Checks the mapping between JSON text and plain structs, in which a JsonRecord ties key names to
 * members and may hold the mapping of a nested struct. Reading fills the fields present and keeps
 * the others; on an error it names the path of the bad value and leaves the target untouched.
 * Writing puts out the registered fields in order. The depth limit of the underlying parseJson()
 * is tested by itself, and two tuning records show the mapping on realistic texts.
 */
#include "engine/store/JsonMapping.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
namespace {

// Its defaults show in the results: an empty object in a list of tags must become {"none", 0}.
struct Tag {
    std::string label = "none";
    int count = 0;
    bool operator==(const Tag&) const = default;
};

struct Inner {
    int x = -1;
    std::vector<float> weights;
    bool operator==(const Inner&) const = default;
};

// Has a member of each supported kind that the tests use. Several defaults are not zero or empty,
// so a read that cleared absent fields would fail the comparison.
struct Record {
    int number = 7;
    std::int64_t big = 0;
    unsigned small = 0;
    float speed = 4.2f;
    double ratio = 0.5;
    bool flag = false;
    std::string name = "default";
    std::vector<int> levels = {1, 2};
    std::vector<std::string> words;
    Inner inner;
    std::vector<Tag> tags;
    bool operator==(const Record&) const = default;
};

JsonRecord<Record> RecordMapping() {
    // These two are locals and gone once the function returns, so the mapping handed back must not
    // refer to them.
    const auto tag = JsonRecord<Tag>().field("label", &Tag::label).field("count", &Tag::count);
    const auto inner = JsonRecord<Inner>().field("x", &Inner::x).field("weights", &Inner::weights);
    return JsonRecord<Record>()
        .field("number", &Record::number)
        .field("big", &Record::big)
        .field("small", &Record::small)
        .field("speed", &Record::speed)
        .field("ratio", &Record::ratio)
        .field("flag", &Record::flag)
        .field("name", &Record::name)
        .field("levels", &Record::levels)
        .field("words", &Record::words)
        .field("inner", &Record::inner, inner)
        .field("tags", &Record::tags, tag);
}

// Starts from a default Record, so an expectation names only what differs. The plain function
// pointer accepts lambdas without captures only.
Record With(void (*change)(Record&)) {
    Record record;
    change(record);
    return record;
}

struct ReadCase {
    const char* json;
    Record expected;
};

TEST(JsonMappingTest, FieldsPresentAreFilledAndTheRestKeepTheirDefaults) {
    // Some values sit on a limit. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a
    // detour through floating point would change it; 4294967295 is the largest 32-bit unsigned
    // value. An inner object that gives only its weights keeps x at -1.
    const ReadCase cases[] = {
        {"{}", Record{}},
        {R"({"unknown":[1,{"deep":true}],"number":3})", With([](Record& r) { r.number = 3; })},
        {R"({"number":-2147483648})", With([](Record& r) { r.number = INT32_MIN; })},
        {R"({"big":9007199254740993,"small":4294967295})",
         With([](Record& r) { r.big = 9007199254740993LL, r.small = 4294967295u; })},
        {R"({"speed":2,"ratio":-1.25e-3})", With([](Record& r) { r.speed = 2.0f, r.ratio = -1.25e-3; })},
        {R"({"flag":true,"name":"关卡 \u00e9"})", With([](Record& r) { r.flag = true, r.name = "关卡 é"; })},
        {R"({"levels":[],"words":["a","b"]})", With([](Record& r) { r.levels = {}, r.words = {"a", "b"}; })},
        {R"({"inner":{"weights":[0.5,1]}})", With([](Record& r) { r.inner.weights = {0.5f, 1.0f}; })},
        {R"({"tags":[{"label":"a","count":2},{}]})", With([](Record& r) { r.tags = {{"a", 2}, {"none", 0}}; })},
        {" \n{\"number\" : 1}\n ", With([](Record& r) { r.number = 1; })},
    };
    const JsonRecord<Record> mapping = RecordMapping();
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.json);
        Record record;
        std::string error;
        EXPECT_TRUE(mapping.fromJson(c.json, record, &error)) << error;
        EXPECT_EQ(record, c.expected);
    }
}

struct ErrorCase {
    const char* json;
    const char* message;  // a part of the error text
};

TEST(JsonMappingTest, BadInputIsAnErrorNamingTheFieldAndLeavesTheRecordAlone) {
    // 2147483648 is one more than a 32-bit int holds, and 1e300 fits a double but not the float
    // behind "speed". A null is a wrong type here, not an absent field. Paths count list entries
    // from 0, so the "3" in [1,2,"3"] is levels[2].
    const ErrorCase cases[] = {
        {"", "malformed JSON"},
        {"{", "malformed JSON"},
        {R"({"number":1,})", "malformed JSON"},
        {R"({"number":1} trailing)", "malformed JSON"},
        {"[1,2]", "the document: expected an object, found array"},
        {"null", "expected an object, found null"},
        {R"({"number":"5"})", "field 'number': expected an integer, found string"},
        {R"({"number":1.5})", "field 'number': expected an integer, found number"},
        {R"({"number":2147483648})", "field 'number': 2147483648 is out of range"},
        {R"({"small":-1})", "field 'small': -1 is out of range"},
        {R"({"speed":1e300})", "is out of range for its floating-point type"},
        {R"({"speed":"fast"})", "field 'speed': expected a number, found string"},
        {R"({"flag":1})", "field 'flag': expected true or false, found number"},
        {R"({"name":5})", "field 'name': expected a string, found number"},
        {R"({"name":null})", "field 'name': expected a string, found null"},
        {R"({"levels":3})", "field 'levels': expected a list, found number"},
        {R"({"number":1,"levels":[1,2,"3"]})", "field 'levels[2]': expected an integer, found string"},
        {R"({"inner":[]})", "field 'inner': expected an object, found array"},
        {R"({"inner":{"x":true}})", "field 'inner.x': expected an integer, found boolean"},
        {R"({"inner":{"weights":[1,null]}})", "field 'inner.weights[1]': expected a number, found null"},
        {R"({"number":1,"tags":[{},{"count":"2"}]})", "field 'tags[1].count': expected an integer, found string"},
    };
    const JsonRecord<Record> mapping = RecordMapping();
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.json);
        // Some texts fill "number" before reaching the bad field: a failed read must still change nothing.
        const Record before = With([](Record& r) { r.number = 99, r.levels = {9}; });
        // 99 and {9} differ from the defaults as well as from the values in the texts, so a reset
        // to defaults would be caught like a partial fill.
        Record record = before;
        std::string error;
        EXPECT_FALSE(mapping.fromJson(c.json, record, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(record, before);
    }
}

TEST(JsonMappingTest, MalformedTextSaysWhere) {
    Record record;
    std::string error;
    ASSERT_FALSE(RecordMapping().fromJson("{\"number\":\n  tru}", record, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
}

// Nested("[", 2, "1", "]") gives [[1]]. An empty close leaves the brackets open.
std::string Nested(const std::string& open, int depth, const std::string& inner, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// A stored file nested 50,000 deep used to overflow the stack of the parser or of whoever printed the value.
TEST(JsonMappingTest, TextNestedDeeperThanTheLimitIsRefusedBeforeParsing) {
    struct Case {
        std::string text;
        bool parses;
    } cases[] = {
        {Nested("[", kMaxJsonDepth, "1", "]"), true},
        {Nested(R"({"a":)", kMaxJsonDepth - 1, "[]", "}"), true},
        {Nested("[", kMaxJsonDepth + 1, "", "]"), false},
        {Nested("[", 50000, "", "]"), false},
        {Nested(R"({"a":)", 50000, "1", "}"), false},
        {Nested("[", 50000, "", ""), false},  // unclosed as well
        // Brackets inside strings (escaped quotes included) are text, not nesting.
        {"[\"" + Nested("[", 50000, "\\\"", "") + "\"]", true},
    };
    for (const Case& c : cases) {
        // Shortened, as some of the texts run to hundreds of thousands of characters.
        SCOPED_TRACE(c.text.substr(0, 40));
        nlohmann::json value;
        std::string error;
        EXPECT_EQ(parseJson(c.text, value, &error), c.parses) << error;
        if (!c.parses) {
            // The unclosed text must give this message too, not one about malformed JSON, because
            // the depth is checked before the parser runs.
            EXPECT_NE(error.find("nested deeper than 128 levels"), std::string::npos) << error;
            EXPECT_TRUE(value.is_null());
        }
    }
}

TEST(JsonMappingTest, ToJsonWritesRegisteredFieldsInOrderAndReadsBack) {
    Record record;
    record.number = -3;
    record.flag = true;
    record.name = "a\"b";
    record.levels = {5, 6};
    record.inner.x = 2;
    record.tags = {{"t", 1}};
    const JsonRecord<Record> mapping = RecordMapping();
    const std::string text = mapping.toJson(record);
    // Fields left at their defaults are written as well. The speed comes out as 4.2, though the
    // float widened to a double would print as 4.199999809265137.
    EXPECT_EQ(text,
              R"({"number":-3,"big":0,"small":0,"speed":4.2,"ratio":0.5,"flag":true,"name":"a\"b",)"
              R"("levels":[5,6],"words":[],"inner":{"x":2,"weights":[]},"tags":[{"label":"t","count":1}]})");
    Record back;
    back.levels.clear();
    // The error argument may be left out.
    ASSERT_TRUE(mapping.fromJson(text, back));
    EXPECT_EQ(back, record);
}

// The remote tuning records and their built-in default texts.
struct LevelOptions {
    std::vector<int> uniqueLevels;
    std::vector<int> recurringLevels;
};

struct AiOptions {
    std::vector<int> AI_Atk_lvl;
    std::vector<int> AI_Def_lvl;
    std::vector<int> AI_Count;
};

TEST(JsonMappingTest, RemoteTuningTextsMapOntoTheirRecords) {
    const auto levelMapping = JsonRecord<LevelOptions>()
                                  .field("uniqueLevels", &LevelOptions::uniqueLevels)
                                  .field("recurringLevels", &LevelOptions::recurringLevels);
    LevelOptions levels;
    std::string error;
    ASSERT_TRUE(levelMapping.fromJson(
        R"({"uniqueLevels":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17],"recurringLevels":[5,6,7,8,9,10,11,12,13,14,15,16,17]})",
        levels, &error))
        << error;
    // The first list runs from 1 to 17 and the second from 5 to 17, hence 17 and 13 entries.
    ASSERT_EQ(levels.uniqueLevels.size(), 17u);
    EXPECT_EQ(levels.uniqueLevels.back(), 17);
    ASSERT_EQ(levels.recurringLevels.size(), 13u);
    EXPECT_EQ(levels.recurringLevels.front(), 5);

    const auto aiMapping = JsonRecord<AiOptions>()
                               .field("AI_Atk_lvl", &AiOptions::AI_Atk_lvl)
                               .field("AI_Def_lvl", &AiOptions::AI_Def_lvl)
                               .field("AI_Count", &AiOptions::AI_Count);
    AiOptions ai;
    ASSERT_TRUE(aiMapping.fromJson(
        R"({"AI_Atk_lvl":[1,1,1,1,1,2,3,3,3,4,4,4,3,4,5,3,3],"AI_Def_lvl":[1,1,1,1,2,2,3,3,3,3,2,4,2,4,4,3,2],"AI_Count":[8,15,15,16,17,13,21,23,21,22,16,13,14,23,17,19,15]})",
        ai, &error))
        << error;
    EXPECT_EQ(ai.AI_Atk_lvl, (std::vector<int>{1, 1, 1, 1, 1, 2, 3, 3, 3, 4, 4, 4, 3, 4, 5, 3, 3}));
    EXPECT_EQ(ai.AI_Def_lvl[4], 2);
    // Index 16 is the last of 17 entries, so the list was read to its end.
    EXPECT_EQ(ai.AI_Count[16], 15);

    // A remote text with one array missing keeps the other array as it was.
    ASSERT_TRUE(levelMapping.fromJson(R"({"uniqueLevels":[3,1]})", levels, &error)) << error;
    // A list that is present replaces the old one and is not added to it: 17 entries become 2.
    EXPECT_EQ(levels.uniqueLevels, (std::vector<int>{3, 1}));
    EXPECT_EQ(levels.recurringLevels.size(), 13u);
}

}  // namespace
}  // namespace eng
