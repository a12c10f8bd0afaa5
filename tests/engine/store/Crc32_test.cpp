/*
 * Pins the CRC-32 function to its standard check value, and the text form of a checksum to exactly
 * eight lower-case hex digits.
 */
#include "engine/store/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace eng {
namespace {

TEST(Crc32Test, KnownCheckValueAndItsTextRoundTrip) {
    const std::uint32_t crc = crc32("123456789");
    EXPECT_EQ(crc, 0xCBF43926u);
    EXPECT_EQ(crcHex(crc), "cbf43926");
    std::uint32_t read = 0;
    ASSERT_TRUE(parseCrcHex(crcHex(crc), read));
    EXPECT_EQ(read, crc);
    EXPECT_EQ(crcHex(0x0000000Au), "0000000a");  // leading zeros kept: the framing counts on eight digits
}

TEST(Crc32Test, OnlyEightLowerCaseHexDigitsAreAChecksum) {
    // Upper case, seven digits, nine digits, a letter past f, a leading blank (which strtoul would
    // skip) and no text at all.
    for (const std::string text : {"CBF43926", "cbf4392", "cbf439260", "cbf4392g", " bf43926", ""}) {
        std::uint32_t read = 7;
        EXPECT_FALSE(parseCrcHex(text, read)) << text;
        EXPECT_EQ(read, 7u) << "a refused text leaves the value alone: " << text;
    }
}

}  // namespace
}  // namespace eng
