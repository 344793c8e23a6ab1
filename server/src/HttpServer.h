#pragma once
#include "Api.h"
#include "ConnectionCounts.h"
#include "ServerContext.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <memory>
#include <string>

// Accepts connections and runs one HttpSession on each (Boost.Beast on Asio). Counts connections per
// address and the requests being answered, so that a stop can wait for those to finish.
class HttpServer {
  public:
    HttpServer(ServerContext& context, Api& api, boost::asio::io_context& io);

    // Binds "host:port"; false with the reason.
    bool listen(const std::string& address, std::string& error);
    unsigned short port() const { return port_; }
    // Stops accepting; open requests are still answered, kept-alive connections close after their answer.
    void stopAccepting();
    bool draining() const { return draining_; }
    unsigned inFlight() const { return inFlight_; }

    // Used by the sessions.
    ServerContext& context() { return context_; }
    Api& api() { return api_; }
    const std::shared_ptr<ConnectionCounts>& connections() const { return connections_; }
    void requestBegan() { ++inFlight_; }
    void requestEnded() { --inFlight_; }

  private:
    void accept();

    ServerContext& context_;
    Api& api_;
    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::atomic<bool> draining_{false};
    std::atomic<unsigned> inFlight_{0};
    std::shared_ptr<ConnectionCounts> connections_;
};
