#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/publisher/AdPresenter.h"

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
};
