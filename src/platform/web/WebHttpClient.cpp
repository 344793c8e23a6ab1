#include "platform/net/HttpClient.h"
#include "platform/net/UnavailableHttpClient.h"

namespace pf {

// The page has no client of its own yet (the Fetch API comes later): the game runs on its local services.
std::unique_ptr<HttpClient> HttpClient::makeSystem() {
    return std::make_unique<UnavailableHttpClient>("the network is not available in the browser build yet");
}

} // namespace pf
