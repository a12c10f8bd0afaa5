/*
 * Keeps each request's callback in a map under a fresh id, gives the page that id, and finds the
 * callback again when web_http_done brings the answer.
 */
#include "app/web/FetchTransport.h"

#include <emscripten/emscripten.h>

#include "app/web/BrowserCalls.h"

std::map<int, HttpTransport::Done>& FetchTransport::pending() {
    static std::map<int, Done> requests;
    return requests;
}

void FetchTransport::post(const std::string& url, const std::string& body, Done done) {
    if (!isHttpsUrl(url)) {
        if (done) done(HttpResponse{});
        return;
    }
    static int nextId = 1;
    const int id = nextId++;
    // Stored before the page is called, so the answer finds its entry however soon it comes.
    pending()[id] = std::move(done);
    web_http_post(id, url.c_str(), body.c_str());
}

void FetchTransport::deliver(int id, int status, const char* body) {
    auto it = pending().find(id);
    if (it == pending().end()) return;
    Done done = std::move(it->second);
    // Erased before the callback runs, so a second answer with this id is ignored and the callback
    // may post again.
    pending().erase(it);
    HttpResponse response;
    response.status = status;
    response.body = body ? body : "";
    if (done) done(response);
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_http_done(int id, int status, const char* body) {
    FetchTransport::deliver(id, status, body);
}
