/*
 * Opens libcurl at run time, looks up the functions the transport uses and keeps the resulting
 * table for the rest of the process. The problem text doubles as the state: the first failure
 * fills it, and an empty one means usable.
 */
#include "app/desktop/net/CurlLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

// Records only the first missing symbol; later failures leave that message in place.
template <typename Function>
bool find(void* library, const char* symbol, Function& out, std::string& problem) {
    out = reinterpret_cast<Function>(::dlsym(library, symbol));
    if (!out && problem.empty()) problem = std::string("it has no ") + symbol;
    return out != nullptr;
}

CurlLibrary load(const std::string& name) {
    CurlLibrary curl;
    // Local: its symbols bind only its own calls, never another library's.
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        curl.problem = why ? why : name + " could not be opened";
        return curl;
    }
    decltype(&curl_global_init) globalInit = nullptr;
    find(library, "curl_global_init", globalInit, curl.problem);
    find(library, "curl_easy_init", curl.easyInit, curl.problem);
    find(library, "curl_easy_cleanup", curl.easyCleanup, curl.problem);
    find(library, "curl_easy_reset", curl.easyReset, curl.problem);
    find(library, "curl_easy_setopt", curl.easySetopt, curl.problem);
    find(library, "curl_easy_perform", curl.easyPerform, curl.problem);
    find(library, "curl_easy_getinfo", curl.easyGetinfo, curl.problem);
    find(library, "curl_easy_strerror", curl.easyStrerror, curl.problem);
    find(library, "curl_slist_append", curl.slistAppend, curl.problem);
    find(library, "curl_slist_free_all", curl.slistFreeAll, curl.problem);
    // usable() is tested first because globalInit is null when its lookup failed.
    if (curl.usable() && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) curl.problem = "its set-up failed";
    if (!curl.usable()) curl.problem = name + ": " + curl.problem;
    return curl;
}

}  // namespace

const CurlLibrary& CurlLibrary::open(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, CurlLibrary> opened;  // nodes stay put: references handed out stay valid
    // Held through load(), so threads asking for the same name at once cause one load and the
    // others wait for it. A failed load is stored too, and later calls get the same problem back
    // without another try.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = opened.find(name);
    if (found == opened.end()) found = opened.emplace(name, load(name)).first;
    return found->second;
}
