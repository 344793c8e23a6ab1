#pragma once
#include <utility>
#include <vector>

// A random spike schedule: how many spikes, of which size, for a range of scores.
class RandomSpikesTemplate {
  public:
    RandomSpikesTemplate() = default;
    // maxScore 0 means the range has no upper bound; sizes must not be empty.
    RandomSpikesTemplate(unsigned minScore, unsigned maxScore, unsigned minSpikes, unsigned maxSpikes,
                         std::vector<double> sizes)
        : minScore_(minScore), maxScore_(maxScore), minSpikes_(minSpikes), maxSpikes_(maxSpikes),
          sizes_(std::move(sizes)) {}

    unsigned getMinScore() const { return minScore_; }
    unsigned getMaxScore() const { return maxScore_; }
    bool isNoMaxScoreLimit() const { return maxScore_ == 0; }
    // True when score lies in [minScore, maxScore], or at or above minScore for an open range.
    bool containsScore(unsigned score) const;
    unsigned getMinSpikes() const { return minSpikes_; }
    unsigned getMaxSpikes() const { return maxSpikes_; }
    const std::vector<double>& getSizes() const { return sizes_; }

    // A spike count drawn uniformly from minSpikes to maxSpikes inclusive.
    unsigned getSpikes() const;
    // One of the size factors, each equally likely.
    double getSize() const;

  private:
    unsigned minScore_ = 0;
    unsigned maxScore_ = 0;
    unsigned minSpikes_ = 0;
    unsigned maxSpikes_ = 0;
    std::vector<double> sizes_;
};
