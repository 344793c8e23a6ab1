#pragma once
#include "spikes/PopUpLook.h"

#include <functional>
#include <memory>
#include <string>

class Button;

// A message on a light band, with an OK button when it asks for one.
class PopUp : public PopUpLook {
  public:
    static constexpr double TEXT_HEIGHT = 300;
    static constexpr double TEXT_FONT_SIZE = 42;
    static constexpr double BAND_EXTRA = 8;
    static constexpr double BUTTON_GAP = 30;

    PopUp();
    ~PopUp() override;

    // `messageLabel` is a text key, or the text itself when `label` is false.
    void init(const std::string& messageLabel, bool hasButton, std::function<void()> callback = nullptr,
              bool label = true);
    void show();
    // Takes the pop-up away at once (the controller's hidePopUp).
    void hideNow();
    const std::string& message() const { return message_.text(); }
    Button& okButton() { return *ok_; }

  private:
    void onTouch(pf::Event& e);
    void close();

    pf::Quad light_;
    pf::TextField message_;
    std::unique_ptr<Button> ok_;
    bool hasButton_ = false;
    std::function<void()> callback_;
};
