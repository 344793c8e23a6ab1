/*
 * Binds the listening socket and keeps one accept pending at a time, starting a session for each
 * connection that arrives. The acceptor has a strand of its own and so does each socket, so
 * handlers of one connection don't overlap even when several threads run the I/O context. Stopping
 * sets a flag the sessions read too, then closes the acceptor.
 */
#include "HttpServer.h"

#include "HttpSession.h"
#include "JsonLog.h"

#include <boost/asio/strand.hpp>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::HttpServer(ServerContext& context, Api& api, asio::io_context& io)
    : context_(context), api_(api), io_(io), acceptor_(asio::make_strand(io)),
      connections_(std::make_shared<ConnectionCounts>(context.settings.connectionsPerAddress)) {}

bool HttpServer::listen(const std::string& address, std::string& error) {
    // The last colon splits host from port, so "::1:8080" gives the host "::1" and port 8080.
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos) {
        error = "--listen needs host:port, not '" + address + "'";
        return false;
    }
    boost::system::error_code ec;
    const asio::ip::address host = asio::ip::make_address(address.substr(0, colon), ec);
    if (ec) {
        error = "not an address: " + address.substr(0, colon);
        return false;
    }
    unsigned long port = 0;
    try {
        port = std::stoul(address.substr(colon + 1));
    } catch (const std::exception&) {
        // Text that isn't a number becomes a value above 65535, so the range check below reports
        // it.
        port = 70000;
    }
    if (port > 65535) {
        error = "not a port: " + address.substr(colon + 1);
        return false;
    }
    const tcp::endpoint endpoint(host, static_cast<unsigned short>(port));
    acceptor_.open(endpoint.protocol(), ec);
    // Each step runs only if the one before it succeeded, which leaves the first error in ec for
    // the message.
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + address + ": " + ec.message();
        return false;
    }
    // Read back from the socket because port 0 lets the system choose one.
    port_ = acceptor_.local_endpoint().port();
    accept();
    return true;
}

void HttpServer::accept() {
    // The handler holds a plain pointer to the server, which must therefore exist for as long as
    // the I/O context runs handlers.
    acceptor_.async_accept(asio::make_strand(io_), [this](boost::system::error_code ec, tcp::socket socket) {
        if (ec) {
            if (!draining_ && ec != asio::error::operation_aborted) {
                JsonLog::error("accept-failed", {{"what", ec.message()}});
                accept();
            }
            return;
        }
        boost::system::error_code peerError;
        const auto peer = socket.remote_endpoint(peerError);
        const std::string address = peerError ? "unknown" : peer.address().to_string();
        const bool overLimit = !connections_->open(address);
        // A connection over the limit still gets a session, which answers 429 and must not give
        // back a place it never took.
        std::make_shared<HttpSession>(std::move(socket), *this, address, overLimit)->start();
        accept();
    });
}

void HttpServer::stopAccepting() {
    // Set before the close, so the accept that the close aborts is not started again.
    draining_ = true;
    // An acceptor may not be used from two threads at once, so the close runs on its strand.
    asio::post(acceptor_.get_executor(), [this] {
        boost::system::error_code ec;
        acceptor_.close(ec);
    });
}
