#pragma once
#include "platform/display/Color.h"
#include "platform/display/Geometry.h"
#include "platform/display/RenderList.h"
#include "platform/display/Texture.h"

#include <vector>

namespace pf {

class DisplayObject;

// A texture drawn from display objects. Each draw() takes a snapshot of the object's geometry as it is now,
// so the backend can paint the texture when it is first shown and paint it again, by itself, whenever the
// graphics context loses its textures. The textures a snapshot uses must outlive it.
class RenderTexture : public TextureSource {
  public:
    // A size in points; `density` pixels per point.
    RenderTexture(double width, double height, double density = 1);

    // Draws `object` with its own transform, then `matrix` (in points of this texture).
    void draw(DisplayObject& object, const Matrix& matrix = Matrix::identity(),
              BlendMode blend = BlendMode::Normal);
    void clear();

    double width() const { return pixelWidth() / density(); }
    double height() const { return pixelHeight() / density(); }
    // The snapshots in drawing order, in target pixels.
    const std::vector<RenderList>& passes() const { return passes_; }

  private:
    std::vector<RenderList> passes_;
};

} // namespace pf
