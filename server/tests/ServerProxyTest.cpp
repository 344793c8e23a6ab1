// Two server processes on one database behind nginx, as deployed: they answer alike, and the same
// submission reaching both at once is one round.
#include "support/FreePort.h"
#include "support/Program.h"
#include "support/Rounds.h"
#include "support/StoredRounds.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

using nlohmann::json;
using namespace Rounds;

namespace {

// nginx in the foreground, in one process, with every file it writes in `folder`.
std::unique_ptr<Program> startNginx(const std::string& folder, unsigned short port, unsigned short a,
                                    unsigned short b) {
    std::filesystem::create_directories(folder + "/logs");
    std::ofstream(folder + "/nginx.conf")
        << "daemon off;\nmaster_process off;\nworker_processes 1;\npid " << folder << "/nginx.pid;\n"
        << "error_log " << folder << "/logs/error.log;\nevents { worker_connections 256; }\n"
        << "http {\n  access_log off;\n  client_body_temp_path " << folder << "/body;\n  proxy_temp_path "
        << folder << "/proxy;\n  fastcgi_temp_path " << folder << "/fastcgi;\n  uwsgi_temp_path " << folder
        << "/uwsgi;\n  scgi_temp_path " << folder << "/scgi;\n  client_max_body_size 65k;\n"
        << "  upstream brimvex { server 127.0.0.1:" << a << "; server 127.0.0.1:" << b << "; keepalive 8; }\n"
        << "  server {\n    listen 127.0.0.1:" << port
        << ";\n    location / {\n      proxy_pass http://brimvex;\n"
        << "      proxy_http_version 1.1;\n      proxy_set_header Connection \"\";\n    }\n  }\n}\n";
    auto nginx = std::make_unique<Program>(
        std::vector<std::string>{"/usr/sbin/nginx", "-p", folder, "-c", folder + "/nginx.conf"},
        std::map<std::string, std::string>{}, folder + "/stdout", folder + "/stderr");
    const HttpClient http(port);
    for (int i = 0; i < 200 && http.get("/v1/health").status != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return nginx;
}

TEST(ServerProxyTest, TwoInstancesBehindNginxTakeTheSameRetriedSubmissionAsOneRound) {
    TestServer first;
    ASSERT_TRUE(first.ready()) << first.error();
    TestServer second(TestServer::Options{{}, first.db()});
    ASSERT_TRUE(second.ready()) << second.error();
    char folder[] = "/tmp/brimvex-server-nginx-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const unsigned short port = FreePort::find();
    const std::unique_ptr<Program> nginx = startNginx(folder, port, first.port(), second.port());
    const HttpClient proxy(port);
    ASSERT_EQ(proxy.get("/v1/health").status, 200u)
        << Program::readFile(std::string(folder) + "/logs/error.log");

    // A player made through one instance is known to the other; both name the same daily challenge.
    const Player ann = newPlayer(proxy);
    EXPECT_EQ(first.http().get("/v1/players/me", ann.secret).status, 200u);
    EXPECT_EQ(second.http().get("/v1/players/me", ann.secret).status, 200u);
    EXPECT_EQ(first.http().get("/v1/daily").body, second.http().get("/v1/daily").body);

    const TicketAnswer t = ticket(first.http(), ann, R"({"level": 4})");
    const Made round = play(4, t.seed, 2);
    ASSERT_TRUE(round.error.empty()) << round.error;
    std::this_thread::sleep_for(
        std::chrono::milliseconds(static_cast<int>(waitFor(round.record) * 1000) + 100));
    // The client's retries land at once: twice through the proxy and once straight on each instance.
    std::vector<std::future<HttpResult>> answers;
    for (const HttpClient* via : {&proxy, &proxy, &first.http(), &second.http()})
        answers.push_back(std::async(std::launch::async, [via, &ann, &t, &round] {
            return submit(*via, ann, t.ticket, round.bytes);
        }));
    std::vector<json> bodies;
    for (auto& a : answers) {
        const HttpResult r = a.get();
        EXPECT_EQ(r.status, 201u) << r.body << r.error;
        bodies.push_back(json::parse(r.body, nullptr, false));
    }
    for (const json& b : bodies)
        EXPECT_EQ(b, bodies.front());
    EXPECT_EQ(bodies.front()["score"], round.record.score);
    const StoredRounds stored = StoredRounds::read(first.db(), "level:4");
    ASSERT_TRUE(stored.error.empty()) << stored.error;
    EXPECT_EQ(stored.playerOfRound.size(), 1u);
    EXPECT_EQ(first.http().get("/v1/boards/4").body, second.http().get("/v1/boards/4").body);
    std::filesystem::remove_all(folder);
}

} // namespace
