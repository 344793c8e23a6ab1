/*
 * Keeps one shared engine pointer, which it does not own, and the raster density with a counter
 * that goes up only when a positive, different density is set.
 */
#include "platform/display/FontEngine.h"

namespace pf {

namespace {
FontEngine* g_engine = nullptr;
double g_density = 1;
unsigned g_densityVersion = 1;
} // namespace

void FontEngine::setCurrent(FontEngine* engine) {
    g_engine = engine;
}
FontEngine* FontEngine::current() {
    return g_engine;
}
void FontEngine::setDensity(double density) {
    if (density > 0 && density != g_density) {
        g_density = density;
        ++g_densityVersion;
    }
}
double FontEngine::density() {
    return g_density;
}
unsigned FontEngine::densityVersion() {
    return g_densityVersion;
}

} // namespace pf
