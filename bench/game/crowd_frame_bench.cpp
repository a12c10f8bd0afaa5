// Cost of one simulated frame of a playing crowd of N stackmen (the packaged stackman template):
// the roster's clean-up and count, the leader's drive with a finger dragging, the follow chain,
// each member's update and animation, the camera rig, and the physics step's trigger volumes as the
// file runs through rings, speed sections and a fly section laid along the track.
// crowd_frame_N: N = 10, 100, 1,000, 5,000 and 10,000 members; microseconds per frame at 60 frames a second
// (the median of five repetitions, each on a world of its own).
// crowd_follow_chain_N: the follow chain's trailing pass alone over the same crowds (its share of a frame).
// crowd_add_200: a crowd of 100 given 200 members at once (as a count gate does): milliseconds for the
// frame that adds them and the next one together (the median of five repetitions of 30 adds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "game/colour/FailEventManager.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/RemoteManager.h"
#include "game/flow/SaveManager.h"
#include "game/meta/RemindManager.h"
#include "game/movement/CameraFollow.h"
#include "game/movement/PlayerMovement.h"
#include "game/movement/SnakeMovement.h"
#include "game/track/KillManager.h"

namespace {

using nlohmann::json;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMemberSpacing = 0.2f;
constexpr int kRings = 120;          // soft-pulse rings every 2 units
constexpr float kRingSpacing = 2.0f;
constexpr int kWarmUpFrames = 30;

std::string contentDir() {
    if (const char* dir = std::getenv("GAME_CONTENT_DIR"); dir && *dir) return dir;
    return std::string(GAME_SOURCE_DIR) + "/content";
}

json box(const char* name, const char* tag, float z, json extra = json::array()) {
    json components = std::move(extra);
    components.push_back({{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2.6, 1.5, 0.3}}});
    return {{"name", name}, {"tag", tag}, {"position", {0, 0.75, z}}, {"components", components}};
}

json crowdScene(int members) {
    json entities = json::array();
    json list = json::array();
    for (int i = 0; i < members; ++i) {
        const std::string id = "m" + std::to_string(i);
        list.push_back(id);
        entities.push_back({{"template", "Templates/Stackman"}, {"id", id}, {"position", {0, 0, -kMemberSpacing * i}}});
    }
    json managers = json::parse(R"({"id": "managers", "name": "Managers", "components": [
        {"type": "GameManager"}, {"type": "KillManager"}, {"type": "FailEventManager"}, {"type": "SnakeMovement"},
        {"type": "PlayerMovement", "snakeMovement": "managers"}]})");
    managers["components"].push_back(
        {{"type", "StackingManager"}, {"myStackList", list}, {"stackmanPrefab", "Templates/Stackman"}, {"countText", "badge"}});
    entities.push_back(managers);
    entities.push_back(json::parse(R"({"template": "Templates/CameraRig", "components": [
        {"type": "CameraFollow", "enabled": true, "counterSprite": "badge"}]})"));
    entities.push_back(json::parse(R"({"id": "badge", "template": "Templates/CountBadge"})"));
    entities.push_back(json::parse(R"({"name": "Menu", "children": [{"name": "MenuCanvas", "children": [
        {"name": "WinUI", "active": false}, {"name": "LoseUI", "active": false}]}]})"));
    for (int i = 0; i < kRings; ++i) entities.push_back(box("Ring", "ColorRing", 1.0f + kRingSpacing * i));
    entities.push_back(box("Slow", "Untagged", 10.0f, json::array({{{"type", "SpeedChanger"}, {"slowMode", true}}})));
    entities.push_back(box("Standard", "Untagged", 20.0f, json::array({{{"type", "SpeedChanger"}}})));
    entities.push_back(box("FlyStart", "flyArea", 30.0f));
    entities.push_back(box("FlyEnd", "endFly", 60.0f));
    return {{"entities", entities}};
}

