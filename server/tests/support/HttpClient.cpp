#include "HttpClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;

HttpResult HttpClient::request(const std::string& method, const std::string& target, const std::string& body,
                               const std::string& bearer, const std::string& contentType,
                               const std::map<std::string, std::string>& extraHeaders) const {
    HttpResult result;
    try {
        asio::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(60));
        stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
        http::request<http::string_body> req(http::string_to_verb(method), target, 11);
        req.set(http::field::host, "127.0.0.1");
        if (!bearer.empty()) req.set(http::field::authorization, "Bearer " + bearer);
        // An empty body sends no Content-Type, whatever the caller passed.
        if (!body.empty()) req.set(http::field::content_type, contentType);
        // These come last and set() replaces, so an extra header overrides one set above.
        for (const auto& [k, v] : extraHeaders)
            req.set(k, v);
        req.body() = body;
        // Sets Content-Length from the body, so it must follow the body's assignment.
        req.prepare_payload();
        http::write(stream, req);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // 64 << 20 is 64 MiB, above Beast's default limit for a response.
        parser.body_limit(64 << 20);
        http::read(stream, buffer, parser);
        const auto& res = parser.get();
        result.status = res.result_int();
        result.body = res.body();
        for (const auto& field : res)
            result.headers[std::string(field.name_string())] = std::string(field.value());
        beast::error_code ec;
        // The answer is already copied, so a failed shutdown goes to ec and is ignored.
        stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}
