/*
 * Settles the default life at construction, so getLife() returns the value already substituted.
 */
#include "spikes/parser/BonusTemplate.h"

#include "spikes/Config.h"

BonusTemplate::BonusTemplate(unsigned type, int x, int y, unsigned life, unsigned delay)
    : type_(type), x_(x), y_(y), life_(life == 0 ? Config::BONUS_LIFE : life), delay_(delay) {}
