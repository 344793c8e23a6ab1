// libFuzzer target for the push payload reader: built only with -DBRIMVEX_FUZZ=ON (clang), run as
//   build-fuzz/tests/fuzz/fuzz_push_payload -max_total_time=60 -close_fd_mask=2
// (-close_fd_mask=2 silences the reader's complaints about bad payloads; the fuzzer still reports.)
// It aborts when a payload that is not JSON pays, when a gift pays beyond the largest gift, or when a
// gift with an identifier pays twice.
#include "app/GlobalProfile.h"
#include "app/Push.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    GlobalProfile::open("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    Push& push = Push::getInstance();
    const std::int64_t paid = push.handlePayload(input);
    if (paid == 0) return 0;
    if (paid < 0 || paid > Push::MAX_GIFT_COINS || !nlohmann::json::accept(input)) std::abort();
    const auto gift = Push::parseGift(input);
    if (!gift) std::abort();
    if (gift->id && push.handlePayload(input) != 0) std::abort();
    return 0;
}
