#pragma once

#include <cstddef>
#include <vector>

// A block of float samples, one vector per channel. A looping signal treats its end as joined to its
// start: anything written past either end lands on the other side, so note tails and echoes that run over
// the loop point ring on at the beginning instead of being cut.
class Signal {
  public:
    static constexpr int SAMPLE_RATE = 44100;

    Signal(int channels, std::size_t frames, bool looping);

    int getChannels() const { return static_cast<int>(data.size()); }
    std::size_t getFrames() const { return frames; }
    bool isLooping() const { return looping; }
    double getSeconds() const { return static_cast<double>(frames) / SAMPLE_RATE; }

    float* channel(int c) { return data[c].data(); }
    const float* channel(int c) const { return data[c].data(); }

    // Adds a sample at any frame index; out-of-range indices wrap when looping and are dropped otherwise.
    void add(int c, long frame, float value);
    // Gains of an equal-power pan (-1 left .. 1 right): a sound keeps its loudness wherever it sits.
    struct Pan {
        float left = 1, right = 1;
    };
    static Pan panGains(float pan);
    // Adds a mono sample placed by `pan`; a mono signal ignores the pan.
    void addPanned(long frame, float value, const Pan& pan);
    // Adds another signal of the same shape, scaled.
    void mix(const Signal& other, float gain);

    float getPeak() const;
    double getRms() const;
    void scale(float gain);
    // Scales so that the highest absolute sample is `peak`; a silent signal stays silent.
    void normalise(float peak);
    // Short ramps at both ends, so a one-shot sound can never start or stop with a step.
    void fadeEdges(double inSeconds, double outSeconds);

    static long toFrames(double seconds) { return static_cast<long>(seconds * SAMPLE_RATE + 0.5); }

  private:
    std::vector<std::vector<float>> data;
    std::size_t frames;
    bool looping;

    long wrap(long frame) const;
};
