/*
 * Checks that a trace record holding broken UTF-8 still becomes one line of valid JSON.
 */
#include "engine/core/Log.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(TraceLine, BytesThatAreNotUtf8ComeOutReplaced) {
    // 0xff never occurs in UTF-8, and 0xc3 needs a continuation byte that "(" is not, so two bytes
    // are replaced and the bracket stays.
    const nlohmann::json record = {{"kind", "log"}, {"msg", std::string("scene 'a\xff\xc3(b' ok \xe4\xb8\xad")}};
    std::string line;
    ASSERT_NO_THROW(line = eng::traceLine(record));
    EXPECT_EQ(line, "{\"kind\":\"log\",\"msg\":\"scene 'a\xef\xbf\xbd\xef\xbf\xbd(b' ok \xe4\xb8\xad\"}")
        << "each bad byte is U+FFFD; good text, Chinese included, stays as it was";
    EXPECT_EQ(nlohmann::json::parse(line)["kind"], "log") << "and the line is valid JSON";
}

}  // namespace
