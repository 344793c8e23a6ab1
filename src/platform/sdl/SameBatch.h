#pragma once
#include "platform/display/RenderList.h"

#include <cstdint>
#include <vector>

namespace pf {

// True when batch `i` of `now` draws exactly what batch `i` of `before` drew: the same texture with the same
// pixels (`beforeVersions[i]` is its version then; a render texture never counts as the same), the same blend
// mode, the same triangles over the same vertices and, for an outline fill, the same colour.
bool sameBatch(const RenderList& now, const RenderList& before,
               const std::vector<std::uint64_t>& beforeVersions, size_t i);

// The texture versions of a list's batches, for a later sameBatch (0 for an untextured batch).
void textureVersions(const RenderList& list, std::vector<std::uint64_t>& versions);

} // namespace pf
