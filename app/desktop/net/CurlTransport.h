#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/publisher/HttpTransport.h"

struct CurlLibrary;
struct PublisherSettings;

// The desktop transport: requests go out over HTTPS through libcurl on one worker thread, so a slow or
// absent network never holds up a frame. The worker opens libcurl at the first request (CurlLibrary);
// without it every request gets no answer, with a log line that says why. Answers wait until the
// main thread collects them with deliverFinished(), which the world's loop calls once a frame. Only
// HTTPS is spoken, certificates are always verified, and neither request bodies nor answers are
// ever logged.
class CurlTransport : public HttpTransport {
public:
    struct Options {
        std::string caBundle;  // PEM file of trusted authorities; empty: the system's
        double timeoutSeconds = 30.0;
        double connectTimeoutSeconds = 10.0;
        std::string clientLibrary = "libcurl.so.4";  // the file the worker opens libcurl from
    };
    // Answers longer than this are cut off and count as no answer.
    static constexpr size_t kMaxAnswerBytes = 1 << 20;

    explicit CurlTransport(Options options);
    // Stops the worker, cancelling a request under way; requests not answered by then get no answer.
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    // The options the publisher settings of an install ask for.
    static Options optionsFrom(const PublisherSettings& settings);

    void post(const std::string& url, const std::string& body, Done done) override;
    void deliverFinished() override;

    // Waits up to `seconds` for every request posted so far to be answered, then delivers the answers:
    // a clean exit does not send again next time what the server has already taken.
    void finish(double seconds);

private:
    struct Request {
        std::string url;
        std::string body;
        Done done;
    };
    struct Answer {
        HttpResponse response;
        std::string problem;  // why no answer came; logged on the main thread
        std::string url;
        Done done;
    };

    void work();
    Answer perform(Request& request, const CurlLibrary& curl, void* handle);

    const Options options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable answered_;
    std::deque<Request> waiting_;
    std::vector<Answer> finished_;
    size_t sending_ = 0;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};
