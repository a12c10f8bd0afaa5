/*
 * Answers inside post itself, so callers must be ready before posting.
 */
#include "game/publisher/NoneTransport.h"

void NoneTransport::post(const std::string& url, const std::string& body, Done done) {
    (void)url;
    (void)body;
    if (done) done(HttpResponse{});
}
