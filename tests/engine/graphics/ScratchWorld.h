#pragma once
// A World over a throwaway content folder, with the log lines it wrote. Shared by the
// animation, particle and graphics tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace eng::test {

class ScratchWorld {
public:
    ScratchWorld() = default;
    ScratchWorld(const ScratchWorld&) = delete;
    ScratchWorld& operator=(const ScratchWorld&) = delete;

    // Writes content/<assetPath>.json; do it before the world first reads that asset.
    void write(const std::string& assetPath, const std::string& text) const { content_.write(assetPath, text); }

    // The world, created on first use with the given seed.
    World& world(uint64_t seed = 1) {
        if (!world_) {
            world_ = testsupport::makeWorld(data_.path(), content_.dir(), seed);
            world_->setTraceOutput([this](const nlohmann::json& rec) {
                if (rec.value("kind", std::string()) == "log") logs.push_back(rec.value("msg", std::string()));
            });
        }
        return *world_;
    }

    void steps(int frames, float dt) {
        for (int i = 0; i < frames; ++i) world().step(dt);
    }

    int logsContaining(const std::string& part) const {
        int n = 0;
        for (const auto& line : logs) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::vector<std::string> logs;

private:
    testsupport::TestContent content_;
    testsupport::TempDir data_{"data-test"};
    std::unique_ptr<World> world_;
};

}  // namespace eng::test
