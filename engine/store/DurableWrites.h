#pragma once
#include <functional>
#include <string>

// Where the operating system's fsync is not the end of a write (the web page keeps its data folder in
// memory and copies it to the browser's database), the host listens here to finish what a store synced.
namespace eng {

// `path` is the file a store has just made durable as far as the program can.
void setDurableWriteListener(std::function<void(const std::string& path)> listener);

void notifyDurableWrite(const std::string& path);

}  // namespace eng
