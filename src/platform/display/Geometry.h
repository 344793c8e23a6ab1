/*
 * Plain value types for points, rectangles and affine transforms, in doubles. Matrices are
 * composed with the parent's on the left, carry local points outward through apply, and bring them
 * back through inverted.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace pf {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool contains(double px, double py) const {
        // The left and top edges are inside, the right and bottom are not, so rectangles side by
        // side never both claim a point on their shared edge.
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    Rectangle united(const Rectangle& o) const {
        // An empty rectangle adds nothing, not even its position.
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
};

// A 2D affine transform: (x, y) -> (a·x + c·y + tx, b·x + d·y + ty).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix identity() { return {}; }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double angle) {
        double cs = std::cos(angle), sn = std::sin(angle);
        return {cs, sn, -sn, cs, 0, 0};
    }

    // The transform that applies `first`, then this one.
    Matrix operator*(const Matrix& first) const {
        return {a * first.a + c * first.b,        b * first.a + d * first.b,
                a * first.c + c * first.d,        b * first.c + d * first.d,
                a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point apply(const Point& p) const { return apply(p.x, p.y); }
    double determinant() const { return a * d - b * c; }
    Matrix inverted() const {
        double det = determinant();
        // A flattened plane has no inverse. The all-zero matrix sends every point to (0, 0), so
        // test the determinant first where that would mislead, as Sprite::hitTest does.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset runs through the inverted linear part and is negated: scale 2 with tx = 10
        // gives ia = 0.5 and tx = -5.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Rectangle applyToRect(const Rectangle& r) const {
        // A rotation can put any corner outermost, so all four are needed.
        Point p[4] = {apply(r.x, r.y), apply(r.right(), r.y), apply(r.x, r.bottom()),
                      apply(r.right(), r.bottom())};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (const auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

} // namespace pf
