// The phone-browser build: the game in a page's canvas (WebGL2), played by touch, its progress
// kept in the browser's IndexedDB. web/index.html hosts it; tools/web.sh builds and serves it.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/web/BrowserCalls.h"
#include "app/web/LaunchQuery.h"
#include "app/web/PageProbe.h"
#include "app/web/WebGame.h"

namespace {

WebGame* game = nullptr;

void runFrame(void*) { game->frame(); }

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    game->setHidden(event->hidden);
    return EM_FALSE;
}

EM_BOOL key(int type, const EmscriptenKeyboardEvent* event, void*) {
    if (std::string(event->code) != "Space") return EM_FALSE;
    game->setSpaceHeld(type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

}  // namespace

// Called by the page when another tab took the stores over.
extern "C" EMSCRIPTEN_KEEPALIVE void web_stores_taken() {
    if (game) game->storesTaken();
}

// The browser test's probes (see PageProbe.h): JSON text, allocated with malloc; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* web_probe(const char* what) {
    std::string answer = "{}";
    if (game && game->world()) {
        const std::string probe = what ? what : "";
        if (probe == "progress") answer = PageProbe::progress(*game->world());
        else if (probe == "buttons") answer = PageProbe::buttons(*game->world());
        else if (probe == "insets") answer = PageProbe::insets(*game->world());
    }
    char* out = static_cast<char*>(std::malloc(answer.size() + 1));
    if (out) std::memcpy(out, answer.c_str(), answer.size() + 1);
    return out;
}

int main() {
    char* rawQuery = web_query_string();
    const std::string query = rawQuery ? rawQuery : "";
    std::free(rawQuery);
    std::string warnings;
    const LaunchQuery launch = LaunchQuery::parse(query, warnings);
    if (!warnings.empty()) std::printf("web: page address: %s\n", warnings.c_str());

    // Lives as long as the page: the main loop below never returns.
    game = new WebGame();
    std::string error;
    if (!game->start(launch, error)) {
        std::printf("web: the game cannot start: %s\n", error.c_str());
        EM_ASM({ if (Module['showError']) Module['showError'](UTF8ToString($0)); }, error.c_str());
        return 1;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &visibilityChanged);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &key);
    EM_ASM({ if (Module['gameStarted']) Module['gameStarted'](); });
    emscripten_set_main_loop_arg(&runFrame, nullptr, 0, EM_TRUE);
    return 0;
}
