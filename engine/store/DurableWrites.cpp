/*
 * Holds one process-wide callback and hands it the path of each reported file; notifying with none
 * set does nothing.
 */
#include "engine/store/DurableWrites.h"

namespace eng {
namespace {
std::function<void(const std::string&)>& listener() {
    static std::function<void(const std::string&)> l;
    return l;
}
}  // namespace

void setDurableWriteListener(std::function<void(const std::string& path)> l) { listener() = std::move(l); }

void notifyDurableWrite(const std::string& path) {
    if (listener()) listener()(path);
}

}  // namespace eng
