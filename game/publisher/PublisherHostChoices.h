#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/publisher/AdPresenter.h"

class HttpTransport;

// Whether advertisements ever load (the simulator's --ads ready|never).
enum class AdAvailability { Ready, Never };

// What a host (the simulator, the desktop window, the web page) chose for one world's publisher
// services before its first scene loads. Every new world starts from these defaults.
struct PublisherHostChoices {
    // How advertisements reach the screen; null: the simulator's presenter.
    std::function<std::unique_ptr<AdPresenter>()> adPresenter;
    AdAvailability adAvailability = AdAvailability::Ready;
    // Remote values to start with instead of the cached copy (the simulator's --remote file, tests).
    std::optional<std::map<std::string, std::string>> remoteValues;
    // How the services reach the network (the desktop's libcurl, the page's fetch); null: nothing is sent
    // and records stay queued.
    std::shared_ptr<HttpTransport> transport;
    // The simulated answers of the outside services: the social network's start fails, the store's
    // review request answers with this error (0: none).
    bool socialInitFails = false;
    int reviewRequestError = 0;
};
