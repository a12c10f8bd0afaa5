#include "game/publisher/DeviceInfo.h"

#include <cstdint>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/store/FileStore.h"

namespace {

constexpr uint64_t kInstallSalt = 0x696e7374616c6cULL;  // separate streams for the two ids
constexpr uint64_t kSessionSalt = 0x73657373696f6eULL;

// Source of the ids' bits: the seed in the simulator, the operating system elsewhere.
class IdBits {
public:
    IdBits(const eng::World& world, uint64_t salt)
        : simulated_(world.config().platform == "sim"), derived_(world.config().seed ^ salt) {}
    uint32_t next() { return simulated_ ? derived_.nextU32() : static_cast<uint32_t>(device_()); }

private:
    bool simulated_;
    eng::Random derived_;
    std::random_device device_;
};

std::string hexDigits(IdBits& bits, int count) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    uint32_t pool = 0;
    for (int i = 0; i < count; ++i) {
        if (i % 8 == 0) pool = bits.next();
        out += digits[pool & 0xF];
        pool >>= 4;
    }
    return out;
}

// 8-4-4-4-12 hex digits, drawn from the last group to the first in statements of their own: the
// operands of one + expression may be evaluated in any order, and every compiler must make the same
// id from a seed (this order is the one the ids stored and traced so far were made in).
std::string makeInstallId(IdBits& bits) {
    const std::string fifth = hexDigits(bits, 12);
    const std::string fourth = hexDigits(bits, 4);
    const std::string third = hexDigits(bits, 4);
    const std::string second = hexDigits(bits, 4);
    const std::string first = hexDigits(bits, 8);
    return first + "-" + second + "-" + third + "-" + fourth + "-" + fifth;
}

bool looksLikeInstallId(const std::string& id) {
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = id[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

DeviceInfo DeviceInfo::forWorld(eng::World& world) {
    DeviceInfo info;
    info.platform = world.config().platform;
    info.appVersion = kAppVersion;

    eng::FileStore files(world.config().dataDir);
    if (auto stored = files.read(kInstallIdDocument); stored && looksLikeInstallId(*stored)) {
        info.installId = *stored;
    } else {
        if (stored) eng::log("publisher: the stored install id is malformed; making a new one");
        IdBits bits(world, kInstallSalt);
        info.installId = makeInstallId(bits);
        files.write(kInstallIdDocument, info.installId);  // a failed write is logged; the id serves this run
    }
    IdBits bits(world, kSessionSalt);
    info.sessionId = hexDigits(bits, 16);
    return info;
}

void DeviceInfo::addTo(nlohmann::json& record) const {
    record["platform"] = platform;
    record["appVersion"] = appVersion;
    record["installId"] = installId;
    record["sessionId"] = sessionId;
}
