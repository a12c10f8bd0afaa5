#include "game/publisher/HttpTransport.h"

#include "game/publisher/NoneTransport.h"

namespace {
std::shared_ptr<HttpTransport>& installedTransport() {
    static std::shared_ptr<HttpTransport> transport = std::make_shared<NoneTransport>();
    return transport;
}
}  // namespace

void HttpTransport::install(std::shared_ptr<HttpTransport> transport) {
    installedTransport() = transport ? std::move(transport) : std::make_shared<NoneTransport>();
}

std::shared_ptr<HttpTransport> HttpTransport::installed() { return installedTransport(); }

bool HttpTransport::isHttpsUrl(const std::string& url) {
    const std::string scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        const char c = url[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != scheme[i]) return false;
    }
    return true;
}
