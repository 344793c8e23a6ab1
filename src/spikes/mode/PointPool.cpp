#include "spikes/mode/PointPool.h"

#include "platform/display/ThreadOverride.h"

PointPool& PointPool::getInstance() {
    if (PointPool* own = pf::ThreadOverride<PointPool>::get()) return *own;
    // Never destroyed: balls hold points until the process ends.
    static PointPool* instance = new PointPool();
    return *instance;
}

pf::Point* PointPool::getPoint(double x, double y) {
    pf::Point* p;
    if (free_.empty()) {
        storage_.emplace_back();
        p = &storage_.back();
        // Room for every point ever made, so giving them all back never grows the stack.
        if (free_.capacity() < storage_.size()) free_.reserve(storage_.size() * 2);
    } else {
        p = free_.back();
        free_.pop_back();
    }
    p->x = x;
    p->y = y;
    return p;
}

void PointPool::putPoint(pf::Point* p) {
    if (p) free_.push_back(p);
}

void PointPool::putPoints(std::vector<pf::Point*>& points) {
    for (pf::Point* p : points)
        putPoint(p);
    points.clear();
}
