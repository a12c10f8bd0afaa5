#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eng {

// CRC-32 (IEEE 802.3, the zlib/PNG polynomial) of a byte run; the stores use it to detect damaged files.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace eng
