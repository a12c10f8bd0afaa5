#pragma once
#include <curl/curl.h>

#include <string>

// libcurl, opened at the desktop transport's first request instead of at the program's start: the
// thirty-odd libraries it brings along stay out of the start-up and out of the symbol scope the GL
// driver binds its own large libraries in, which took 15 to 20 ms off the first frame under Xvfb.
struct CurlLibrary {
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_reset) easyReset = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    std::string problem;  // why it cannot be used; empty once every function is found and set up

    bool usable() const { return problem.empty(); }

    // The library of that file name, opened and set up once per process (any thread); it stays open.
    static const CurlLibrary& open(const std::string& name);
};
