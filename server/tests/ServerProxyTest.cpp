// Two server processes on one database behind nginx, as deployed: they answer alike, and the same
// submission reaching both at once is one round; and the site the package ships, run by nginx with TLS in
// front of two instances.
#include "support/FreePort.h"
#include "support/Program.h"
#include "support/Rounds.h"
#include "support/StoredRounds.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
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

// Replaces the one `from` in `text` by `to`; false when `from` is not there exactly once, so that a
// change to the shipped file that the test no longer follows fails instead of testing something else.
bool replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

// The requests an instance answered on `route`, from its own /metrics.
long answered(const HttpClient& instance, const std::string& route) {
    std::istringstream lines(instance.get("/metrics").body);
    const std::regex counted("brimvex_requests_total\\{route=\"" + route + "\",status=\"200\"\\} ([0-9]+)");
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, m, counted)) return std::stol(m[1]);
    return 0;
}

struct CurlAnswer {
    int code = 0;
    std::string body;
    std::string location;
    // What curl printed, for a failure's message.
    std::string raw;
};

// One request through the site by curl, which checks the certificate against `ca` for the site's name.
CurlAnswer curl(const std::string& url, unsigned short port, const std::string& ca,
                const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {"/usr/bin/curl",
                                     "-s",
                                     "--max-time",
                                     "10",
                                     "--cacert",
                                     ca,
                                     "--resolve",
                                     "boards.example.org:" + std::to_string(port) + ":127.0.0.1",
                                     "-w",
                                     "\n%{http_code} %{redirect_url}"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(url);
    std::string out;
    CurlAnswer a;
    a.raw = std::to_string(Program::run(argv, out, 20000)) + ": " + out;
    const std::size_t last = out.rfind('\n');
    if (last == std::string::npos) return a;
    a.body = out.substr(0, last);
    std::istringstream tail(out.substr(last + 1));
    tail >> a.code >> a.location;
    return a;
}

// The shipped site in `folder` with this machine's ports, the two instances and a throw-away certificate
// (folder/boards.pem, for the site's name), included in an nginx.conf whose every file is in `folder`;
// what went wrong, or nothing.
std::string writeShippedSite(const std::string& folder, unsigned short plain, unsigned short tls,
                             unsigned short first, unsigned short second) {
    std::filesystem::create_directories(folder + "/logs");
    const std::string cert = folder + "/boards.pem", key = folder + "/boards.key";
    std::string out;
    if (Program::run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                      "-subj", "/CN=boards.example.org", "-addext", "subjectAltName=DNS:boards.example.org",
                      "-keyout", key, "-out", cert},
                     out) != 0)
        return "openssl: " + out;
    std::string site = Program::readFile(BRIMVEX_SOURCE_DIR "/dist/server/nginx-brimvex-server.conf");
    if (site.empty()) return "the shipped site cannot be read";
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"listen 80;", "listen 127.0.0.1:" + std::to_string(plain) + ";"},
             {"listen [::]:80;", ""},
             {"listen 443 ssl http2;", "listen 127.0.0.1:" + std::to_string(tls) + " ssl http2;"},
             {"listen [::]:443 ssl http2;", ""},
             {"server 127.0.0.1:8641 ", "server 127.0.0.1:" + std::to_string(first) + " "},
             {"server 127.0.0.1:8642 ", "server 127.0.0.1:" + std::to_string(second) + " "},
             {"/etc/ssl/certs/boards.example.org.pem", cert},
             {"/etc/ssl/private/boards.example.org.key", key}})
        if (!replaceOnce(site, from, to)) return "the shipped site no longer has: " + from;
    std::ofstream(folder + "/site.conf") << site;
    std::ofstream(folder + "/nginx.conf")
        << "daemon off;\nmaster_process off;\nworker_processes 1;\npid " << folder << "/nginx.pid;\n"
        << "error_log " << folder << "/logs/error.log;\nevents { worker_connections 256; }\n"
        << "http {\n  access_log off;\n  client_body_temp_path " << folder << "/body;\n  proxy_temp_path "
        << folder << "/proxy;\n  fastcgi_temp_path " << folder << "/fastcgi;\n  uwsgi_temp_path " << folder
        << "/uwsgi;\n  scgi_temp_path " << folder << "/scgi;\n  include " << folder << "/site.conf;\n}\n";
    return "";
}

TEST(ServerProxyTest, TheShippedSiteEndsTlsAndSpreadsRequestsOverTwoInstances) {
    TestServer first;
    ASSERT_TRUE(first.ready()) << first.error();
    TestServer second(TestServer::Options{{}, first.db()});
    ASSERT_TRUE(second.ready()) << second.error();
    char made[] = "/tmp/brimvex-server-site-XXXXXX";
    ASSERT_TRUE(::mkdtemp(made));
    const std::string folder = made;
    const std::string cert = folder + "/boards.pem";
    const unsigned short plain = FreePort::find(), tls = FreePort::find();
    const std::string error = writeShippedSite(folder, plain, tls, first.port(), second.port());
    ASSERT_TRUE(error.empty()) << error;
    Program nginx({"/usr/sbin/nginx", "-p", folder, "-c", folder + "/nginx.conf"}, {}, folder + "/stdout",
                  folder + "/stderr");
    const std::string base = "https://boards.example.org:" + std::to_string(tls);
    CurlAnswer health;
    for (int i = 0; i < 200 && health.code != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        health = curl(base + "/v1/health", tls, cert);
    }
    ASSERT_EQ(health.code, 200) << health.raw << Program::readFile(folder + "/stderr")
                                << Program::readFile(folder + "/logs/error.log");
    EXPECT_EQ(json::parse(health.body, nullptr, false), json({{"status", "ok"}}));

    // Plain HTTP is sent on to HTTPS.
    const CurlAnswer redirected =
        curl("http://boards.example.org:" + std::to_string(plain) + "/v1/daily", plain, cert);
    EXPECT_EQ(redirected.code, 301);
    EXPECT_EQ(redirected.location, "https://boards.example.org/v1/daily");

    // A player made through the site is known to both instances; requests reach both.
    const long before = answered(first.http(), "/v1/daily") + answered(second.http(), "/v1/daily");
    const CurlAnswer made1 = curl(base + "/v1/players", tls, cert, {"-X", "POST"});
    ASSERT_EQ(made1.code, 201) << made1.body;
    const std::string secret = json::parse(made1.body).value("secret", "");
    EXPECT_EQ(first.http().get("/v1/players/me", secret).status, 200u);
    EXPECT_EQ(second.http().get("/v1/players/me", secret).status, 200u);
    constexpr int READS = 20;
    for (int i = 0; i < READS; ++i)
        EXPECT_EQ(curl(base + "/v1/daily", tls, cert).code, 200);
    const long byFirst = answered(first.http(), "/v1/daily"), bySecond = answered(second.http(), "/v1/daily");
    EXPECT_EQ(byFirst + bySecond - before, READS);
    EXPECT_GT(byFirst, 0);
    EXPECT_GT(bySecond, 0);

    // A body over the record limit is refused by the proxy already.
    std::ofstream(folder + "/large.bvr") << std::string(70 * 1024, 'x');
    EXPECT_EQ(curl(base + "/v1/rounds?ticket=x", tls, cert,
                   {"-X", "POST", "-H", "Content-Type: application/octet-stream", "--data-binary",
                    "@" + folder + "/large.bvr"})
                  .code,
              413);
    nginx.signal(SIGTERM);
    nginx.wait(5000);
    std::filesystem::remove_all(folder);
}

} // namespace
