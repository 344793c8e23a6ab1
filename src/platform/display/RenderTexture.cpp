/*
 * Records display objects as lists of triangles instead of painting them at once. Each draw adds a
 * pass after the earlier ones, until clear drops them all.
 */
#include "platform/display/RenderTexture.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

#include <cmath>

namespace pf {

RenderTexture::RenderTexture(double width, double height, double density)
    : TextureSource(static_cast<int>(std::ceil(width * density)),
                    static_cast<int>(std::ceil(height * density)), density, {}) {
    isRenderTarget = true;
}

void RenderTexture::draw(DisplayObject& object, const Matrix& matrix, BlendMode blend) {
    RenderList list;
    RenderContext ctx(list);
    RenderState parent;
    // The density scale stands on the left so that it applies last, turning points into pixels.
    parent.matrix = Matrix::scaling(density(), density()) * matrix;
    parent.blend = blend;
    renderChild(object, ctx, parent);
    passes_.push_back(std::move(list));
    touch();
    DisplayObject::markChanged();
}

void RenderTexture::clear() {
    passes_.clear();
    touch();
    DisplayObject::markChanged();
}

} // namespace pf
