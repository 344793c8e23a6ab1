#pragma once
#include "BoardTopCache.h"
#include "HttpExchange.h"
#include "ServerContext.h"

#include <nlohmann/json.hpp>

#include <optional>

// GET /v1/boards/{level|daily}: the top of a board, the rows around the asking player, or the rank a
// score would take, for the window's current period. The top of each board is kept between reads for as
// long as the board's generation in the database stays the same.
class BoardReader {
  public:
    static constexpr int DEFAULT_LIMIT = 50;
    static constexpr int MAX_LIMIT = 100;
    // Rows shown above and below the player's own.
    static constexpr int AROUND = 5;

    explicit BoardReader(ServerContext& context) : context_(context) {}

    HttpResponse read(const HttpRequest& request, const std::string& board,
                      const std::optional<PlayerRow>& player);
    // The name a board shows for a player: the chosen name and its tag, or a short form of the id.
    static std::string displayName(const std::string& name, int tag, const std::string& id);
    // One row as JSON text, appended to `out`.
    static void appendEntry(const BoardEntry& entry, std::string& out);

  private:
    // The board's first MAX_LIMIT rows, as the database has them now.
    std::shared_ptr<const BoardTopCache::Rows> topRows(const BoardKey& key);

    ServerContext& context_;
    BoardTopCache topCache_;
};
