#pragma once
// A local HTTPS server for the delivery tests (https_endpoint.py next to this file) with a self-signed
// certificate made for it, on 127.0.0.1 at a free port; stopped with the object, or by itself in time.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/publisher/PublisherTestSupport.h"

extern char** environ;

namespace https_test {

class LocalHttpsEndpoint {
public:
    static constexpr double kLifetimeSeconds = 120.0;

    LocalHttpsEndpoint() {
        ::setenv("no_proxy", "127.0.0.1", 1);  // a proxy of the machine must not stand between
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                                 " -addext subjectAltName=IP:127.0.0.1 -keyout '" + keyPath() + "' -out '" +
                                 caPath() + "' 2>/dev/null";
        if (std::system(make.c_str()) != 0) {
            ADD_FAILURE() << "openssl could not make the test certificate";
            return;
        }
        std::vector<std::string> args = {"python3", HTTPS_ENDPOINT_SCRIPT, "--cert", caPath(), "--key", keyPath(),
                                         "--dir", dir_.path(), "--lifetime", std::to_string(kLifetimeSeconds)};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = 0;
            ADD_FAILURE() << "python3 could not be started";
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (port_ == 0 && std::chrono::steady_clock::now() < until) {
            std::ifstream(dir_.path() + "/port") >> port_;
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (port_ == 0) ADD_FAILURE() << "the local HTTPS endpoint did not start";
    }
    ~LocalHttpsEndpoint() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LocalHttpsEndpoint(const LocalHttpsEndpoint&) = delete;
    LocalHttpsEndpoint& operator=(const LocalHttpsEndpoint&) = delete;

    // The PEM of the server's certificate, which is its own authority.
    std::string caPath() const { return dir_.path() + "/cert.pem"; }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    // What /config answers from now on.
    void serveConfig(const std::string& json) const { dir_.write("config.json", json); }

    // Every request kept so far, in arrival order: {"path", "body"}.
    std::vector<nlohmann::json> received() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir_.path() + "/received.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line, nullptr, false));
        return out;
    }
    // The records of every batch posted to `path`, in arrival order.
    std::vector<nlohmann::json> recordsAt(const std::string& path) const {
        std::vector<nlohmann::json> out;
        for (const auto& request : received()) {
            if (request.value("path", "") != path) continue;
            for (const auto& record : request["body"]["records"]) out.push_back(record);
        }
        return out;
    }

private:
    std::string keyPath() const { return dir_.path() + "/key.pem"; }

    publisher_test::TempDir dir_;
    pid_t pid_ = 0;
    int port_ = 0;
};

// A port of 127.0.0.1 with nothing listening on it (free a moment ago).
inline int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

}  // namespace https_test
