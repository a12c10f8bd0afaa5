/*
 * Turns a JSON list of timed events into input for the world, frame by frame. load reads a file
 * and passes its text to parse, which keeps the usable events in time order and stores a warning
 * for each one it drops. feed then delivers whatever has come due, with next_ marking the first
 * event not yet delivered, so an event is delivered once even if a later call passes an earlier
 * time.
 */
#include "engine/host/InputScript.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/FileRead.h"
#include "engine/store/JsonMapping.h"

namespace eng {
namespace {

// The type is tested first because get<double> throws on a value that is not a number.
bool isScreenNumber(const nlohmann::json& j) {
    return j.is_number() && std::isfinite(j.get<double>()) && std::fabs(j.get<double>()) <= kMaxFieldMagnitude;
}

}  // namespace

bool InputScript::load(const std::string& file, std::string& error) {
    const FileRead read = FileRead::of(file);
    if (!read.ok()) {
        error = "input file " + read.describe(file);
        return false;
    }
    if (!parse(read.text, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

// Text that is not a JSON list fails before anything is cleared, so an earlier script stays
// loaded. A bad entry inside the list does not fail the parse; it only adds a warning.
bool InputScript::parse(const std::string& text, std::string& error) {
    nlohmann::json doc;
    if (!parseJson(text, doc, &error)) return false;
    if (!doc.is_array()) {
        error = "expected a list of events";
        return false;
    }
    events_.clear();
    warnings_.clear();
    next_ = 0;
    for (size_t i = 0; i < doc.size(); ++i) {
        const auto& j = doc[i];
        // The number in the warning is the entry's place in the list as written, before sorting by
        // time.
        auto warn = [&](const std::string& why) {
            warnings_.push_back("input event " + std::to_string(i) + " skipped: " + why);
        };
        if (!j.is_object() || !j.contains("t") || !j["t"].is_number()) {
            warn("needs a number \"t\"");
            continue;
        }
        Event e;
        e.t = j["t"].get<double>();
        if (!std::isfinite(e.t) || e.t < 0.0) {
            warn("\"t\" must be a finite time >= 0");
            continue;
        }
        if (j.contains("finger") && j["finger"].is_number_integer()) e.finger = j["finger"].get<int>();
        if (j.contains("x") || j.contains("y")) {
            if (!j.contains("x") || !j.contains("y") || !isScreenNumber(j["x"]) || !isScreenNumber(j["y"])) {
                warn("\"x\" and \"y\" must both be finite numbers within a million pixels");
                continue;
            }
            e.hasPosition = true;
            e.position = {static_cast<float>(j["x"].get<double>()), static_cast<float>(j["y"].get<double>())};
        }
        static const char* kinds[] = {"touch", "click", "key", "ad"};
        // An entry with several kinds takes the last one in this order: with both "touch" and
        // "key" it becomes a key event.
        for (const char* k : kinds) {
            if (j.contains(k) && j[k].is_string()) {
                e.kind = k;
                e.action = j[k].get<std::string>();
            }
        }
        if (e.kind.empty()) {
            warn("no \"touch\", \"click\", \"key\" or \"ad\"");
            continue;
        }
        if (e.kind == "touch" && e.action != "began" && e.action != "moved" && e.action != "ended") {
            warn("touch must be began, moved or ended");
            continue;
        }
        // Only "ended" may leave out x and y, because feed then falls back on the finger's last
        // position.
        if (e.kind == "touch" && e.action != "ended" && !e.hasPosition) {
            warn("a touch that begins or moves needs x and y");
            continue;
        }
        if (e.kind == "key" && e.action != "space") {
            warn("the only key is space");
            continue;
        }
        events_.push_back(e);
    }
    // The sort must be stable: a "began" and an "ended" both at 0.5 have to stay in the order they
    // were written.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
    return true;
}

// A finger that has had no position yet reads as (0, 0).
glm::vec2 InputScript::lastPosition(int finger) const {
    for (const auto& [f, p] : lastPositions_)
        if (f == finger) return p;
    return glm::vec2(0.0f);
}

void InputScript::rememberPosition(int finger, glm::vec2 p) {
    for (auto& [f, q] : lastPositions_) {
        if (f == finger) {
            q = p;
            return;
        }
    }
    lastPositions_.push_back({finger, p});
}

void InputScript::feed(World& world, double time) {
    // Parse warnings are logged by the first feed and then dropped, so they appear once.
    for (const auto& w : warnings_) log(w);
    warnings_.clear();
    bool space = false;
    // The small margin absorbs rounding in summed frame times: ten steps of 0.1 add up to
    // 0.9999999999999999, and an event at 1.0 must still be due then.
    while (next_ < events_.size() && events_[next_].t <= time + 1e-6) {
        const Event& e = events_[next_++];
        if (e.kind == "touch") {
            glm::vec2 p = e.hasPosition ? e.position : lastPosition(e.finger);
            rememberPosition(e.finger, p);
            if (e.action == "began") tracker_.press(e.finger, p);
            else if (e.action == "moved") tracker_.move(e.finger, p);
            else tracker_.release(e.finger, p);
        } else if (e.kind == "key") {
            space = true;
        } else if (e.kind == "click") {
            if (onClick) onClick(e.action);
            else log("click on '" + e.action + "' ignored: no screen UI");
        } else if (e.kind == "ad") {
            if (onAd) onAd(e.action);
            else log("advertisement result '" + e.action + "' ignored: no advertisement layer");
        }
    }
    // Set on every call, even when no event was due, so a key press lasts one frame and the
    // touches come from the tracker's current state.
    world.input().setTouches(tracker_.frame());
    world.input().setSpace(space);
}

}  // namespace eng
