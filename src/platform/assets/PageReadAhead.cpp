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
        if (p.key.atlas == key.atlas && p.key.page == key.page) return;
    reads_.push_back({key, pool_.submit([reloader = source.reloader()] {
                          Read r;
                          r.ok = reloader(r.rgba);
                          // Looked at here, so that the game's thread never scans the pixels for it.
                          r.opaque = r.ok && TextureSource::allOpaque(r.rgba);
                          return r;
                      })});
}

bool PageReadAhead::update(const Lookup& lookup) {
    for (auto it = reads_.begin(); it != reads_.end(); ++it) {
        if (it->read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        Read r;
        try {
            r = it->read.get();
        } catch (const std::exception&) {
            r.ok = false; // the pool went away first
        }
        const Key key = it->key;
        reads_.erase(it);
        // A picture that could not be read is read when drawn, as it would have been.
        TextureSource* source = r.ok ? lookup(key) : nullptr;
        return source && source->takeReadAhead(std::move(r.rgba), r.opaque);
    }
    return false;
}

} // namespace pf
