#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace eng {
class World;
}

// The device and app fields every analytics and transaction record carries.
struct DeviceInfo {
    std::string platform;    // "sim", "desktop" or "web"
    std::string appVersion;  // the build's version
    std::string installId;   // made on the first run, kept in the data directory
    std::string sessionId;   // new for every app run

    static constexpr const char* kAppVersion = "1.0.0";
    static constexpr const char* kInstallIdDocument = "install-id";

    // Fields for a run of `world`. In the simulator both ids come from the world's seed (without drawing
    // from the game's random sequence), so identical runs write identical traces.
    static DeviceInfo forWorld(eng::World& world);

    // Adds the four fields to a record.
    void addTo(nlohmann::json& record) const;
};
