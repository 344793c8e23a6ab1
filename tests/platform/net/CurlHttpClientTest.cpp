// The desktop's HTTP client against servers of the test's own on 127.0.0.1: answers come only when the
// caller pumps, on its thread; a refused connection, a server that never answers and one that sends more
// than the size cap all end as failures with a reason, within the request's timeout.
#include "platform/net/CurlHttpClient.h"

#include "support/OneShotServer.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Content-Length matches the body exactly, so a transfer that fails does so because of the
// client's limits and not a malformed answer.
std::string answerWithBody(std::size_t bytes) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes) + "\r\nConnection: close\r\n\r\n" +
           std::string(bytes, 'x');
}

// Sends one request and pumps every 2 ms until the callback has run. The loop waits 3 s longer
// than the request's own timeout, so that a timeout is reported by the client and not cut short
// here. With no answer at all it records a test failure and returns a default response.
pf::HttpResponse fetchOnce(const std::string& url, long timeoutMs = 3000) {
    pf::CurlHttpClient client;
    pf::HttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    std::optional<pf::HttpResponse> answer;
    const std::thread::id caller = std::this_thread::get_id();
    bool onCaller = false;
    client.send(request, [&](const pf::HttpResponse& r) {
        answer = r;
        onCaller = std::this_thread::get_id() == caller;
    });
    // send() must not call back by itself, even for an exchange that fails at once.
    EXPECT_FALSE(answer) << "answered before a pump";
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs + 3000);
    while (!answer && std::chrono::steady_clock::now() < end) {
        client.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(answer) << "no answer by the timeout";
    EXPECT_TRUE(onCaller);
    return answer.value_or(pf::HttpResponse{});
}

TEST(CurlHttpClient, answersArriveOnlyWhenPumpedOnTheCallersThread) {
    OneShotServer server(answerWithBody(5));
    const pf::HttpResponse r = fetchOnce(server.url());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "xxxxx");
}

TEST(CurlHttpClient, failuresEndWithAReasonAndNoBody) {
    struct Case {
        const char* name;
        std::function<std::string()> reply; // empty: nobody listens on the port
        long timeoutMs;
    };
    // One byte over the cap is the smallest body that must be refused; aBodyAtTheCapIsKept covers
    // the other side of that limit. The silent server gets a short 400 ms timeout because that
    // case has to wait it out.
    const Case cases[] = {
        {"a body past the cap", [] { return answerWithBody(pf::HttpClient::MAX_RESPONSE_BYTES + 1); }, 5000},
        {"a server that never answers", [] { return std::string(); }, 400},
        {"a refused connection", nullptr, 3000},
    };
    for (const Case& c : cases) {
        // Declared outside the if so that the server lives until fetchOnce() has returned. The URL
        // with a free port stays in use only when the case has no reply function.
        std::unique_ptr<OneShotServer> server;
        std::string url = "http://127.0.0.1:" + std::to_string(ServerProcess::freePort()) + "/";
        if (c.reply) {
            server = std::make_unique<OneShotServer>(c.reply());
            url = server->url();
        }
        const auto start = std::chrono::steady_clock::now();
        const pf::HttpResponse r = fetchOnce(url, c.timeoutMs);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
        EXPECT_TRUE(r.body.empty()) << c.name;
        // This margin of 2 s is tighter than the 3 s fetchOnce() allows, so a late failure is
        // caught even though an answer came.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.timeoutMs + 2000))
            << c.name;
    }
}

TEST(CurlHttpClient, aBodyAtTheCapIsKept) {
    OneShotServer server(answerWithBody(pf::HttpClient::MAX_RESPONSE_BYTES));
    const pf::HttpResponse r = fetchOnce(server.url());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), pf::HttpClient::MAX_RESPONSE_BYTES);
}

} // namespace

namespace {

TEST(CurlHttpClient, closingBreaksOffAnExchangeThatHangs) {
    OneShotServer silent("");
    const auto start = std::chrono::steady_clock::now();
    {
        pf::CurlHttpClient client;
        pf::HttpRequest request;
        request.url = silent.url();
        // The timeout is far above the 3 s checked at the end, so running into it cannot pass for
        // a prompt close.
        request.timeoutMs = 10000;
        // No callback is given and nothing pumps: the client is destroyed at the end of this block
        // with the exchange still open.
        client.send(request, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the exchange is under way
    }
    // The time covers the 200 ms sleep and the client's destructor, which must therefore end the
    // exchange without waiting for its 10 s timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

} // namespace
