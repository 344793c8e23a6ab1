#pragma once
#include "platform/net/HttpClient.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace pf {

// The desktop's client on libcurl, with a thread of its own that runs one exchange after another, so
// that no request is ever on the game's frame. HTTPS is verified against the system's certificates,
// proxies come from the environment (http_proxy, https_proxy, no_proxy), only http and https are spoken,
// redirects are not followed, and a body over MAX_RESPONSE_BYTES fails the request.
class CurlHttpClient : public HttpClient {
  public:
    CurlHttpClient();
    // Breaks off the exchange in progress and drops the queued ones unanswered: quitting never waits for a
    // slow server.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void send(HttpRequest request, Done done) override;
    std::size_t pump() override;
    bool isAvailable() const override { return true; }

    // Runs one exchange on the calling thread (the worker's body; tests call it too); `cancel`, when given,
    // breaks it off as soon as it turns true.
    static HttpResponse perform(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);

  private:
    struct Job {
        HttpRequest request;
        Done done;
    };
    struct Answer {
        HttpResponse response;
        Done done;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::deque<Answer> answers_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

} // namespace pf
