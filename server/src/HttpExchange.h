#pragma once
#include <functional>
#include <map>
#include <string>

// A request as the API sees it, apart from any socket: the HTTP layer fills it, the fuzzer and the unit
// tests make their own.
struct HttpRequest {
    std::string method;
    // The target's path, still percent-encoded, and its query split into names and values.
    std::string path;
    std::map<std::string, std::string> query;
    std::string authorization;
    std::string contentType;
    std::string body;
    std::string clientAddress;
};

struct HttpResponse {
    unsigned status = 200;
    std::string contentType = "application/json";
    std::string body;
    // Seconds, for 429 and 503; 0: no Retry-After header.
    int retryAfter = 0;
    // The route's name for the metrics ("/v1/boards/{level}"), never the path itself.
    std::string route;
};

// Called exactly once per request, from whichever thread finished it.
using HttpReply = std::function<void(HttpResponse)>;

// Splits "a=1&b=x%20y" into names and values, percent-decoded; a name given twice keeps its first value.
std::map<std::string, std::string> parseQuery(const std::string& query);
