#include "spikes/parser/RandomSpikesTemplate.h"

#include "spikes/Utils.h"

bool RandomSpikesTemplate::containsScore(unsigned score) const {
    return minScore_ <= score && (maxScore_ == 0 || score <= maxScore_);
}

unsigned RandomSpikesTemplate::getSpikes() const {
    return Utils::getRandom(minSpikes_, maxSpikes_);
}

double RandomSpikesTemplate::getSize() const {
    // The parser refuses a schedule without sizes; a hand-made empty one keeps the base size.
    if (sizes_.empty()) return 1.0;
    const unsigned last = static_cast<unsigned>(sizes_.size() - 1);
    return sizes_[Utils::getRandom(0, last)];
}
