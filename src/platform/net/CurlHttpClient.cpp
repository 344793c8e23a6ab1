/*
 * Carries out HTTP requests on one worker thread and hands the answers back on the thread that
 * calls pump(). send() queues a job, run() takes jobs in order and passes each to perform(), and
 * the response waits in answers_ until pump() calls its callback. One mutex guards both queues but
 * is not held during a transfer or a callback. Within perform(), curl's callbacks share a Transfer
 * that links them to the response and the cancel flag.
 */
#include "platform/net/CurlHttpClient.h"

#include "platform/net/CurlLibrary.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace pf {

namespace {

struct Transfer {
    HttpResponse* response;
    const std::atomic<bool>* cancel = nullptr;
    bool tooLarge = false;
};

// Curl calls this from time to time during a transfer, so a cancel takes effect at the next call.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<Transfer*>(user);
    return transfer->cancel && transfer->cancel->load() ? 1 : 0; // non-zero aborts the transfer
}

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so the stored body never passes the limit, even when the server
    // declares no length.
    if (transfer->response->body.size() + bytes > HttpClient::MAX_RESPONSE_BYTES) {
        // Lets perform() tell this case from other write errors.
        transfer->tooLarge = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    transfer->response->body.append(data, bytes);
    return bytes;
}

// Curl passes one header line at a time, without a terminating zero, hence the string copy before
// parsing. "Retry-After: 120" yields 120, while a date starts with a letter and yields 0.
// Returning anything but the full byte count would abort the transfer.
std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    static constexpr char NAME[] = "retry-after:";
    const std::size_t nameLength = sizeof NAME - 1;
    if (bytes > nameLength) {
        bool same = true;
        for (std::size_t i = 0; i < nameLength && same; ++i)
            same = std::tolower(static_cast<unsigned char>(data[i])) == NAME[i];
        // Only the delay in seconds; a date is treated as not said.
        if (same)
            transfer->response->retryAfterSeconds =
                std::strtol(std::string(data + nameLength, bytes - nameLength).c_str(), nullptr, 10);
    }
    return bytes;
}

} // namespace

std::unique_ptr<HttpClient> HttpClient::makeSystem() {
    return std::make_unique<CurlHttpClient>();
}

std::string HttpClient::pageServer() {
    return {}; // a desktop program has no page
}

CurlHttpClient::CurlHttpClient() {
    // Started in the body, when the mutex, queues and flag that run() uses already exist.
    worker_ = std::thread([this] { run(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so the worker cannot miss it between checking its condition and
        // going to sleep. It is also atomic because checkCancel() reads it without the lock during
        // a transfer.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void CurlHttpClient::send(HttpRequest request, Done done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(request), std::move(done)});
    }
    wake_.notify_one();
}

std::size_t CurlHttpClient::pump() {
    std::deque<Answer> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (answers_.empty()) return 0;
        // Taking the whole queue lets the callbacks run unlocked, so one may call send() without
        // deadlock. Answers that arrive meanwhile wait for the next pump().
        due.swap(answers_);
    }
    for (Answer& a : due) {
        if (a.done) a.done(a.response);
    }
    return due.size();
}

void CurlHttpClient::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so send() and pump() do not wait on the network.
        HttpResponse response = perform(job.request, &stopping_);
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back({std::move(response), std::move(job.done)});
    }
}

HttpResponse CurlHttpClient::perform(const HttpRequest& request, const std::atomic<bool>* cancel) {
    HttpResponse response;
    const CurlLibrary* lib = CurlLibrary::get();
    if (!lib) {
        response.error = "the network client could not start: " + CurlLibrary::loadError();
        return response;
    }
    CURL* curl = lib->easyInit();
    if (!curl) {
        response.error = "the network client could not start";
        return response;
    }
    Transfer transfer{&response, cancel};
    curl_slist* headers = nullptr;
    for (const std::string& h : request.headers)
        headers = lib->slistAppend(headers, h.c_str());
    if (!request.contentType.empty())
        headers = lib->slistAppend(headers, ("Content-Type: " + request.contentType).c_str());
    // No "Expect: 100-continue" pause before a record's body.
    headers = lib->slistAppend(headers, "Expect:");

    lib->easySetopt(curl, CURLOPT_URL, request.url.c_str());
    lib->easySetopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "GET")
        lib->easySetopt(curl, CURLOPT_HTTPGET, 1L);
    else {
        // Curl does not copy this body, so `request` must stay unchanged until easyPerform()
        // returns. The explicit size lets it contain zero bytes. These options alone would send a
        // POST; CURLOPT_CUSTOMREQUEST puts the real method name in its place.
        lib->easySetopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        lib->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    lib->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back to the caller as a plain 3xx status.
    lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L); // a thread of its own: no SIGALRM for timeouts
    lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    lib->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MAX_RESPONSE_BYTES));
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    lib->easySetopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    lib->easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
    // Curl calls the progress function only when this is 0; without it, cancelling would have no
    // effect.
    lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
    lib->easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode result = lib->easyPerform(curl);
    // CURLE_OK means the exchange finished, not that the server agreed: a 404 arrives here with
    // its status set and no error text.
    if (result == CURLE_OK) {
        long status = 0;
        lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
    } else {
        // Drops a partly received body, so a failed request carries only its error.
        response.body.clear();
        response.error = transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED ? "the answer is too large"
                                                                                : lib->easyStrerror(result);
    }
    lib->slistFreeAll(headers);
    lib->easyCleanup(curl);
    return response;
}

} // namespace pf
