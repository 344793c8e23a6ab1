#pragma once
#include "platform/display/Color.h"
#include "platform/display/Geometry.h"

#include <cstdint>
#include <vector>

namespace pf {

class TextureSource;

// Laid out exactly as SDL_Vertex, so the SDL backend hands the array over without copying.
struct Vertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

// One draw call: consecutive indices sharing a texture and a blend mode.
struct Batch {
    TextureSource* texture = nullptr;
    BlendMode blend = BlendMode::Normal;
    int firstIndex = 0;
    int indexCount = 0;
    // Flat colour at full alpha throughout: the backend may skip blending.
    bool opaque = false;
    // Index into RenderList::outlines() when the batch is one flat fill whose outlines are known; its
    // triangles (the fill and a feathered rim) draw the same thing for a backend that does not use them.
    int outline = -1;
};

// Closed outlines in target pixels, filled together in one colour with the non-zero rule: a backend can
// give every pixel the share of it that they cover, so edges are smooth and outlines that meet along an
// edge (the bands of a border) show no seam.
struct OutlineFill {
    int firstContour = 0;
    int contourCount = 0;
    Rgba8 color;
};

// One closed outline: `count` points of RenderList::outlinePoints() from `first`.
struct Contour {
    int first = 0;
    int count = 0;
};

// The whole display list of one frame flattened into triangles, in drawing order, in target pixels.
// Kept between frames so its vectors keep their capacity: a steady scene allocates nothing.
class RenderList {
  public:
    void clear();
    // Appends `count` vertices and returns the index of the first, opening a new batch when the texture
    // or the blend mode changes.
    int beginGeometry(TextureSource* texture, BlendMode blend, bool opaque = false);
    void addVertex(const Vertex& v) { vertices_.push_back(v); }
    void addTriangle(int i0, int i1, int i2);
    // Opens a batch of its own for one flat fill given by outlines, then its contours one by one.
    void beginOutlineFill(Rgba8 color);
    void beginContour();
    void addOutlinePoint(const Point& p);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    const std::vector<OutlineFill>& outlines() const { return outlines_; }
    const std::vector<Contour>& contours() const { return contours_; }
    const std::vector<Point>& outlinePoints() const { return outlinePoints_; }

  private:
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Batch> batches_;
    std::vector<OutlineFill> outlines_;
    std::vector<Contour> contours_;
    std::vector<Point> outlinePoints_;
};

// What a display object needs to draw itself: the transform from its local points to target pixels,
// its accumulated alpha and brightness, and the list to append to.
struct RenderState {
    Matrix matrix;
    double alpha = 1;
    double brightness = 0;
    BlendMode blend = BlendMode::Normal;
};

class RenderContext {
  public:
    explicit RenderContext(RenderList& list) : list_(list) {}

    RenderList& list() { return list_; }
    // Appends a textured (or, with no texture, plain) quad of the local rectangle.
    void addQuad(const RenderState& s, TextureSource* texture, const Rectangle& local, double u0, double v0,
                 double u1, double v1, Rgb color, double alpha);
    // Appends triangles given by local points (x, y pairs) and indices, in one flat colour.
    void addTriangles(const RenderState& s, const std::vector<Point>& points, const std::vector<int>& indices,
                      Rgb color, double alpha);

    // Appends triangles over local points whose colours blend between them: point k takes
    // colors[k / pointsPerColor], so a colour may be shared by several points (a row of them).
    void addShadedTriangles(const RenderState& s, const std::vector<Point>& points,
                            const std::vector<int>& indices, const std::vector<Rgb>& colors,
                            int pointsPerColor, double alpha);

    // Appends a feathered rim half a device pixel wide outside the outline (local points, in order), fading
    // from half the fill's alpha to transparent: a pixel whose centre lies just outside gets about the share
    // of it the fill covers, so polygon edges look smooth without multisampling.
    void addEdgeFeather(const RenderState& s, const Point* outline, size_t count, Rgb color, double alpha);

    // Flat fills that know their outlines: the fill's triangles and rim go into a batch of their own that
    // also carries the outlines, so a backend may fill those with exact edge coverage instead. False when
    // the state needs a second pass (brightening) or another blend mode; then use addTriangles and
    // addEdgeFeather.
    bool beginOutlineFill(const RenderState& s, Rgb color, double alpha);
    // One closed part of the fill begun last: its triangles over `points`, its outline from `outlineFrom`.
    void addOutlineContour(const RenderState& s, const std::vector<Point>& points,
                           const std::vector<int>& indices, size_t outlineFrom);

  private:
    void addRim(const RenderState& s, const Point* outline, size_t n, Rgba8 inner);
    void addBrightnessPass(const RenderState& s, int first, int vertexCount, const std::vector<int>* indices,
                           TextureSource* texture);
    RenderList& list_;
    Rgba8 outlineColor_;
};

} // namespace pf
