/*
 * Compares decodeUtf8's output with the expected code points for a table of valid and broken byte
 * strings.
 */
#include <gtest/gtest.h>

#include "render/text/Utf8.h"

namespace {

TEST(Utf8, DecodesTextAndReplacesBrokenBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint32_t> expected;
    };
    // The cut-off E5 85 must give one U+FFFD per byte, but C0 AF and ED A0 80 just one per
    // sequence. "a\x80" "b" is split because \x would also take the b as a hex digit.
    const Case cases[] = {
        {"ascii", "+12", {'+', '1', '2'}},
        {"chinese", "\xE5\x85\xB3\xE5\x8D\xA1 1", {0x5173, 0x5361, ' ', '1'}},  // "关卡 1"
        {"two and four bytes", "\xC3\xA9\xF0\x9F\x98\x80", {0xE9, 0x1F600}},
        {"lone continuation byte", "a\x80" "b", {'a', 0xFFFD, 'b'}},
        {"cut off at the end", "a\xE5\x85", {'a', 0xFFFD, 0xFFFD}},
        {"overlong slash", "\xC0\xAF", {0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(render::decodeUtf8(c.text), c.expected) << c.name;
}

}  // namespace
