/*
 * Sends JSON POST requests over HTTPS from one worker thread and returns the answers on whichever
 * thread calls deliverFinished() or finish(). A request goes from post() into waiting_, through
 * work() and perform(), and its answer waits in finished_ for delivery. The mutex guards both
 * queues, the sending count and the stop flag; the cancel flag is atomic because a running
 * transfer reads it without the lock.
 */
#include "app/desktop/net/CurlTransport.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/desktop/net/CurlLibrary.h"
#include "engine/core/Log.h"
#include "game/publisher/PublisherSettings.h"

namespace {

struct Received {
    std::string body;
    bool tooLong = false;
};

// libcurl calls this for each piece of the body. Taking fewer bytes than offered aborts the
// transfer, and tooLong lets perform() tell that apart from a network error. A body of exactly the
// limit still passes.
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
    // Any non-zero value makes libcurl abort.
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

long milliseconds(double seconds) { return static_cast<long>(std::lround(seconds * 1000.0)); }

// The address without its query, which could carry more than the log should see.
std::string forLog(const std::string& url) { return url.substr(0, url.find('?')); }

}  // namespace

CurlTransport::CurlTransport(Options options) : options_(std::move(options)) {
    // Started in the body, when the members that work() uses are already built.
    worker_ = std::thread([this] { work(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that the worker cannot miss the wake-up between testing its
        // condition and going to sleep.
        stopping_ = true;
    }
    // Ends a transfer under way at its next progress call, so join() need not wait out the full
    // timeout. Requests still queued are dropped without their callbacks; finish() is the way to
    // wait for them.
    cancel_ = true;
    wake_.notify_all();
    worker_.join();
}

CurlTransport::Options CurlTransport::optionsFrom(const PublisherSettings& settings) {
    Options options;
    options.caBundle = settings.caBundle;
    options.timeoutSeconds = settings.requestTimeoutSeconds;
    // Connecting is part of the request, so its limit never exceeds the whole: a 10 s default
    // under a 3 s request limit would become 3 s.
    options.connectTimeoutSeconds = std::min(options.connectTimeoutSeconds, settings.requestTimeoutSeconds);
    return options;
}

void CurlTransport::post(const std::string& url, const std::string& body, Done done) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!isHttpsUrl(url)) {
        // Refusal takes the same route as an answer, so the callback runs at delivery and not
        // inside post().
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
        // Taken out under the lock but called without it: a callback may call post(), which locks
        // the same mutex.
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
        // An empty queue is not enough, since a request being sent has already left it. When time
        // runs out, whatever has finished is still delivered.
        answered_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [this] { return waiting_.empty() && sending_ == 0; });
    }
    deliverFinished();
}

void CurlTransport::work() {
    const CurlLibrary* curl = nullptr;  // opened at the first request
    CURL* handle = nullptr;             // one handle, so that connections are kept between requests
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) break;
        Request request = std::move(waiting_.front());
        waiting_.pop_front();
        // Counted before unlocking, or finish() could see an empty queue and nothing under way
        // while this request is being sent.
        ++sending_;
        lock.unlock();
        // Tried once. If the library or handle fails, handle stays null and perform() answers each
        // later request with a problem.
        if (!curl) {
            curl = &CurlLibrary::open(options_.clientLibrary);
            if (curl->usable()) handle = curl->easyInit();
        }
        Answer answer = perform(request, *curl, handle);
        lock.lock();
        --sending_;
        // Queued under the same lock as the count above, so a woken finish() finds the answer
        // there.
        finished_.push_back(std::move(answer));
        answered_.notify_all();
    }
    lock.unlock();
    if (handle) curl->easyCleanup(handle);
}

CurlTransport::Answer CurlTransport::perform(Request& request, const CurlLibrary& curl, void* handlePointer) {
    Answer answer{HttpResponse{}, {}, request.url, std::move(request.done)};
    CURL* handle = static_cast<CURL*>(handlePointer);
    if (!handle) {
        answer.problem = "the HTTP client could not start" + (curl.usable() ? std::string() : ": " + curl.problem);
        return answer;
    }
    // Clears the last request's options, including pointers to its dead locals, but keeps open
    // connections for reuse.
    curl.easyReset(handle);
    Received received;
    char error[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = curl.slistAppend(nullptr, "Content-Type: application/json");
    curl.easySetopt(handle, CURLOPT_URL, request.url.c_str());
    curl.easySetopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl.easySetopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl.easySetopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caBundle.empty()) curl.easySetopt(handle, CURLOPT_CAINFO, options_.caBundle.c_str());
    curl.easySetopt(handle, CURLOPT_HTTPHEADER, headers);
    curl.easySetopt(handle, CURLOPT_POST, 1L);
    // libcurl does not copy this body, so the request must outlive easyPerform().
    curl.easySetopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl.easySetopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl.easySetopt(handle, CURLOPT_TIMEOUT_MS, milliseconds(options_.timeoutSeconds));
    curl.easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(options_.connectTimeoutSeconds));
    curl.easySetopt(handle, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: this is not the main thread
    curl.easySetopt(handle, CURLOPT_WRITEFUNCTION, collect);
    curl.easySetopt(handle, CURLOPT_WRITEDATA, &received);
    // Without this libcurl skips the progress callback, and cancelling would have no effect.
    curl.easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl.easySetopt(handle, CURLOPT_XFERINFOFUNCTION, keepGoing);
    curl.easySetopt(handle, CURLOPT_XFERINFODATA, &cancel_);
    curl.easySetopt(handle, CURLOPT_ERRORBUFFER, error);

    const CURLcode result = curl.easyPerform(handle);
    curl.slistFreeAll(headers);
    // The handle outlives this call and must not keep a pointer to the freed list.
    curl.easySetopt(handle, CURLOPT_HTTPHEADER, nullptr);
    // Tested first, because the abort also gives an error code, with a vaguer text.
    if (received.tooLong) {
        answer.problem = "the answer is longer than " + std::to_string(kMaxAnswerBytes) + " bytes";
    } else if (result != CURLE_OK) {
        answer.problem = error[0] ? error : curl.easyStrerror(result);
    } else {
        long status = 0;
        // An error status such as 404 still counts as an answer; problem stays empty and the
        // callback judges the status.
        curl.easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        answer.response.status = static_cast<int>(status);
        answer.response.body = std::move(received.body);
    }
    return answer;
}
