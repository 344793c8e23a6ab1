#pragma once
#include "HttpExchange.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

class ConnectionCounts;
class HttpServer;

// One connection: reads a request within the header and body limits and timeouts, hands it to the API,
// writes the answer, and reads the next while the client keeps the connection alive. A connection over
// its address's limit is read once and answered 429.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    HttpSession(boost::asio::ip::tcp::socket socket, HttpServer& server, std::string address, bool overLimit);
    ~HttpSession();

    void start();

  private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    void readHeader();
    void onHeader(boost::beast::error_code ec);
    void onBody(boost::beast::error_code ec);
    void answer(HttpResponse response);
    void write(HttpResponse response, bool keepAlive);
    void onWritten(boost::beast::error_code ec, bool keepAlive);
    void close();
    void linger();
    HttpRequest toRequest() const;

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    HttpServer& server_;
    // Outlives the server when the I/O context, ending after it, destroys this session.
    std::shared_ptr<ConnectionCounts> connections_;
    std::string address_;
    bool overLimit_;
    bool counted_ = false;
    static constexpr std::chrono::seconds LINGER{2};
    static constexpr std::size_t MAX_LINGER_BYTES = 1 << 20;
    std::array<char, 4096> discard_;
    std::size_t lingered_ = 0;
};
