/*
 * Binds each command-line option to a field of the settings, then parses once. A value the caller
 * leaves out keeps what the field held before, and that is also the default the help shows, so the
 * settings must carry their defaults when they come in.
 */
#include "ServerSettings.h"

#include <CLI/CLI.hpp>

bool ServerSettings::parse(int argc, char** argv, ServerSettings& s, std::string& message, int& status) {
    CLI::App app{
        "brimvex-server: online boards, daily challenges and achievements for Brimvex; a round counts "
        "only once the game has played its record again"};
    app.add_option("--listen", s.listen, "address:port to listen on")->capture_default_str();
    app.add_option("--db", s.db,
                   "sqlite:PATH or postgresql://… (default: SQLite in $XDG_STATE_HOME/brimvex-server)");
    // Zero is allowed here, as it asks for one thread per core; the two thread counts below have a
    // range that starts at 1, so a zero there is refused while parsing.
    app.add_option("--workers", s.workers, "verification threads (0: one per core)")->capture_default_str();
    app.add_option("--io-threads", s.ioThreads, "threads reading requests")
        ->capture_default_str()
        ->check(CLI::Range(1u, 64u));
    app.add_option("--read-threads", s.readThreads, "threads answering board reads on PostgreSQL")
        ->capture_default_str()
        ->check(CLI::Range(1u, 256u));
    app.add_option("--read-queue", s.readQueue, "board reads waiting for a read thread before 503")
        ->capture_default_str();
    app.add_option("--secret-file", s.secretFile, "the server's secret (shared by every instance)");
    // The check accepts just these two spellings, so code that reads the field after a successful
    // parse needs no case for an unknown verifier.
    app.add_option(
           "--verifier", s.verifier,
           "in-process: re-play records on the verification threads; process: one `brimvex replay "
           "--check` per record, which a record that crashes the game cannot take the server down with")
        ->capture_default_str()
        ->check(CLI::IsMember({"in-process", "process"}));
    app.add_option("--game", s.game, "the brimvex program that re-plays records with --verifier process");
    app.add_option("--game-data", s.gameData, "the game's data folder (settings.json)");
    app.add_option("--game-version", s.gameVersion, "the game version whose rounds are accepted")
        ->capture_default_str();
    app.add_option("--work-dir", s.workDir, "folder for records being checked");
    // Given in seconds, while RoundIntake compares ticket ages in milliseconds and multiplies by
    // 1000 there.
    app.add_option("--ticket-lifetime", s.ticketLifetimeSeconds, "seconds a ticket stays valid")
        ->capture_default_str();
    // These limits have no help text beyond their name and default. Sizes are in plain bytes, so
    // the default record limit of 64 * 1024 is shown as 65536.
    app.add_option("--max-record-bytes", s.maxRecordBytes)->capture_default_str();
    app.add_option("--max-json-bytes", s.maxJsonBytes)->capture_default_str();
    app.add_option("--max-json-depth", s.maxJsonDepth)->capture_default_str();
    app.add_option("--max-header-bytes", s.maxHeaderBytes)->capture_default_str();
    app.add_option("--header-timeout-ms", s.headerTimeoutMs)->capture_default_str();
    app.add_option("--body-timeout-ms", s.bodyTimeoutMs)->capture_default_str();
    app.add_option("--connections-per-address", s.connectionsPerAddress)->capture_default_str();
    app.add_option("--requests-per-address", s.requestsPerAddressPerMinute, "per minute (0: no limit)")
        ->capture_default_str();
    app.add_option("--requests-per-player", s.requestsPerPlayerPerMinute, "per minute (0: no limit)")
        ->capture_default_str();
    app.add_option("--verify-queue", s.verifyQueue, "rounds waiting for verification before 503")
        ->capture_default_str();
    app.add_option("--verify-timeout-ms", s.verifyTimeoutMs)->capture_default_str();
    // A share, not a percentage: 0.10 means ten percent, and a value such as 10 is refused by the
    // range.
    app.add_option("--duration-slack", s.durationSlack, "share of a round's length it may arrive early")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1.0));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a request for help as a ParseError too, with exit code 0. That code tells
        // the cases apart: zero puts the help text in message, anything else the error's own
        // words. Both return false, so the caller should stop and use status as the exit code. On
        // success, status and message are left as they were.
        status = e.get_exit_code();
        message = status == 0 ? app.help() : std::string(e.what());
        return false;
    }
    return true;
}
