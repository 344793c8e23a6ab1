#pragma once
// What a picture of a filled outline must show, worked out from the outline alone: for every pixel of a
// canvas whether its centre lies inside (even-odd crossings along its row) and how far it lies from the
// nearest edge and the nearest corner. Picture tests compare the renderer's pixels with it.
#include "platform/display/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

class OutlineReference {
  public:
    // Distances beyond this many pixels are not worked out; they read as "far".
    static constexpr double REACH = 3;

    OutlineReference(int width, int height, const std::vector<pf::Point>& outline)
        : width_(width), height_(height), inside_(static_cast<size_t>(width) * height, false),
          edge_(inside_.size(), REACH), corner_(inside_.size(), REACH) {
        markInside(outline);
        for (size_t i = 0; i < outline.size(); ++i) {
            markEdge(outline[i], outline[(i + 1) % outline.size()]);
            markCorner(outline[i]);
        }
    }

    bool inside(int x, int y) const { return inside_[index(x, y)]; }
    double edgeDistance(int x, int y) const { return edge_[index(x, y)]; }
    double cornerDistance(int x, int y) const { return corner_[index(x, y)]; }

  private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

    void markInside(const std::vector<pf::Point>& p) {
        std::vector<double> crossings;
        for (int y = 0; y < height_; ++y) {
            const double yc = y + 0.5;
            crossings.clear();
            for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
                if ((p[i].y > yc) != (p[j].y > yc))
                    crossings.push_back(p[i].x + (yc - p[i].y) * (p[j].x - p[i].x) / (p[j].y - p[i].y));
            std::sort(crossings.begin(), crossings.end());
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const int from = std::max(0, static_cast<int>(std::ceil(crossings[k] - 0.5)));
                const int to = std::min(width_, static_cast<int>(std::ceil(crossings[k + 1] - 0.5)));
                for (int x = from; x < to; ++x)
                    inside_[index(x, y)] = true;
            }
        }
    }

    // Only the pixels near the edge: every row it passes, within REACH of its piece in that row.
    void markEdge(const pf::Point& a, const pf::Point& b) {
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - REACH)));
        const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + REACH)));
        for (int y = y0; y <= y1; ++y) {
            double lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
            if (std::fabs(b.y - a.y) > 1e-12) {
                const double band0 = y - REACH, band1 = y + 1 + REACH;
                const double t0 = std::clamp((band0 - a.y) / (b.y - a.y), 0.0, 1.0);
                const double t1 = std::clamp((band1 - a.y) / (b.y - a.y), 0.0, 1.0);
                lo = std::min(a.x + t0 * (b.x - a.x), a.x + t1 * (b.x - a.x));
                hi = std::max(a.x + t0 * (b.x - a.x), a.x + t1 * (b.x - a.x));
            }
            const int x0 = std::max(0, static_cast<int>(std::floor(lo - REACH)));
            const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(hi + REACH)));
            for (int x = x0; x <= x1; ++x) {
                double& d = edge_[index(x, y)];
                d = std::min(d, segmentDistance(a, b, x + 0.5, y + 0.5));
            }
        }
    }

    void markCorner(const pf::Point& c) {
        const int y0 = std::max(0, static_cast<int>(std::floor(c.y - REACH)));
        const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(c.y + REACH)));
        const int x0 = std::max(0, static_cast<int>(std::floor(c.x - REACH)));
        const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(c.x + REACH)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                double& d = corner_[index(x, y)];
                d = std::min(d, std::hypot(x + 0.5 - c.x, y + 0.5 - c.y));
            }
    }

    static double segmentDistance(const pf::Point& a, const pf::Point& b, double x, double y) {
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
    }

    int width_, height_;
    std::vector<bool> inside_;
    std::vector<double> edge_, corner_;
};
