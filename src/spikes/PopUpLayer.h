#pragma once
#include "spikes/StageLayer.h"

class PopUp;
class SavePopUp;

// The pop-ups: the second-chance offer (Back is its "no thanks"), a message (Back is its OK), and any other
// modal pop-up (the credits' show), which simply goes.
class PopUpLayer : public StageLayer {
  public:
    PopUpLayer(SavePopUp& savePopUp, PopUp& message) : savePopUp_(savePopUp), message_(message) {}
    bool takeBack() override;
    bool coversMenu() const override;

  private:
    SavePopUp& savePopUp_;
    PopUp& message_;
};
