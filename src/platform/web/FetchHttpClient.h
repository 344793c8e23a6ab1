#pragma once
#include "platform/net/HttpClient.h"

#include <cstdint>
#include <map>
#include <vector>

namespace pf {

// The page's client: each request goes out through the browser's Fetch API (with an abort timer for the
// timeout) and its answer, once the browser has it, waits here until the game's frame pumps it. A body
// past MAX_RESPONSE_BYTES is cut off unread and the request answered as failed.
class FetchHttpClient : public HttpClient {
  public:
    // Why a request got no answer, as the page reports it.
    enum Failure { NONE = 0, NETWORK = 1, TIMEOUT = 2, TOO_LARGE = 3 };

    FetchHttpClient();
    ~FetchHttpClient() override;
    void send(HttpRequest request, Done done) override;
    std::size_t pump() override;
    bool isAvailable() const override { return true; }

    // The page's side of an answer (called from the browser's event loop, between frames).
    std::uint8_t* bodyBuffer(int id, std::size_t size);
    void finished(int id, int status, int failure, long retryAfterSeconds);

    // The request's header lines and body type as the JSON object the page hands to fetch(); lines that
    // are not "Name: value" are left out.
    static std::string headersJson(const HttpRequest& request);

  private:
    struct InFlight {
        Done done;
        std::vector<std::uint8_t> body;
    };
    std::map<int, InFlight> inFlight_;
    std::vector<std::pair<Done, HttpResponse>> answered_;
    int nextId_ = 1;
};

} // namespace pf
