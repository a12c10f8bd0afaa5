#include "app/desktop/net/CurlTransport.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "game/publisher/PublisherSettings.h"

namespace {

// libcurl's global set-up, once per process, before the first worker starts.
void initCurlOnce() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

struct Received {
    std::string body;
    bool tooLong = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* received = static_cast<Received*>(user);
    const size_t bytes = size * count;
    if (received->body.size() + bytes > CurlTransport::kMaxAnswerBytes) {
        received->tooLong = true;
        return 0;  // stops the transfer
    }
    received->body.append(data, bytes);
    return bytes;
}

// Cancels a transfer under way when the transport is going.
int keepGoing(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

long milliseconds(double seconds) { return static_cast<long>(std::lround(seconds * 1000.0)); }

// The address without its query, which could carry more than the log should see.
std::string forLog(const std::string& url) { return url.substr(0, url.find('?')); }

}  // namespace

CurlTransport::CurlTransport(Options options) : options_(std::move(options)) {
    initCurlOnce();
    worker_ = std::thread([this] { work(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cancel_ = true;
    wake_.notify_all();
    worker_.join();
}

CurlTransport::Options CurlTransport::optionsFrom(const PublisherSettings& settings) {
    Options options;
    options.caBundle = settings.caBundle;
    options.timeoutSeconds = settings.requestTimeoutSeconds;
    options.connectTimeoutSeconds = std::min(options.connectTimeoutSeconds, settings.requestTimeoutSeconds);
    return options;
}

void CurlTransport::post(const std::string& url, const std::string& body, Done done) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!isHttpsUrl(url)) {
        finished_.push_back(Answer{HttpResponse{}, "not an https address", url, std::move(done)});
        return;
    }
    waiting_.push_back(Request{url, body, std::move(done)});
    wake_.notify_one();
}

void CurlTransport::deliverFinished() {
    std::vector<Answer> answers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers.swap(finished_);
    }
    for (Answer& answer : answers) {
        if (!answer.problem.empty()) eng::log("https: POST to " + forLog(answer.url) + " got no answer: " + answer.problem);
        if (answer.done) answer.done(answer.response);
    }
}

void CurlTransport::finish(double seconds) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        answered_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [this] { return waiting_.empty() && sending_ == 0; });
    }
    deliverFinished();
}

void CurlTransport::work() {
    CURL* handle = curl_easy_init();  // one handle, so that connections are kept between requests
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) break;
        Request request = std::move(waiting_.front());
        waiting_.pop_front();
        ++sending_;
        lock.unlock();
        Answer answer = perform(request, handle);
        lock.lock();
        --sending_;
        finished_.push_back(std::move(answer));
        answered_.notify_all();
    }
    lock.unlock();
    if (handle) curl_easy_cleanup(handle);
}

CurlTransport::Answer CurlTransport::perform(Request& request, void* handlePointer) {
    Answer answer{HttpResponse{}, {}, request.url, std::move(request.done)};
    CURL* handle = static_cast<CURL*>(handlePointer);
    if (!handle) {
        answer.problem = "the HTTP client could not start";
        return answer;
    }
    curl_easy_reset(handle);
    Received received;
    char error[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caBundle.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, options_.caBundle.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, milliseconds(options_.timeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(options_.connectTimeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: this is not the main thread
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, keepGoing);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &cancel_);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);

    const CURLcode result = curl_easy_perform(handle);
    curl_slist_free_all(headers);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    if (received.tooLong) {
        answer.problem = "the answer is longer than " + std::to_string(kMaxAnswerBytes) + " bytes";
    } else if (result != CURLE_OK) {
        answer.problem = error[0] ? error : curl_easy_strerror(result);
    } else {
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        answer.response.status = static_cast<int>(status);
        answer.response.body = std::move(received.body);
    }
    return answer;
}
