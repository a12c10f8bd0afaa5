#include "tests/fuzz/FuzzEntries.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/InputScript.h"
#include "engine/scene/SceneLoader.h"
#include "engine/store/FileStore.h"
#include "engine/store/JsonMapping.h"
#include "engine/store/PrefStore.h"
#include "engine/store/SaveStore.h"
#include "game/publisher/PublisherSettings.h"
#include "game/publisher/RecordQueue.h"
#include "game/publisher/RemoteConfig.h"
#include "game/publisher/RemoteValueParse.h"

namespace fuzz {
namespace {

// One scratch data folder per process, removed at exit (by the owner of the path, so never after the path is gone).
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-data-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string& scratchDir() {
    static const ScratchDir dir;
    return dir.path();
}

// Plain write: the readers under test never see a half-written file, so durability does not matter here.
void putFile(const std::string& name, const std::string& bytes) {
    std::FILE* file = std::fopen((scratchDir() + "/" + name).c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The bytes as a stored copy (header and all), then as the payload of an intact copy read by every store.
void storeDecoder(const std::string& bytes) {
    putFile("doc", bytes);
    eng::FileStore(scratchDir()).read("doc");
    putFile("doc", eng::FileStore::encode(bytes));
    eng::PrefStore prefs(scratchDir(), "doc");
    prefs.getInt("level");
    putFile(eng::SaveStore::documentName("progress"), eng::FileStore::encode(bytes));
    std::map<std::string, int> members{{"money", 0}};
    eng::SaveStore(scratchDir()).load("progress", members);
    RecordQueue queue(scratchDir(), "doc", 1000);
    queue.front(8);
}

void remoteConfig(const std::string& bytes) {
    std::string error;
    const auto values = RemoteConfig::parseValues(bytes, error);
    if (!values) return;
    for (const auto& [key, text] : *values) {
        remote_value::parseInt(text);
        remote_value::parseFloat(text);
        remote_value::parseBool(text);
        nlohmann::json nested;
        eng::parseJson(text, nested);
    }
}

void publisherSettings(const std::string& bytes) { PublisherSettings::fromText(bytes); }

eng::WorldConfig scratchWorld() {
    eng::WorldConfig config;
    config.contentDir = FUZZ_CONTENT_DIR;
    config.dataDir = scratchDir();
    return config;
}

// A parsed script is fed to a world event by event, as the simulator's frames would.
void inputScript(const std::string& bytes) {
    eng::InputScript script;
    std::string error;
    if (!script.parse(bytes, error)) return;
    static eng::World world(scratchWorld());
    for (const eng::InputScript::Event& event : script.events()) script.feed(world, event.t);
}

// The bytes as a scene (an object with "entities") or else as a template, loaded into a fresh world that then
// plays two frames, so that Awake, Start and the first Update see whatever the file set.
void sceneLoader(const std::string& bytes) {
    nlohmann::json doc;
    if (!eng::parseJson(bytes, doc)) return;
    eng::World world(scratchWorld());
    if (doc.is_object() && doc.contains("entities")) {
        eng::SceneLoader::loadScene(world, "Scenes/Fuzz", doc);
    } else {
        std::vector<std::string> errors;
        eng::SceneLoader::build(world, "fuzz.json", doc.is_object() && doc.contains("entity") ? doc["entity"] : doc,
                                nullptr, errors);
    }
    world.step(1.0f / 60.0f);
    world.step(1.0f / 60.0f);
}

}  // namespace

const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"store_decoder", storeDecoder},
        {"remote_config", remoteConfig},
        {"publisher_settings", publisherSettings},
        {"input_script", inputScript},
        {"scene_loader", sceneLoader},
    };
    return all;
}

const Target* findTarget(const std::string& name) {
    for (const Target& target : targets()) {
        if (name == target.name) return &target;
    }
    return nullptr;
}

void silenceLogs() {
    static eng::TraceSink quiet{[](const std::string&, const nlohmann::json&) {}};
    eng::setTraceSink(&quiet);
}

}  // namespace fuzz
