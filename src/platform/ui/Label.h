#pragma once
#include "platform/display/TextField.h"

namespace pf {

// A text in a box that shrinks its font until the text fits. Labels are read, not pressed: they take no
// touches unless made touchable, so a label over a button never stands between the finger and the button.
class Label : public TextField {
  public:
    Label(double width, double height, std::string text = {}, TextFormat format = {});
};

} // namespace pf
