#pragma once
#include "game/publisher/HttpTransport.h"

// The transport of a build without networking: every request fails at once with status 0.
class NoneTransport : public HttpTransport {
public:
    void post(const std::string& url, const std::string& body, Done done) override;
};
