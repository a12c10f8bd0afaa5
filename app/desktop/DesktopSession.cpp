#include "app/desktop/DesktopSession.h"

#include <cstdlib>
#include <string>

#include "game/publisher/HouseAdPresenter.h"

namespace {

// The locale of the messages, as POSIX chooses it: LC_ALL, then LC_MESSAGES, then LANG.
std::string systemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "";
}

}  // namespace

bool openDesktopSession(const DesktopOptions& options, int width, int height, bool persistent,
                        DesktopSession& session, std::string& error) {
    HostSetup host;
    host.platform = "desktop";
    host.screenWidth = width;
    host.screenHeight = height;
    host.keepsProgress = persistent;
    // The player's own window speaks the system's language; a screenshot run stays reproducible.
    if (persistent) host.systemLanguage = systemLocale();
    // The window draws advertisements with the game's own screen UI.
    host.adPresenter = [] { return std::make_unique<HouseAdPresenter>(); };
    if (!session.game.open(options.game, host, error)) return false;
    // A window's run is kept for the player to send back, from the stores as they are now.
    if (persistent) session.game.startRecording();
    // Set up from the install's publisher settings, before the first scene starts the services.
    if (persistent) session.network = std::make_unique<DesktopNetwork>(session.game.world());
    return session.game.loadFirstScene(error);
}
