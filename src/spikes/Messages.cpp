/*
 * Builds level and achievement keys from a number without checking its range; achievTitle(7) gives
 * ACHIEV_07_TITLE.
 */
#include "spikes/Messages.h"

#include "spikes/TextTables.h"

std::string Messages::levelTitle(unsigned levelId) {
    return LEVEL_TITLE_ + std::to_string(levelId);
}

std::string Messages::achievTitle(unsigned index) {
    return TextTables::fillPlaceholders(ACHIEV_TITLE, TextTables::leadingZero(index));
}

std::string Messages::achievDescr(unsigned index) {
    return TextTables::fillPlaceholders(ACHIEV_DESCR, TextTables::leadingZero(index));
}
