/*
 * Rebuilds a recorded run as simulator options: it reads the record, makes the scratch folder,
 * copies the launch choices, then writes stores, remote values and input as files and points the
 * options at them. A failing step returns at once and leaves the options partly changed, so they
 * must not be used after false.
 */
#include "app/sim/Replay.h"

#include <fstream>

#include "app/common/HostFolders.h"
#include "app/common/RunRecord.h"

namespace {

bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // One check after the write covers a failed open too, since the stream then stays in its
    // failed state.
    if (!out) error = "cannot write " + path;
    return static_cast<bool>(out);
}

}  // namespace

bool prepareReplay(const std::string& recordFile, SimOptions& options, HostFolders::FreshFolder& scratch,
                   std::string& error) {
    RunRecord record;
    if (!RunRecord::read(recordFile, record, error)) return false;
    if (!scratch.make("replay", error)) return false;
    options.level = record.launch.level;
    options.templateFile = record.launch.templateFile;
    options.scene = record.launch.scene;
    options.seed = record.launch.seed;
    options.ads = record.launch.ads;
    // Joined into the WxH form that runSimulation parses: 720 and 1280 give "720x1280".
    options.screen = std::to_string(record.width) + "x" + std::to_string(record.height);
    options.hostPlatform = record.platform;
    if (options.dataDir.empty()) options.dataDir = scratch.path() + "/data";
    HostFolders::makeDirs(options.dataDir);
    for (const auto& [name, bytes] : record.stores)
        if (!writeFile(options.dataDir + "/" + name, bytes, error)) return false;
    // The remote values and the input go beside the stores, never among them.
    if (!record.remote.is_null()) {
        options.remoteFile = scratch.path() + "/remote.json";
        if (!writeFile(options.remoteFile, record.remote.dump(), error)) return false;
    }
    options.inputFile = scratch.path() + "/input.json";
    if (!writeFile(options.inputFile, record.input.dump(), error)) return false;
    // An empty list makes runSimulation fall back to seconds and fps.
    options.frames.clear();
    for (const RunRecord::Frame& f : record.frames) options.frames.push_back({f.dt, f.width, f.height});
    return true;
}
