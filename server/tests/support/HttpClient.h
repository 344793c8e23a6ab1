#pragma once
#include <map>
#include <string>

// A plain blocking HTTP/1.1 client for the tests (Boost.Beast), one connection per request.
struct HttpResult {
    unsigned status = 0;
    std::string body;
    std::map<std::string, std::string> headers;
    // Set when no answer came (refused, closed, timed out).
    std::string error;
};

class HttpClient {
  public:
    explicit HttpClient(unsigned short port) : port_(port) {}

    HttpResult request(const std::string& method, const std::string& target, const std::string& body = "",
                       const std::string& bearer = "", const std::string& contentType = "application/json",
                       const std::map<std::string, std::string>& extraHeaders = {}) const;
    HttpResult get(const std::string& target, const std::string& bearer = "") const {
        return request("GET", target, "", bearer);
    }

  private:
    unsigned short port_;
};
