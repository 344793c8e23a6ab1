#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pf {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Extra header lines ("Name: value"); a body's type goes in `contentType`.
    std::vector<std::string> headers;
    std::string contentType;
    std::string body;
    // The whole exchange, connection included, ends by then at the latest.
    long timeoutMs = 10000;
    long connectTimeoutMs = 5000;
};

struct HttpResponse {
    // 0 when no answer came at all (refused, timed out, too large, not available); `error` says why.
    int status = 0;
    std::string body;
    std::string error;
    // Seconds the server asked us to wait (Retry-After), 0 when it did not say.
    long retryAfterSeconds = 0;

    bool answered() const { return status != 0; }
    bool succeeded() const { return status >= 200 && status < 300; }
};

// Requests go out at once and never block the caller: the exchange runs elsewhere, and its answer is
// handed to `done` on the caller's thread the next time it calls pump() (the game pumps once a frame).
class HttpClient {
  public:
    using Done = std::function<void(const HttpResponse&)>;
    // A body larger than this is cut off and the request answered as failed.
    static constexpr std::size_t MAX_RESPONSE_BYTES = 1u << 20;

    virtual ~HttpClient() = default;
    virtual void send(HttpRequest request, Done done) = 0;
    // Delivers the answers that have arrived since the last call; returns how many.
    virtual std::size_t pump() = 0;
    // False when this build cannot reach the network at all.
    virtual bool isAvailable() const = 0;

    // The client of this build: libcurl on the desktop, the Fetch API in the browser.
    static std::unique_ptr<HttpClient> makeSystem();
    // The server the page names in its address, in the browser; empty on the desktop.
    static std::string pageServer();
};

} // namespace pf
