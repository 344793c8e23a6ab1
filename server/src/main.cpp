// brimvex-server: see ServerSettings for its options and docs/server-api.yaml for what it answers.
#include "Api.h"
#include "HttpServer.h"
#include "JsonLog.h"
#include "ServerContext.h"
#include "ServerSetup.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

namespace {

constexpr auto DRAIN_POLL = std::chrono::milliseconds(20);
constexpr auto DRAIN_LIMIT = std::chrono::seconds(30);

// After SIGTERM: no new connections; the process ends once every open request is answered and every
// queued round checked and stored (or when that takes longer than DRAIN_LIMIT).
void drainThenStop(boost::asio::io_context& io, HttpServer& server, WorkerPool& pool,
                   std::shared_ptr<boost::asio::steady_timer> timer,
                   std::chrono::steady_clock::time_point since) {
    if ((server.inFlight() == 0 && pool.busy() == 0) ||
        std::chrono::steady_clock::now() - since > DRAIN_LIMIT) {
        // Makes every io.run() return, the one in main included, which lets main go on to join and
        // clean up.
        io.stop();
        return;
    }
    timer->expires_after(DRAIN_POLL);
    // The handler holds the timer, which keeps it alive until the next poll; since is passed on
    // unchanged, so the limit counts from the signal.
    timer->async_wait([&io, &server, &pool, timer, since](const boost::system::error_code&) {
        drainThenStop(io, server, pool, timer, since);
    });
}

} // namespace

int main(int argc, char** argv) {
    ServerContext context;
    std::string message;
    int status = 0;
    // False does not have to mean an error: with status 0 the message goes to standard output and
    // the process ends well, otherwise it goes to standard error.
    if (!ServerSettings::parse(argc, argv, context.settings, message, status)) {
        (status == 0 ? std::cout : std::cerr) << message << std::endl;
        return status;
    }
    std::string error;
    // Asked before prepare, while the setting is still as the options left it; a directory named
    // there is not removed at the end.
    const bool ownWorkDir = context.settings.workDir.empty();
    if (!ServerSetup::prepare(context, error)) {
        JsonLog::error("start-failed", {{"what", error}});
        return 1;
    }
    // A file-size limit or a client gone away must be a failed write the server answers, not its end.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    boost::asio::io_context io(static_cast<int>(context.settings.ioThreads));
    Api api(context);
    HttpServer server(context, api, io);
    if (!server.listen(context.settings.listen, error)) {
        JsonLog::error("start-failed", {{"what", error}});
        return 1;
    }
    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    // The wait is not renewed, so a second signal while draining starts nothing new.
    signals.async_wait([&](const boost::system::error_code& ec, int signal) {
        if (ec) return;
        JsonLog::info("stopping", {{"signal", signal}, {"open", server.inFlight()}});
        server.stopAccepting();
        drainThenStop(io, server, *context.pool, std::make_shared<boost::asio::steady_timer>(io),
                      std::chrono::steady_clock::now());
    });
    // Of the database address only the part before the first colon is logged, "postgresql" for
    // instance, which keeps a password in it out of the log.
    JsonLog::info("listening", {{"address", context.settings.listen},
                                {"port", server.port()},
                                {"db", context.settings.db.substr(0, context.settings.db.find(':'))},
                                {"workers", context.settings.workers},
                                {"game", context.settings.game}});
    std::vector<std::thread> threads;
    // Counts from 1 because this thread runs io as well: with ioThreads at 4, three more are
    // started.
    for (unsigned i = 1; i < context.settings.ioThreads; ++i)
        threads.emplace_back([&io] { io.run(); });
    io.run();
    for (std::thread& t : threads)
        t.join();
    // The threads that ran io are joined by now, so no request handler can add a job while the
    // pools drain.
    if (context.readers) context.readers->drain();
    context.pool->drain();
    std::error_code ec;
    // Comes after the drains, so no pool job is still running when the directory goes. A failure
    // lands in ec and does not change the exit status.
    if (ownWorkDir) std::filesystem::remove_all(context.settings.workDir, ec);
    JsonLog::info("stopped");
    return 0;
}
