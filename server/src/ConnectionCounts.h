#pragma once
#include <map>
#include <mutex>
#include <string>

// Open connections per client address, bounded. Shared by the server and its sessions, so that a session
// destroyed after the server (when the I/O context ends) still gives its place back safely.
class ConnectionCounts {
  public:
    explicit ConnectionCounts(unsigned perAddress) : perAddress_(perAddress) {}
    // False when the address already holds as many connections as it may.
    bool open(const std::string& address) {
        std::lock_guard lock(mutex_);
        unsigned& n = counts_[address];
        if (n >= perAddress_) {
            if (n == 0) counts_.erase(address);
            return false;
        }
        ++n;
        return true;
    }
    void close(const std::string& address) {
        std::lock_guard lock(mutex_);
        const auto it = counts_.find(address);
        if (it == counts_.end()) return;
        if (--it->second == 0) counts_.erase(it);
    }

  private:
    unsigned perAddress_;
    std::mutex mutex_;
    std::map<std::string, unsigned> counts_;
};
