#pragma once
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>


// A throwaway content folder for one test: files are written by asset path.
class TestContent {
public:
    TestContent() {
        char pattern[] = "/tmp/content-test-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    ~TestContent() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    const std::string& dir() const { return dir_; }
    // Writes content/<path>.json, creating folders.
    void write(const std::string& path, const std::string& text) const {
        std::string file = dir_ + "/" + path + ".json";
        for (size_t i = dir_.size() + 1; i < file.size(); ++i) {
            if (file[i] == '/') ::mkdir(file.substr(0, i).c_str(), 0755);
        }
        std::ofstream(file) << text;
    }

private:
    std::string dir_;
};
