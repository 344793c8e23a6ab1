#pragma once

// The settings of one ball a level puts into play when a round starts.
class BallTemplate {
  public:
    BallTemplate() = default;
    BallTemplate(double size, double speed, double speedMod, int direction, bool random)
        : size_(size), speed_(speed), speedMod_(speedMod), direction_(direction), random_(random) {}

    // Size factor; 1 is the ball's base size.
    double getSize() const { return size_; }
    // Initial speed factor.
    double getSpeed() const { return speed_; }
    // Added to the speed factor at every wall hit.
    double getSpeedMod() const { return speedMod_; }
    // Initial direction in degrees, 0 along +x, 90 along +y (down the screen); only used when not random.
    int getDirection() const { return direction_; }
    bool isRandom() const { return random_; }

  private:
    double size_ = 0;
    double speed_ = 0;
    double speedMod_ = 0;
    int direction_ = 0;
    bool random_ = false;
};
