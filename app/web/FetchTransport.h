#pragma once
#include <map>

#include "game/publisher/HttpTransport.h"

// The page's transport: requests go out through the browser's fetch(); answers come back on the
// main thread in a later browser task. Only HTTPS addresses are sent; any other fails at once.
class FetchTransport : public HttpTransport {
public:
    void post(const std::string& url, const std::string& body, Done done) override;

    // Delivers the answer to request `id` (called from the page glue).
    static void deliver(int id, int status, const char* body);

private:
    static std::map<int, Done>& pending();
};
