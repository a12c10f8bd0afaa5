#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// CRC-32 (IEEE 802.3, the zlib/PNG polynomial) of a byte run; the stores use it to detect damaged files.
std::uint32_t crc32(std::string_view bytes);

// A checksum as the stores write it: eight lower-case hex digits.
std::string crcHex(std::uint32_t crc);

// Reads exactly eight lower-case hex digits; anything else is refused.
bool parseCrcHex(std::string_view text, std::uint32_t& crc);

}  // namespace eng
