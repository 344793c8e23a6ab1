#pragma once
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/services/PlayerAccount.h"
#include "spikes/PopUpLook.h"

#include <memory>
#include <string>

class Button;

// The name field: a light band with the question, the name as it is typed (the keyboard types into it
// while it shows), a line for the server's answer, and Save and Cancel. Save sends the name; the pop-up
// goes once the server has taken it, and stays with the reason in the player's language when it has not.
class NamePopUp : public PopUpLook {
  public:
    static constexpr double TITLE_SIZE = 42;
    static constexpr double FIELD_SIZE = 48;
    static constexpr double ANSWER_SIZE = 32;
    static constexpr double LINE_GAP = 16;
    static constexpr double FIELD_HEIGHT = 80;
    static constexpr double ANSWER_HEIGHT = 90;
    static constexpr double BUTTON_GAP = 30;
    static constexpr pf::Rgb FIELD_BACK = 0xFFFFFF;
    // Far past any name the server takes: enough to type one too long and be told so.
    static constexpr std::size_t MAX_TYPED_BYTES = 96;

    NamePopUp();
    ~NamePopUp() override;

    // Shows the field holding `name`; the new name goes to `account` (which must outlive the pop-up's
    // showing); `taken` runs once the server has taken one.
    void open(pf::PlayerAccount& account, const std::string& name, std::function<void()> taken);
    void close();

    const std::string& typed() const { return typed_; }
    // The line under the field: empty, "sending", or why the name was not taken.
    const std::string& answerText() const { return answer_.text(); }
    pf::TextField& field() { return field_; }
    pf::TextField& answerField() { return answer_; }
    Button& saveButton() { return *save_; }
    Button& cancelButton() { return *cancel_; }
    bool isWaiting() const { return waiting_; }

    // The text key of a refusal.
    static const char* messageOf(pf::PlayerAccount::NameAnswer answer);

  private:
    void typeText(const std::string& utf8);
    void eraseOne();
    void save();
    void answered(pf::PlayerAccount::NameAnswer answer);
    void showTyped();

    pf::Quad light_;
    pf::TextField title_;
    pf::Quad fieldBack_;
    pf::TextField field_;
    pf::TextField answer_;
    std::unique_ptr<Button> save_;
    std::unique_ptr<Button> cancel_;
    pf::PlayerAccount* account_ = nullptr;
    std::function<void()> taken_;
    std::string typed_;
    bool waiting_ = false;
    // Lets an answer that comes after the pop-up is gone know it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
