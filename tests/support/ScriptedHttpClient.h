#pragma once
// A network client whose answers the test gives: every request waits, in the order sent, until the test
// answers it; the answer reaches the caller at the next pump(), as the real client's do.
#include "platform/net/HttpClient.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

class ScriptedHttpClient : public pf::HttpClient {
  public:
    struct Sent {
        pf::HttpRequest request;
        Done done;
    };

    void send(pf::HttpRequest request, Done done) override {
        waiting.push_back({std::move(request), std::move(done)});
    }
    std::size_t pump() override {
        std::deque<std::pair<Done, pf::HttpResponse>> ready = std::move(answers_);
        answers_.clear();
        for (auto& [done, response] : ready)
            done(response);
        return ready.size();
    }
    bool isAvailable() const override { return true; }

    // Answers the oldest waiting request whose address holds `part`; false when none does.
    bool answer(const std::string& part, pf::HttpResponse response) {
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            if (it->request.url.find(part) == std::string::npos) continue;
            answers_.emplace_back(std::move(it->done), std::move(response));
            waiting.erase(it);
            return true;
        }
        return false;
    }
    static pf::HttpResponse ok(std::string body) {
        pf::HttpResponse r;
        r.status = 200;
        r.body = std::move(body);
        return r;
    }

    std::deque<Sent> waiting;

  private:
    std::deque<std::pair<Done, pf::HttpResponse>> answers_;
};
