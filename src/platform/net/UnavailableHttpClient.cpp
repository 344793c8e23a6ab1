/*
 * Answers with a fixed failure: send() keeps only the callback, and pump() empties the queue
 * first, so requests sent from callbacks wait for the next pump.
 */
#include "platform/net/UnavailableHttpClient.h"

namespace pf {

void UnavailableHttpClient::send(HttpRequest /*request*/, Done done) {
    waiting_.push_back(std::move(done));
}

std::size_t UnavailableHttpClient::pump() {
    std::vector<Done> due;
    due.swap(waiting_);
    HttpResponse answer;
    answer.error = reason_;
    for (Done& done : due) {
        if (done) done(answer);
    }
    return due.size();
}

} // namespace pf
