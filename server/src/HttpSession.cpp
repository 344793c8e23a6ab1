/*
 * Drives one connection as a chain of asynchronous steps: read the header, read the body, hand the
 * request to the API, write the answer, then read again or close. Each pending step holds a shared
 * pointer to the session, which is destroyed once no step is left. The steps run on the socket's
 * strand, so the fields need no lock; the API's reply is posted back to it. Refusals skip the API
 * and end the connection after their answer.
 */
#include "HttpSession.h"

#include "ApiAnswer.h"
#include "ConnectionCounts.h"
#include "HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include <chrono>

namespace beast = boost::beast;
namespace http = beast::http;

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket, HttpServer& server, std::string address,
                         bool overLimit)
    : stream_(std::move(socket)), server_(server), connections_(server.connections()),
      address_(std::move(address)), overLimit_(overLimit) {}

HttpSession::~HttpSession() {
    // Only a connection that was counted gives a place back; otherwise a refused one would lower
    // the count of the address's other connections.
    if (!overLimit_) connections_->close(address_);
}

void HttpSession::start() {
    // Runs on the strand, and outside the constructor because shared_from_this needs an owning
    // shared pointer.
    boost::asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readHeader(); });
}

void HttpSession::readHeader() {
    const ServerSettings& s = server_.context().settings;
    // A parser serves a single message, so each request gets a new one. buffer_ is kept, since it
    // may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(s.maxHeaderBytes));
    // The larger of the two limits applies here, before the request's path has been looked at.
    parser_->body_limit(std::max(s.maxRecordBytes, s.maxJsonBytes));
    // On a kept-alive connection this also bounds the idle wait for the next request.
    stream_.expires_after(std::chrono::milliseconds(s.headerTimeoutMs));
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
}

void HttpSession::onHeader(beast::error_code ec) {
    if (ec == http::error::header_limit) {
        server_.context().metrics.rejection("header-too-large");
        write(ApiAnswer::refuse(431, "header-too-large", "The request's header is larger than allowed."),
              false);
        return;
    }
    // A Content-Length over the body limit is refused by the parser with the header already.
    if (ec == http::error::body_limit) return onBody(ec);
    if (ec) return close();
    // A chunked body declares no length; it passes here and meets the parser's limit while it is
    // being read.
    if (const auto length = parser_->content_length();
        length && *length > std::max(server_.context().settings.maxRecordBytes,
                                     server_.context().settings.maxJsonBytes)) {
        server_.context().metrics.rejection("too-large");
        write(ApiAnswer::refuse(413, "too-large", "The request's body is larger than allowed."), false);
        return;
    }
    stream_.expires_after(std::chrono::milliseconds(server_.context().settings.bodyTimeoutMs));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onBody(ec); });
}

void HttpSession::onBody(beast::error_code ec) {
    if (ec == http::error::body_limit) {
        server_.context().metrics.rejection("too-large");
        write(ApiAnswer::refuse(413, "too-large", "The request's body is larger than allowed."), false);
        return;
    }
    if (ec) return close();
    // No deadline runs while the API works on the answer; write sets a new one.
    stream_.expires_never();
    if (overLimit_) {
        server_.context().metrics.rejection("connections");
        write(ApiAnswer::refuse(429, "too-many-connections", "This address holds too many connections.", 1),
              false);
        return;
    }
    // Marks that onWritten owes a requestEnded. Refusals don't reach this line, so they must not
    // lower the count.
    counted_ = true;
    server_.requestBegan();
    server_.api().handle(toRequest(), [self = shared_from_this()](HttpResponse response) {
        // The reply may come from another thread, so the answer goes through the strand before it
        // touches the parser or the stream.
        boost::asio::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
            self->answer(std::move(response));
        });
    });
}

HttpRequest HttpSession::toRequest() const {
    const auto& message = parser_->get();
    HttpRequest r;
    r.method = std::string(message.method_string());
    const std::string target(message.target());
    const std::size_t question = target.find('?');
    // Without a "?" the position is npos, and the whole target becomes the path.
    r.path = target.substr(0, question);
    if (question != std::string::npos) r.query = parseQuery(target.substr(question + 1));
    r.authorization = std::string(message[http::field::authorization]);
    r.contentType = std::string(message[http::field::content_type]);
    r.body = message.body();
    r.clientAddress = address_;
    return r;
}

void HttpSession::answer(HttpResponse response) {
    // Draining is read when the answer is ready, so a stop that began during the request still
    // closes this connection.
    const bool keepAlive = parser_->get().keep_alive() && !server_.draining();
    write(std::move(response), keepAlive);
}

void HttpSession::write(HttpResponse response, bool keepAlive) {
    // async_write only refers to the message, so the handler shares its ownership until the write
    // ends. Version 11 stands for HTTP/1.1.
    auto message = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(response.status), parser_ ? parser_->get().version() : 11);
    message->set(http::field::server, "brimvex-server");
    message->set(http::field::content_type, response.contentType);
    if (response.retryAfter > 0) message->set(http::field::retry_after, std::to_string(response.retryAfter));
    message->body() = std::move(response.body);
    message->keep_alive(keepAlive);
    // Sets Content-Length from the body, so it must follow the body's assignment.
    message->prepare_payload();
    stream_.expires_after(std::chrono::milliseconds(server_.context().settings.bodyTimeoutMs));
    http::async_write(stream_, *message,
                      [self = shared_from_this(), message, keepAlive](beast::error_code ec, std::size_t) {
                          self->onWritten(ec, keepAlive);
                      });
}

void HttpSession::onWritten(beast::error_code ec, bool keepAlive) {
    // Done on a failed write too, so a client that went away can't keep the in-flight count above
    // zero.
    if (counted_) {
        counted_ = false;
        server_.requestEnded();
    }
    if (ec || !keepAlive) return close();
    readHeader();
}

void HttpSession::close() {
    beast::error_code ec;
    // Ends only the sending side, so the client sees the end of the answer while its own data can
    // still be read.
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
    // A client still sending what we refused would see the connection reset before it reads the answer:
    // what it sends is read and dropped for a moment (a lingering close), within a bound.
    stream_.expires_after(LINGER);
    linger();
}

void HttpSession::linger() {
    // Returning without a new read drops the last shared pointer, and the destructor then closes
    // the socket. The deadline is set once in close, so it covers all the reads together, not each
    // one.
    if (lingered_ >= MAX_LINGER_BYTES) return;
    stream_.async_read_some(boost::asio::buffer(discard_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                self->lingered_ += n;
                                if (!ec) self->linger();
                            });
}
