#include "app/desktop/DesktopSession.h"

#include "game/publisher/HouseAdPresenter.h"

bool openDesktopSession(const DesktopOptions& options, int width, int height, bool persistent, GameSession& session,
                        std::string& error) {
    HostSetup host;
    host.platform = "desktop";
    host.screenWidth = width;
    host.screenHeight = height;
    host.keepsProgress = persistent;
    // The window draws advertisements with the game's own screen UI.
    host.adPresenter = [] { return std::make_unique<HouseAdPresenter>(); };
    return session.open(options.game, host, error) && session.loadFirstScene(error);
}
