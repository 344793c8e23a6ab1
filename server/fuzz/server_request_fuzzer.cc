// libFuzzer target for the server's request handling: the bytes are one HTTP request as it comes off the
// wire (request line, headers, body: a JSON body or a round's record), parsed by Beast with the server's
// own limits and handed to the API on an in-memory SQLite store. The re-play itself is the game's own
// check, fuzzed with the game; here a stand-in verifier decodes the record and answers at once.
#include "Api.h"
#include "HttpExchange.h"
#include "Secrets.h"
#include "ServerContext.h"
#include "SqliteStorage.h"

#include "replay/ReplayFile.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdint>
#include <future>
#include <memory>

namespace {

class DecodingVerifier : public RoundVerifier {
  public:
    std::optional<ReplayOutcome> replay(const std::vector<std::uint8_t>& bvr, std::string& error) override {
        ReplayRecord record;
        if (!ReplayFile::decode(bvr, record, error)) return std::nullopt;
        return ReplayOutcome{record.score, record.frames, record.reward, std::nullopt, 0};
    }
};

struct Server {
    Server() {
        Secrets::initialise();
        context.settings.durationSlack = 1.0;
        context.storage = std::make_unique<SqliteStorage>(":memory:");
        context.tickets = std::make_unique<TicketSigner>(std::vector<std::uint8_t>(32, 1));
        context.daily = std::make_unique<DailyChallenge>(std::vector<std::uint8_t>(32, 2), 7);
        context.verifier = std::make_unique<DecodingVerifier>();
        context.pool = std::make_unique<WorkerPool>(1, 4);
        context.perAddress = std::make_unique<RateLimiter>(0);
        context.perPlayer = std::make_unique<RateLimiter>(0);
        context.levels = 7;
        context.achievements = {"CgkIq5Hh8tsWEAIQG6"};
        api = std::make_unique<Api>(context);
        // A player whose secret the corpus may carry: "Bearer " followed by 64 zeros.
        context.storage->createPlayer(
            {"00000000000000000000aaaa", Secrets::hashSecret(std::string(64, '0')), "", 0});
    }
    ServerContext context;
    std::unique_ptr<Api> api;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server server;
    namespace http = boost::beast::http;
    http::request_parser<http::string_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(server.context.settings.maxHeaderBytes));
    parser.body_limit(server.context.settings.maxRecordBytes);
    parser.eager(true);
    boost::beast::error_code ec;
    parser.put(boost::asio::buffer(data, size), ec);
    if (ec || !parser.is_done()) return 0;
    const auto& message = parser.get();
    HttpRequest request;
    request.method = std::string(message.method_string());
    const std::string target(message.target());
    const std::size_t question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos) request.query = parseQuery(target.substr(question + 1));
    request.authorization = std::string(message[http::field::authorization]);
    request.body = message.body();
    request.clientAddress = "127.0.0.1";
    std::promise<void> done;
    server.api->handle(request, [&done](HttpResponse) { done.set_value(); });
    done.get_future().wait();
    return 0;
}
