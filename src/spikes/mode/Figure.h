#pragma once
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

class Ball;
class SpikeHandler;

// The closed outline the ball flies in. It builds its vertices, draws its fill on a turning layer, finds
// which side a ball touches, redraws the fill with the spikes cut in, sends border pulses and turns to rest.
// Subclasses store their parameter and then call init(), since the outline builder needs it.
class Figure : public pf::Sprite {
  public:
    static constexpr double CIRCLE_R = 354.9676041556469;
    static constexpr double BIG_R = 251;
    static constexpr pf::Rgb COLOR = 0xE7E6DA;
    static constexpr double BORDER_SIZE = 30;
    static constexpr double BORDER_SCALE = 1.5;
    static constexpr double BORDER_TIME = 1;
    static constexpr double DEFAULT_GEM_MIN_R = 0.55;
    static constexpr double DEFAULT_GEM_MAX_R = 0.8;
    static constexpr unsigned DIR_NONE = 999;
    // Spikes, showing and hiding, that one mask is drawn with before its storage has to grow.
    static constexpr std::size_t MAX_MASK_SPIKES = 64;

    ~Figure() override;

    void rotate(double angle);
    double getRotation() const { return turningLayer_.rotation(); }

    bool isWallHit(const Ball& ball);
    // The lowest-numbered side the ball touches, or DIR_NONE; keeps the contact for the bounce.
    unsigned getDirection(const Ball& ball);
    // The same for a circle at (x, y) in the round frame with radius r.
    unsigned getDirectionAt(double x, double y, double r);
    const pf::Point& getLastCollPoint() const { return lastCollPoint_; }
    double getLastCollLength() const { return lastCollLength_; }
    // Unit vector out of the figure at the last contact (round frame): the side's outward normal, or at a
    // concave corner the direction from the ball's centre to the corner.
    const pf::Point& getLastCollNormal() const { return lastCollNormal_; }

    bool isPointOut(double x, double y) const;
    // Distance from the round-frame point (x, y) to side `side` as it stands turned by φ.
    double getDistanceToSide(unsigned side, double x, double y) const;
    // The side nearest to the round-frame point (x, y), with the nearest point of it in `nearest`.
    unsigned getNearestSide(double x, double y, pf::Point& nearest) const;
    // The outward unit normal of side `side` as it stands turned by φ.
    pf::Point getSideNormal(unsigned side) const;

    // Redraws the fill with the spikes as notches and sets each spike's current height.
    void prepareMask(double percent, SpikeHandler& spikeHandler);
    void drawBorder(pf::Rgb color = COLOR);
    void hide();
    // Ends the turn to rest that hide() started, leaving the angle where it stands.
    void stopTurn();
    void addSpikeLines(const std::vector<pf::Sprite*>& lines);

    const std::vector<pf::Point>& getVerticies() const { return vertices_; }
    const std::vector<double>& getSegments() const { return segments_; }
    const std::vector<unsigned>& getDirections() const { return directions_; }
    std::size_t sideCount() const { return vertices_.size(); }

    double getScoreScale() const { return scoreScale_; }
    virtual double getGameOverRotation() const = 0;
    virtual double getMinGemR() const { return DEFAULT_GEM_MIN_R; }
    virtual double getMaxGemR() const { return DEFAULT_GEM_MAX_R; }

    // Frames of the end-of-round turn from the current angle: never fewer than seven.
    unsigned getHideFrames() const;
    const std::string& getPoolId() const { return poolId_; }
    pf::Sprite& getTurningLayer() { return turningLayer_; }
    const pf::Shape& getFill() const { return fill_; }
    // The outline the fill was last drawn from, in the figure frame.
    const std::vector<pf::Point>& getMaskOutline() const { return outline_; }
    int activeBorderCount() const { return static_cast<int>(activeBorders_.size()); }

    void destroy();

  protected:
    Figure();
    // Builds the outline, draws it plain and numbers the sides; called by every subclass constructor.
    void init();
    virtual void prepareVerticies() = 0;
    // Side lengths computed from their ends.
    void computeSegments();
    // round(φ/step)·step, halves upwards.
    static double roundToStep(double angle, double step);

    std::vector<pf::Point> vertices_;
    std::vector<double> segments_;
    bool shifted_ = false;
    double scoreScale_ = 1;

  private:
    void drawPlainOutline();
    void reserveMask();
    pf::Point outwardNormal(const pf::Point& a, const pf::Point& b) const;
    // The vertices turned by φ, remade only when φ has changed since the last test.
    const std::vector<pf::Point>& turnedVertices() const;
    std::unique_ptr<pf::Shape> buildBorder(pf::Rgb color) const;
    void finishBorder(pf::Shape* band, pf::Rgb color);

    std::string poolId_;
    std::vector<unsigned> directions_;
    pf::Point lastCollPoint_;
    double lastCollLength_ = 0;
    pf::Point lastCollNormal_;
    // +1 when the outline runs clockwise on screen (every built-in one does), -1 otherwise.
    double winding_ = 1;
    pf::Point borderCenter_;
    pf::Sprite turningLayer_;
    pf::Shape fill_;
    std::vector<pf::Point> outline_;
    std::vector<std::unique_ptr<pf::Shape>> activeBorders_;
    mutable std::vector<pf::Point> turned_;
    mutable double turnedAngle_ = 0;
    mutable bool turnedValid_ = false;
};
