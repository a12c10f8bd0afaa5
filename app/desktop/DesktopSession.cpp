#include "app/desktop/DesktopSession.h"

#include "game/publisher/HouseAdPresenter.h"

bool openDesktopSession(const DesktopOptions& options, int width, int height, bool persistent,
                        DesktopSession& session, std::string& error) {
    HostSetup host;
    host.platform = "desktop";
    host.screenWidth = width;
    host.screenHeight = height;
    host.keepsProgress = persistent;
    // The window draws advertisements with the game's own screen UI.
    host.adPresenter = [] { return std::make_unique<HouseAdPresenter>(); };
    if (!session.game.open(options.game, host, error)) return false;
    // A window's run is kept for the player to send back, from the stores as they are now.
    if (persistent) session.game.startRecording();
    // Set up from the install's publisher settings, before the first scene starts the services.
    if (persistent) session.network = std::make_unique<DesktopNetwork>(session.game.world());
    return session.game.loadFirstScene(error);
}
