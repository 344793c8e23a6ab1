/*
 * Shares one process-wide pointer, not owned here; current() is null until setCurrent() installs
 * one.
 */
#include "platform/services/ScreenAwake.h"

namespace pf {

namespace {
ScreenAwake* g_current = nullptr;
} // namespace

void ScreenAwake::setCurrent(ScreenAwake* awake) {
    g_current = awake;
}

ScreenAwake* ScreenAwake::current() {
    return g_current;
}

} // namespace pf
