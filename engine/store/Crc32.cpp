/*
 * Computes CRC-32 checksums one byte at a time from a lookup table, and converts them to and from
 * hex text.
 */
#include "engine/store/Crc32.h"

#include <array>
#include <cstdio>

namespace eng {
namespace {

// Each entry is the effect of one byte value after eight single-bit steps. For 128, seven shifts
// leave 1 and the eighth gives 0xEDB88320.
std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    // Built at the first call and shared by all later ones.
    static const std::array<std::uint32_t, 256> table = MakeTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string crcHex(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(crc));
    return text;
}

// `crc` is written only once all eight digits have passed, so a refused text leaves it untouched.
bool parseCrcHex(std::string_view text, std::uint32_t& crc) {
    if (text.size() != 8) return false;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) return false;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    crc = value;
    return true;
}

}  // namespace eng
