#pragma once
#include "spikes/mode/Figure.h"
#include "spikes/mode/classic/CustomForm.h"
#include "spikes/mode/classic/Polygon.h"
#include "spikes/mode/classic/Star.h"

#include <memory>
#include <string>
#include <vector>

// Every outline the game builds in: the polygons and stars the levels can name and the ten custom forms.
struct FigureKind {
    std::string name;
    int type; // 0 polygon, 1 star, 2 custom
    unsigned form;
};

inline std::vector<FigureKind> builtInFigures() {
    std::vector<FigureKind> kinds;
    for (unsigned n : {3u, 4u, 5u, 6u, 8u})
        kinds.push_back({"Polygon" + std::to_string(n), 0, n});
    for (unsigned p : {4u, 5u})
        kinds.push_back({"Star" + std::to_string(p), 1, p});
    for (unsigned id = 0; id < CustomForm::FORM_COUNT; ++id)
        kinds.push_back({"Custom" + std::to_string(id), 2, id});
    return kinds;
}

inline std::unique_ptr<Figure> makeFigure(const FigureKind& k) {
    if (k.type == 0) return std::make_unique<Polygon>(k.form);
    if (k.type == 1) return std::make_unique<Star>(k.form);
    return std::make_unique<CustomForm>(k.form);
}

// A figure of any outline, for cases the built-in ones do not have (a side exactly 100 long).
class TestOutline : public Figure {
  public:
    explicit TestOutline(std::vector<pf::Point> points) : points_(std::move(points)) { init(); }
    double getGameOverRotation() const override { return 0; }

  protected:
    void prepareVerticies() override {
        vertices_ = points_;
        computeSegments();
    }

  private:
    std::vector<pf::Point> points_;
};
