#pragma once
#include <string>

// Where a native host finds the game's content and keeps the player's data.
namespace HostFolders {

bool isDir(const std::string& path);
bool isFile(const std::string& path);

// The content folder: `given`, else $GAME_CONTENT_DIR, else ./content, else the source tree's.
std::string contentDir(const std::string& given);

// The player's own data folder, where desktop programs keep their data.
std::string playerDataDir();

// A new empty folder in the system's temp folder ($TMPDIR, else /tmp) named after the host
// ("game-sim-XXXXXX"), which the program made for itself: it goes, with everything in it, with this.
class FreshFolder {
public:
    FreshFolder() = default;
    ~FreshFolder();
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    // Makes the folder (removing one made before); false with a reason when none can be made.
    bool make(const std::string& host, std::string& error);
    const std::string& path() const { return path_; }  // empty until made

private:
    void remove();
    std::string path_;
};

// Creates `path` and its missing parents.
void makeDirs(const std::string& path);

}  // namespace HostFolders
