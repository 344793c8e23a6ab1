#pragma once
#include "platform/display/Sprite.h"
#include "utils/FrameFunction.h"

#include <memory>
#include <string>
#include <vector>

class Figure;
class Spike;
class SpikeTemplate;

// Places the spikes of one figure, runs their growth animation (the figure cuts them into its fill) and
// answers whether a ball touches one. Each side has a frame in the figure's turning layer: origin at the
// side's start vertex, x along the side, y into the figure.
class SpikeHandler {
  public:
    static constexpr double MIN_SIZE = 0.5;
    static constexpr double MAX_SIZE = 2;
    static constexpr double DEFAULT_SIZE = 1;
    static constexpr double SIZE_STEP = 0.5;
    static constexpr unsigned SPIKE_FPS = 30;
    // Steps of one change after the first: 0.2 s at SPIKE_FPS.
    static constexpr unsigned SPIKE_TIME = SPIKE_FPS / 5;
    static constexpr double MIN_OFFSET = 0;
    static constexpr double CENTER_LINE_X = 10000;
    static constexpr double CENTER_LINE_Y = 0;

    explicit SpikeHandler(Figure& figure);
    ~SpikeHandler();
    SpikeHandler(const SpikeHandler&) = delete;
    SpikeHandler& operator=(const SpikeHandler&) = delete;

    const std::vector<pf::Sprite*>& getLines() const { return lines_; }

    void prepare();
    // A random change of `count` spikes kept off the stretch next to the ball, whose centre (ballX, ballY) is
    // given in the frame of `parent` (null: the figure's parent). Ignored within MIN_HIT_SPIKE_TIME of the
    // last change unless count is 0.
    void changeSpikes(unsigned count, double ballX, double ballY, unsigned ballSize,
                      const pf::DisplayObject* parent = nullptr);
    // A scripted change; templates that do not fit the figure are skipped (the level reader refuses them).
    void changeSpikesFromTemplate(const std::vector<SpikeTemplate>* templates);
    // Empty when every template names a side of the figure and an x within that side; else the first fault,
    // with its index in `faultAt` when given.
    static std::string validateTemplates(const std::vector<SpikeTemplate>& templates, const Figure& figure,
                                         std::size_t* faultAt = nullptr);

    void setSizeModFromRandomTemplate(double mod);
    void increaseSize();
    void decreaseSize();
    double getSizeMod() const { return sizeMod_; }

    // The circle (frame of `parent`, null: the figure's parent) touches a spike grown past MIN_HIT_SIZE.
    bool isHitSpike(double x, double y, unsigned radius, double rotation,
                    const pf::DisplayObject* parent = nullptr) const;

    // The spikes of a side, showing and hiding, by ascending x; valid until the next call.
    const std::vector<Spike*>& getSortedSpikes(unsigned side);
    // The side-frame point (x, y) of `side` in the coordinates of `form`.
    pf::Point& getSpikePoint(const pf::DisplayObject& form, const Spike& spike, unsigned side, double x,
                             double y, pf::Point& out) const;

    void stop();
    void destroy();

    // The growth animation's step, run by the frame scheduler at SPIKE_FPS.
    void animationStep();

    const std::vector<Spike*>& getSpikes() const { return spikes_; }
    unsigned getCounter() const { return counter_; }
    bool isAnimating() const { return enabled_; }
    double getLastHit() const { return lastHit_; }
    bool isBusy(unsigned side, long position) const;
    // The starts at which a spike could be placed now on `side`, given a spare range (if any).
    const std::vector<unsigned>& findCandidates(unsigned side, bool hasSpare, double spareStart,
                                                double spareEnd);

  private:
    void hideAll();
    void startAnimation();
    bool placeSpike(Spike& spike, unsigned side);
    void markBusy(const Spike& spike, bool busy);
    void computeSpareRanges(double ballX, double ballY, unsigned ballSize, const pf::DisplayObject* parent);
    void removeHidden();
    // Maps the figure frame into `parent`'s frame.
    pf::Matrix figureToParent(const pf::DisplayObject* parent) const;

    Figure& figure_;
    std::vector<std::unique_ptr<pf::Sprite>> frames_;
    std::vector<pf::Sprite*> lines_;
    std::vector<double> cos_, sin_;
    std::vector<std::vector<bool>> busy_;
    std::vector<bool> spareActive_;
    std::vector<double> spareStart_, spareEnd_;
    std::vector<Spike*> spikes_;
    std::vector<Spike*> sorted_;
    std::vector<unsigned> candidates_;
    double sizeMod_ = DEFAULT_SIZE;
    unsigned counter_ = 0;
    bool enabled_ = false;
    double lastHit_ = 0;
    FrameFunction animation_;
    bool registered_ = false;
};
