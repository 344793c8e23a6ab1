#pragma once
#include "spikes/PopUpLook.h"

#include <functional>
#include <memory>
#include <string>

class Button;

// A question on a light band with two answers, the one that does something first; it goes away on either.
// Touches beside the buttons do nothing, so nothing is confirmed by a stray touch.
class ConfirmPopUp : public PopUpLook {
  public:
    static constexpr double TEXT_HEIGHT = 300;
    static constexpr double TEXT_FONT_SIZE = 42;
    static constexpr double BAND_EXTRA = 8;
    static constexpr double BUTTON_GAP = 30;

    // Text keys for the question and the two answers.
    ConfirmPopUp(const std::string& question, const std::string& confirm, const std::string& cancel);
    ~ConfirmPopUp() override;

    // Shows the question; `confirmed` runs once it has gone after the first answer.
    void ask(std::function<void()> confirmed);
    const std::string& question() const { return question_.text(); }
    Button& confirmButton() { return *confirm_; }
    Button& cancelButton() { return *cancel_; }

  private:
    void answer(bool yes);

    pf::Quad light_;
    pf::TextField question_;
    std::unique_ptr<Button> confirm_;
    std::unique_ptr<Button> cancel_;
    std::function<void()> confirmed_;
};
