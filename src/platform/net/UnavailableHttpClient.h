#pragma once
#include "platform/net/HttpClient.h"

#include <utility>
#include <vector>

namespace pf {

// A build with no network client: every request is answered, at the next pump, with status 0 and the
// reason, so callers go through their offline path instead of waiting for an answer that never comes.
class UnavailableHttpClient : public HttpClient {
  public:
    explicit UnavailableHttpClient(std::string reason) : reason_(std::move(reason)) {}
    void send(HttpRequest request, Done done) override;
    std::size_t pump() override;
    bool isAvailable() const override { return false; }

  private:
    std::string reason_;
    std::vector<Done> waiting_;
};

} // namespace pf
