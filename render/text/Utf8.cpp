/*
 * Decodes UTF-8 in one pass: the lead byte gives the sequence length, the following bytes add six
 * bits each, and the result is checked before it is stored.
 */
#include "render/text/Utf8.h"

namespace render {

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    constexpr uint32_t kReplacement = 0xFFFD;
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= n || (s[i + static_cast<size_t>(k)] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // For the bytes E4 BD A0, cp goes from 0x4 to 0x13D to 0x4F60.
            cp = (cp << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            // Skips only the lead byte, so a good character after a broken sequence survives: E4
            // 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // A complete but invalid sequence becomes a single U+FFFD: C0 80 decodes to 0, below the
        // minimum 0x80 for two bytes.
        if (cp < kMinimum[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace render
