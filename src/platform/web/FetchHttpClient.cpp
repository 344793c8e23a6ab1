/*
 * Carries HTTP requests from C++ to the browser's fetch() and the answers back. A request is
 * stored under a fresh id before the script starts; the script later asks for room for the body,
 * copies it in and reports the end under the same id. That report moves the answer into a queue,
 * and the caller's callback runs when pump() empties the queue. The page's address may also name
 * the server to use.
 */
#include "platform/web/FetchHttpClient.h"

#include "platform/storage/JsonText.h"

#include <emscripten.h>

namespace {

// The exported functions below receive only an id, so they reach the object through this pointer,
// which the constructor sets.
pf::FetchHttpClient* client = nullptr;

// The request through fetch(). The body is read piece by piece and given up past the cap; the answer
// comes back through brimvex_fetch_buffer (room for the body) and brimvex_fetch_finished.
// clang-format off
EM_JS(void, fetchSend, (int id, const char* method, const char* url, const char* headers,
                        const unsigned char* body, int bodySize, int timeoutMs, int maxBytes), {
    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(function() { timedOut = true; controller.abort(); }, timeoutMs);
    const init = {method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)),
                  signal: controller.signal, credentials: "omit", redirect: "error", cache: "no-store"};
    if (bodySize > 0) init.body = HEAPU8.slice(body, body + bodySize);
    function finish(status, failure, retryAfter, bytes) {
        // The timer runs until here, so the timeout covers reading the body as well as waiting for
        // the headers.
        clearTimeout(timer);
        if (bytes && bytes.length > 0) {
            // HEAPU8 is looked up after this call because the allocation may grow the memory and
            // replace the view. A null answer skips the copy, but the end is still reported.
            const at = _brimvex_fetch_buffer(id, bytes.length);
            if (at) HEAPU8.set(bytes, at);
        }
        _brimvex_fetch_finished(id, status, failure, retryAfter);
    }
    async function read(response) {
        const parts = [];
        let size = 0;
        if (response.body) {
            const reader = response.body.getReader();
            for (;;) {
                const piece = await reader.read();
                if (piece.done) break;
                size += piece.value.length;
                // A body of exactly maxBytes passes; one byte more ends the request with failure
                // 3, TOO_LARGE.
                if (size > maxBytes) {
                    reader.cancel();
                    finish(0, 3, 0, null);
                    return;
                }
                parts.push(piece.value);
            }
        }
        const bytes = new Uint8Array(size);
        let offset = 0;
        for (const part of parts) {
            bytes.set(part, offset);
            offset += part.length;
        }
        // Only a count of seconds is understood: "120" gives 120, while a date parses to NaN and
        // becomes 0, as a missing header does.
        const retry = parseInt(response.headers.get("Retry-After") || "0", 10);
        finish(response.status, 0, isFinite(retry) && retry > 0 ? retry : 0, bytes);
    }
    fetch(UTF8ToString(url), init).then(read).catch(function() { finish(0, timedOut ? 2 : 1, 0, null); });
});
// clang-format on

// The server the page's address names (?server=URL, or ?server=same-origin for the page's own), empty when
// it names none.
// Written into `text` (`size` bytes with the closing zero); returns the bytes it needs, 0 for none.
// clang-format off
EM_JS(int, pageServerAddress, (char* text, int size), {
    const named = new URLSearchParams(location.search).get("server");
    if (!named) return 0;
    const address = named == "same-origin" ? location.origin : named;
    stringToUTF8(address, text, size);
    return lengthBytesUTF8(address) + 1;
});
// clang-format on

const char* failureText(int failure) {
    // NETWORK has no case of its own and takes the default text.
    switch (failure) {
    case pf::FetchHttpClient::TIMEOUT:
        return "timed out";
    case pf::FetchHttpClient::TOO_LARGE:
        return "the answer is larger than the client takes";
    default:
        return "no answer from the network";
    }
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* brimvex_fetch_buffer(int id, int size) {
    return client && size > 0 ? client->bodyBuffer(id, static_cast<std::size_t>(size)) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void brimvex_fetch_finished(int id, int status, int failure, int retryAfter) {
    if (client) client->finished(id, status, failure, retryAfter);
}
}

namespace pf {

std::unique_ptr<HttpClient> HttpClient::makeSystem() {
    return std::make_unique<FetchHttpClient>();
}

std::string HttpClient::pageServer() {
    // An address longer than this is no server's: it is not taken.
    char address[512] = {};
    // The count includes the closing zero, so 511 bytes of address just fit. A longer one was cut
    // short in the buffer, and the check below turns it into an empty string.
    const int needed = pageServerAddress(address, sizeof address);
    return needed > 0 && needed <= static_cast<int>(sizeof address) ? std::string(address) : std::string();
}

FetchHttpClient::FetchHttpClient() {
    client = this;
}

FetchHttpClient::~FetchHttpClient() {
    // Answers still on their way find no client and are dropped.
    if (client == this) client = nullptr;
}

// Splits at the first colon only, so "X-Time: 10:30" gives the value "10:30". Leading spaces go, a
// repeated name keeps its last value, and contentType replaces a "Content-Type" line spelled the
// same way.
std::string FetchHttpClient::headersJson(const HttpRequest& request) {
    nlohmann::json headers = nlohmann::json::object();
    for (const std::string& line : request.headers) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        headers[line.substr(0, colon)] = value;
    }
    if (!request.contentType.empty()) headers["Content-Type"] = request.contentType;
    return JsonText::dump(headers);
}

// The script copies the strings and the body before fetchSend returns, so `request` and `headers`
// may end with this call.
void FetchHttpClient::send(HttpRequest request, Done done) {
    const int id = nextId_++;
    inFlight_[id] = InFlight{std::move(done), {}};
    const std::string headers = headersJson(request);
    fetchSend(id, request.method.c_str(), request.url.c_str(), headers.c_str(),
              reinterpret_cast<const unsigned char*>(request.body.data()),
              static_cast<int>(request.body.size()), static_cast<int>(request.timeoutMs),
              static_cast<int>(MAX_RESPONSE_BYTES));
}

// The room belongs to the request's entry and stays valid until finished() erases it. An unknown
// id or a size past the cap gets null.
std::uint8_t* FetchHttpClient::bodyBuffer(int id, std::size_t size) {
    auto it = inFlight_.find(id);
    if (it == inFlight_.end() || size > MAX_RESPONSE_BYTES) return nullptr;
    it->second.body.resize(size);
    return it->second.body.data();
}

// An HTTP error such as 404 still counts as an answer and keeps its status and body; only a failed
// fetch gives status 0 and an error text. Erasing the entry means a second report for the same id
// is ignored.
void FetchHttpClient::finished(int id, int status, int failure, long retryAfterSeconds) {
    auto it = inFlight_.find(id);
    if (it == inFlight_.end()) return;
    HttpResponse r;
    r.status = failure == NONE ? status : 0;
    if (failure == NONE)
        r.body.assign(it->second.body.begin(), it->second.body.end());
    else
        r.error = failureText(failure);
    r.retryAfterSeconds = retryAfterSeconds;
    // Handed over on the game's frame, never from the browser's callback.
    answered_.emplace_back(std::move(it->second.done), std::move(r));
    inFlight_.erase(it);
}

std::size_t FetchHttpClient::pump() {
    std::vector<std::pair<Done, HttpResponse>> due;
    // Swapped out first, so a callback may send new requests, and answers queued meanwhile wait
    // for the next pump without disturbing this loop.
    due.swap(answered_);
    for (auto& [done, response] : due)
        if (done) done(response);
    return due.size();
}

} // namespace pf
