/*
 * Tells whether a batch of one render list would draw the same as its counterpart in an earlier
 * list. The cheap fields are compared first, then the indices, then the vertices they reach.
 * textureVersions() has to be called when the earlier list is drawn, since a texture's version may
 * move on before sameBatch() compares it.
 */
#include "platform/sdl/SameBatch.h"

#include "platform/display/Texture.h"

#include <algorithm>
#include <cstring>

namespace pf {

bool sameBatch(const RenderList& now, const RenderList& before,
               const std::vector<std::uint64_t>& beforeVersions, size_t i) {
    const Batch& a = now.batches()[i];
    const Batch& b = before.batches()[i];
    if (a.texture != b.texture || a.blend != b.blend || a.opaque != b.opaque ||
        a.firstIndex != b.firstIndex || a.indexCount != b.indexCount || (a.outline < 0) != (b.outline < 0))
        return false;
    if (a.texture && (a.texture->isRenderTarget || a.texture->version() != beforeVersions[i])) return false;
    if (a.indexCount == 0) return true;
    const int* ia = now.indices().data() + a.firstIndex;
    const int* ib = before.indices().data() + b.firstIndex;
    if (std::memcmp(ia, ib, sizeof(int) * static_cast<size_t>(a.indexCount)) != 0) return false;
    // The comparison covers the span of vertices the indices reach: indices 4 5 6 4 6 7 give low 4
    // and high 7, so four vertices starting at 4. An empty batch has returned by now, so both
    // iterators can be read.
    const auto [low, high] = std::minmax_element(ia, ia + a.indexCount);
    if (static_cast<size_t>(*high) >= before.vertices().size()) return false;
    if (std::memcmp(now.vertices().data() + *low, before.vertices().data() + *low,
                    sizeof(Vertex) * static_cast<size_t>(*high - *low + 1)) != 0)
        return false;
    if (a.outline < 0) return true;
    // The triangles are the same, so the outlines are the same points; only their colour could differ.
    const OutlineFill& fa = now.outlines()[a.outline];
    const OutlineFill& fb = before.outlines()[b.outline];
    return fa.contourCount == fb.contourCount && fa.color.r == fb.color.r && fa.color.g == fb.color.g &&
           fa.color.b == fb.color.b && fa.color.a == fb.color.a;
}

void textureVersions(const RenderList& list, std::vector<std::uint64_t>& versions) {
    versions.clear();
    for (const Batch& b : list.batches())
        versions.push_back(b.texture ? b.texture->version() : 0);
}

} // namespace pf
