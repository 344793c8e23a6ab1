#include "platform/assets/PageReadAhead.h"

#include "platform/assets/WorkerPool.h"

#include <chrono>

namespace pf {

PageReadAhead::PageReadAhead(WorkerPool& pool) : pool_(pool) {}

PageReadAhead::~PageReadAhead() {
    for (Pending& p : reads_)
        if (p.read.valid()) p.read.wait();
}

void PageReadAhead::read(const Key& key, const TextureSource& source) {
    if (!source.awaitsReading()) return;
    for (const Pending& p : reads_)
        if (same(p.key, key)) return;
    for (const Queued& q : queued_)
        if (same(q.key, key)) return;
    queued_.push_back({key, source.reloader()});
    if (reads_.empty() && handedOver_.empty()) startNext({});
}

void PageReadAhead::startNext(const Lookup& lookup) {
    while (!queued_.empty() && reads_.empty()) {
        Queued next = std::move(queued_.front());
        queued_.erase(queued_.begin());
        if (lookup) {
            const TextureSource* source = lookup(next.key);
            if (!source || !source->awaitsReading()) continue;
        }
        reads_.push_back({next.key, pool_.submit([reloader = std::move(next.reloader)] {
                              Read r;
                              r.ok = reloader(r.rgba);
                              // Looked at here, so that the game's thread never scans the pixels for it.
                              r.opaque = r.ok && TextureSource::allOpaque(r.rgba);
                              return r;
                          })});
    }
}

bool PageReadAhead::handedOverIsUploading(const Lookup& lookup) {
    if (handedOver_.empty()) return false;
    const TextureSource* source = lookup(handedOver_.front());
    if (source && source->isUploadingAhead()) return true;
    handedOver_.clear();
    return false;
}

bool PageReadAhead::update(const Lookup& lookup) {
    if (handedOverIsUploading(lookup)) return false;
    if (reads_.empty()) {
        startNext(lookup);
        return false;
    }
    Pending& pending = reads_.front();
    if (pending.read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    Read r;
    try {
        r = pending.read.get();
    } catch (const std::exception&) {
        r.ok = false; // the pool went away first
    }
    const Key key = pending.key;
    reads_.clear();
    // A picture that could not be read is read when drawn, as it would have been.
    TextureSource* source = r.ok ? lookup(key) : nullptr;
    const bool taken = source && source->takeReadAhead(std::move(r.rgba), r.opaque);
    if (taken)
        handedOver_.push_back(key);
    else
        startNext(lookup);
    return taken;
}

} // namespace pf
