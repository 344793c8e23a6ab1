#pragma once
#include "HttpExchange.h"
#include "ServerContext.h"

#include <optional>

class BoardReader;
class KnownPlayers;
class RoundIntake;

// The versioned API under /v1, /metrics and the health answer: routes a request to its handler after the
// limits every request passes (per address and per player), and counts it. Handlers answer on the calling
// thread, except a round, which is answered from a verification thread, and a board read, answered from a
// read thread.
class Api {
  public:
    explicit Api(ServerContext& context);
    ~Api();

    void handle(const HttpRequest& request, HttpReply reply);

  private:
    HttpResponse route(const HttpRequest& request, const HttpReply& reply, bool& answered);
    HttpResponse storageUnavailable(const StorageUnavailable& e);
    // Queues the board read for a read thread, which answers it; false when there is none or its queue
    // is full.
    bool readBoardOnReader(const HttpRequest& request, const HttpReply& reply);
    HttpResponse readBoard(const HttpRequest& request);
    // GET /v1/health and /metrics.
    HttpResponse service(const std::string& path);
    // GET /v1/rounds/{id} and /v1/rounds/{id}/record.
    HttpResponse routeRound(const std::string& tail);
    HttpResponse routePlayer(const HttpRequest& request, const std::string& rest, const PlayerRow& player);
    HttpResponse createPlayer();
    HttpResponse me(const PlayerRow& player);
    HttpResponse setName(const HttpRequest& request, const PlayerRow& player);
    HttpResponse createTicket(const HttpRequest& request, const PlayerRow& player);
    HttpResponse daily();
    HttpResponse unlock(const PlayerRow& player, const std::string& achievement);
    HttpResponse listAchievements(const PlayerRow& player);
    HttpResponse roundRecord(const std::string& id);
    HttpResponse roundInfo(const std::string& id);

    ServerContext& context_;
    std::unique_ptr<BoardReader> boards_;
    std::unique_ptr<RoundIntake> rounds_;
    std::unique_ptr<KnownPlayers> knownPlayers_;
};
