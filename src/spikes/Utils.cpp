/*
 * Steps an index around a ring: with length 5, 4 leads to 0.
 */
#include "spikes/Utils.h"

int Utils::getNextIndex(int index, int length) {
    const int next = index + 1;
    return next >= length ? 0 : next;
}

int Utils::getPrevIndex(int index, int length) {
    const int prev = index - 1;
    return prev < 0 ? length - 1 : prev;
}