// A scratch data folder for one benchmark world, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "crowd-frame-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A finger swinging left and right, so the leader steers every frame.
void dragFinger(eng::World& world, int frame) {
    eng::Touch touch;
    touch.phase = eng::TouchPhase::Moved;
    touch.position = {360.0f, 500.0f};
    touch.deltaPosition = {(frame / 40) % 2 ? -6.0f : 6.0f, 0.0f};
    world.input().setTouches({touch});
}

// A world on a scratch folder with the crowd scene of `members` loaded and its first frame stepped.
std::unique_ptr<eng::World> crowdWorld(const ScratchDir& data, int members) {
    eng::WorldConfig config;
    config.contentDir = contentDir();
    config.dataDir = data.path();
    auto world = std::make_unique<eng::World>(config);
    world->setTraceOutput([](const json&) {});
    eng::SceneLoader::loadScene(*world, "crowd-frame-bench", crowdScene(members));
    world->step(kFrame);
    return world;
}

void CrowdFrame(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    ScratchDir data;
    auto world = crowdWorld(data, members);
    if (!GameManager::instance || !StackingManager::instance ||
        StackingManager::instance->myStackList.size() != static_cast<size_t>(members)) {
        state.SkipWithError("the crowd scene did not load");
        return;
    }
    GameManager::instance->isPlaying = true;
    int frame = 0;
    for (; frame < kWarmUpFrames; ++frame) {
        dragFinger(*world, frame);
        world->step(kFrame);
    }
    for (auto _ : state) {
        dragFinger(*world, frame++);
        world->step(kFrame);
    }
    state.counters["members"] = static_cast<double>(StackingManager::instance->myStackList.size());
    world.reset();
}

// Ten played frames into a level, 200 members join a crowd of 100; the two frames are timed on
// their own (the world's set-up and teardown, and its scratch folder's removal, are not).
void CrowdAdd200(benchmark::State& state) {
    constexpr int kStart = 100;
    constexpr int kAdded = 200;
    for (auto _ : state) {
        ScratchDir data;
        auto world = crowdWorld(data, kStart);
        if (!GameManager::instance || !StackingManager::instance) {
            state.SkipWithError("the crowd scene did not load");
            return;
        }
        GameManager::instance->isPlaying = true;
        int frame = 0;
        for (; frame < 10; ++frame) {
            dragFinger(*world, frame);
            world->step(kFrame);
        }
        const auto start = std::chrono::steady_clock::now();
        StackingManager::instance->CreateStacks(kAdded);
        for (int i = 0; i < 2; ++i) {
            dragFinger(*world, frame++);
            world->step(kFrame);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const size_t now = StackingManager::instance->myStackList.size();
        world.reset();
        if (now != static_cast<size_t>(kStart + kAdded)) {
            state.SkipWithError(("the members were not added: " + std::to_string(now)).c_str());
            break;
        }
    }
}

// The trailing pass on its own: the leader runs on and the chain pulls every member after it.
void CrowdFollowChain(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    ScratchDir data;
    auto world = crowdWorld(data, members);
    SnakeMovement* chain = SnakeMovement::instance.get();
    eng::Entity* leader = StackingManager::instance ? StackingManager::instance->leader() : nullptr;
    if (!GameManager::instance || !chain || !leader) {
        state.SkipWithError("the crowd scene did not load");
        return;
    }
    GameManager::instance->isPlaying = true;
    int frame = 0;
    for (auto _ : state) {
        leader->transform().translate({(frame++ / 40) % 2 ? -0.02f : 0.02f, 0.0f, 0.07f}, eng::Space::World);
        chain->LateUpdate();
    }
    world.reset();
}

BENCHMARK(CrowdFollowChain)->Name("crowd_follow_chain")->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Repeated: the figures that are compared with each other and with goals should not hang on one burst
// of another program's work.
BENCHMARK(CrowdFrame)
    ->Name("crowd_frame")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(CrowdAdd200)->Name("crowd_add_200")->Iterations(30)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
