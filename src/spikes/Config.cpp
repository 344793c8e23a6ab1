#include "spikes/Config.h"

// Every value is a compile-time constant; this unit only makes sure the header stands on its own.
static_assert(Config::PRIZES.size() == 11, "the prize wheel has eleven sectors");
static_assert(Config::BONUS_LIFE > 0, "a scripted bonus must stay at least one wall hit");
