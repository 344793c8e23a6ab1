#pragma once
#include "platform/net/HttpClient.h"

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
    // Waits for the exchange in progress (bounded by its timeout); the queued ones are dropped unanswered.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void send(HttpRequest request, Done done) override;
    std::size_t pump() override;
    bool isAvailable() const override { return true; }

    // Runs one exchange on the calling thread (the worker's body; tests call it too).
    static HttpResponse perform(const HttpRequest& request);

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
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace pf
