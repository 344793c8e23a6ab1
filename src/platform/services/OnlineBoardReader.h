#pragma once
#include "platform/net/HttpClient.h"
#include "platform/services/BoardAnswer.h"
#include "platform/services/BoardCache.h"
#include "platform/services/OnlineBoards.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace pf {

// The boards of a brimvex-server over the network client. A board is two reads, made together: its top
// (TOP_ROWS) and the rows around the player (the server's around=me, signed in only). Only when both
// have answered sensibly does the view take their rows; any failure keeps the rows it had and marks it
// offline. The last good answers of each board are kept in the profile (BoardCache) and shown after a
// restart until a refresh has answered. A round's record is at most MAX_RECORD_BYTES; the caller checks
// that it reads as a record.
class OnlineBoardReader : public OnlineBoards {
  public:
    static constexpr int TOP_ROWS = 10;
    // Above the player's neighbourhood, only the board's first rows are shown.
    static constexpr std::int64_t TOP_ROWS_BESIDE_PLAYER = 3;
    // Rows shown above and below the player's own (the server sends a few more): with the top, a board
    // never has more rows than a phone's screen shows at a readable size.
    static constexpr std::int64_t NEIGHBOURS_SHOWN = 3;
    static constexpr std::size_t MAX_RECORD_BYTES = 64 * 1024;
    static constexpr long REQUEST_TIMEOUT_MS = 10000;

    // `authorization` gives the signed-in player's header line, empty while there is none. With a
    // `databasePath` (the profile's file) the last boards outlive the run.
    OnlineBoardReader(HttpClient& http, std::string server, std::function<std::string()> authorization,
                      long timeoutMs = REQUEST_TIMEOUT_MS, const std::string& databasePath = {});

    void refresh(unsigned level, Period period) override;
    const View& view(unsigned level, Period period) const override;
    void setListener(std::function<void()> changed) override { listener_ = std::move(changed); }
    void fetchRecord(const std::string& round, RecordDone done) override;

    static const char* windowName(Period period);
    // The rows a view shows from a top and the rows around the player.
    static std::vector<Row> merge(const std::vector<Row>& top, const BoardAnswer& around);

  private:
    using Key = std::pair<unsigned, Period>;
    struct Reading {
        View view;
        // The reads of the refresh under way.
        int waiting = 0;
        bool failed = false;
        BoardAnswer top;
        BoardAnswer around;
        BoardCache::Answers bodies;
    };

    void answered(const Key& key, bool aroundMe, const HttpResponse& response);
    void finish(const Key& key, Reading& reading);
    // The rows kept from an earlier run, for a board not read in this one.
    void recall(const Key& key, Reading& reading);
    HttpRequest get(const std::string& path) const;

    HttpClient& http_;
    std::string server_;
    std::function<std::string()> authorization_;
    long timeoutMs_;
    std::map<Key, Reading> readings_;
    std::function<void()> listener_;
    std::unique_ptr<BoardCache> cache_;
};

} // namespace pf
