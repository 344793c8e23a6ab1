#pragma once
#include "platform/display/Geometry.h"

#include <deque>
#include <vector>

// Points that live longer than one call (a ball's remembered positions, its direction polygon) are borrowed
// from here and given back, so a running round makes no new points once the pool has grown to its need.
class PointPool {
  public:
    // The process's pool, or this thread's own while a pf::ThreadOverride<PointPool> scope lasts.
    static PointPool& getInstance();
    PointPool() = default;
    PointPool(const PointPool&) = delete;
    PointPool& operator=(const PointPool&) = delete;

    pf::Point* getPoint(double x = 0, double y = 0);
    void putPoint(pf::Point* p);
    // Gives back every point of the list and empties it.
    void putPoints(std::vector<pf::Point*>& points);

    std::size_t freeCount() const { return free_.size(); }
    std::size_t createdCount() const { return storage_.size(); }

  private:
    // A deque never moves its elements, so handed-out pointers stay valid as it grows.
    std::deque<pf::Point> storage_;
    std::vector<pf::Point*> free_;
};
