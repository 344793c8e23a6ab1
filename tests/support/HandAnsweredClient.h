#pragma once
// A network client whose requests wait until the test answers them by hand, for the online services'
// tests that set the clock themselves or count what a frame allocates.
#include "platform/net/HttpClient.h"

#include <deque>
#include <string>
#include <utility>

class HandAnsweredClient : public pf::HttpClient {
  public:
    struct Waiting {
        pf::HttpRequest request;
        Done done;
    };
    void send(pf::HttpRequest request, Done done) override {
        waiting.push_back({std::move(request), std::move(done)});
    }
    std::size_t pump() override { return 0; }
    bool isAvailable() const override { return true; }
    // Answers the oldest request whose address ends with `path`; false when none waits.
    bool answer(const std::string& path, int status, const std::string& body) {
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            const std::string& url = it->request.url;
            if (url.size() < path.size() || url.compare(url.size() - path.size(), path.size(), path) != 0)
                continue;
            Waiting w = std::move(*it);
            waiting.erase(it);
            pf::HttpResponse r;
            r.status = status;
            r.body = body;
            w.done(r);
            return true;
        }
        return false;
    }
    std::deque<Waiting> waiting;
};
