#pragma once

// One scripted bonus of a hit script.
class BonusTemplate {
  public:
    BonusTemplate() = default;
    // A life of 0 stands for the default life (Config::BONUS_LIFE).
    BonusTemplate(unsigned type, int x, int y, unsigned life, unsigned delay);

    unsigned getType() const { return type_; }
    // Position relative to the figure's centre, in logical points.
    int getX() const { return x_; }
    int getY() const { return y_; }
    // Wall hits the bonus stays; never 0.
    unsigned getLife() const { return life_; }
    unsigned getDelay() const { return delay_; }

  private:
    unsigned type_ = 0;
    int x_ = 0;
    int y_ = 0;
    unsigned life_ = 0;
    unsigned delay_ = 0;
};
