/*
 * Both questions go through the layers in the order they were added and stop at the first yes, so
 * one Back press is taken once.
 */
#include "spikes/StageLayerStack.h"

#include "spikes/StageLayer.h"

#include <algorithm>

bool StageLayerStack::back() const {
    return std::any_of(layers_.begin(), layers_.end(), [](StageLayer* layer) { return layer->takeBack(); });
}

bool StageLayerStack::anythingCoversMenu() const {
    return std::any_of(layers_.begin(), layers_.end(),
                       [](const StageLayer* layer) { return layer->coversMenu(); });
}
