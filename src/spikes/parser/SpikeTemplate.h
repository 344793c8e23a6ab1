#pragma once

// One scripted spike of a hit script.
class SpikeTemplate {
  public:
    SpikeTemplate() = default;
    SpikeTemplate(double size, unsigned side, unsigned x) : size_(size), side_(side), x_(x) {}

    // Size factor; the file stores it as a whole number, so it never has a fraction.
    double getSize() const { return size_; }
    // Index of the figure side the spike stands on.
    unsigned getSide() const { return side_; }
    // Start position along the side in logical points.
    unsigned getX() const { return x_; }

  private:
    double size_ = 0;
    unsigned side_ = 0;
    unsigned x_ = 0;
};
