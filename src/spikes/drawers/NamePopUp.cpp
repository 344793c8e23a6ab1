/*
 * Runs a name-entry pop-up from typing to the server's answer. Keyboard callbacks edit a string
 * that is redrawn after each change, and saving hands it to the account object and blocks further
 * edits until the answer comes. A refusal unlocks the field and shows its reason, while acceptance
 * closes the pop-up and then runs the caller's callback. open() must come first, since it supplies
 * the account, the callback and the keyboard hookup.
 */
#include "spikes/drawers/NamePopUp.h"

#include "app/Constants.h"
#include "platform/ui/TextEntry.h"
#include "spikes/Button.h"
#include "spikes/OnlineMessages.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"
#include "spikes/TextUtils.h"

#include <cmath>

namespace {

using NameAnswer = pf::PlayerAccount::NameAnswer;

// The language is read when the pop-up is constructed, so the fonts chosen here stay with that
// instance.
pf::TextFormat inLanguage(pf::TextFormat f) {
    // A name may be typed in the player's own script.
    f.font = TextUtils::adaptFont(TextUtils::FONT_LIGHT, TextTables::getLanguage());
    return f;
}

} // namespace

NamePopUp::NamePopUp()
    : light_(Constants::WIDTH, 0, LIGHT),
      title_(Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET, TITLE_SIZE * 2.4,
             Resources::getText(OnlineMessages::NAME_TITLE), inLanguage(blackText(TITLE_SIZE))),
      fieldBack_(Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET, FIELD_HEIGHT, FIELD_BACK),
      field_(Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET - 2 * LINE_GAP, FIELD_HEIGHT, "",
             inLanguage(blackText(FIELD_SIZE))),
      answer_(Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET, ANSWER_HEIGHT, "",
              inLanguage(blackText(ANSWER_SIZE))) {
    const double x = Constants::SCREEN_X_OFFSET;
    title_.setAutoScale(true);
    title_.setWordWrap(true);
    title_.setTouchable(false);
    title_.setPosition(x, LINE_GAP);
    fieldBack_.setPosition(x, title_.y() + title_.boxHeight() + LINE_GAP);
    fieldBack_.setTouchable(false);
    pf::TextFormat fieldFormat = field_.format();
    fieldFormat.vAlign = pf::VAlign::Center;
    field_.setFormat(fieldFormat);
    field_.setAutoScale(true);
    field_.setTouchable(false);
    // The field is 2 * LINE_GAP narrower than its background, so this shift leaves 16 units free
    // on both sides.
    field_.setPosition(x + LINE_GAP, fieldBack_.y());
    answer_.setAutoScale(true);
    answer_.setWordWrap(true);
    answer_.setTouchable(false);
    answer_.setPosition(x, fieldBack_.y() + FIELD_HEIGHT + LINE_GAP);
    // The band's height follows from the rows stacked above, which is why light_ starts with
    // height 0 and is sized only here.
    const double bandHeight = answer_.y() + ANSWER_HEIGHT;
    light_.setSize(Constants::WIDTH, bandHeight);
    for (pf::DisplayObject* o :
         std::initializer_list<pf::DisplayObject*>{&light_, &title_, &fieldBack_, &field_, &answer_})
        band().addChild(o);
    save_ = makeButton(Resources::getText(OnlineMessages::NAME_SAVE));
    cancel_ = makeButton(Resources::getText(OnlineMessages::NAME_CANCEL));
    save_->setName("name.save");
    cancel_->setName("name.cancel");
    save_->setClickFunction([this] { save(); });
    cancel_->setClickFunction([this] { close(); });
    save_->setY(std::round(bandHeight + BUTTON_GAP));
    cancel_->setY(std::round(save_->y() + save_->hitBox().height + BUTTON_GAP));
    band().addChild(save_.get());
    band().addChild(cancel_.get());
    // Back takes the pop-up off the stage at once: the keyboard stops typing into it then.
    addEventListener(pf::Event::REMOVED_FROM_STAGE, [this](pf::Event& e) {
        // The target check ignores removals reported for other objects, such as children.
        if (e.target() == this) pf::TextEntry::get().end();
    });
}

NamePopUp::~NamePopUp() {
    *alive_ = false;
    // The keyboard callbacks capture this, so they must not outlast the pop-up.
    if (isShown()) pf::TextEntry::get().end();
}

void NamePopUp::open(pf::PlayerAccount& account, const std::string& name, std::function<void()> taken) {
    finishLeaving();
    account_ = &account;
    taken_ = std::move(taken);
    typed_ = name;
    waiting_ = false;
    answer_.setText("");
    showTyped();
    pf::TextEntry::get().begin(
        {[this](const std::string& text) { typeText(text); }, [this] { eraseOne(); }, [this] { save(); }});
    setTouchable(true);
    comeIn();
}

void NamePopUp::close() {
    // Calling this while hidden or already leaving changes nothing, the keyboard included.
    if (!isShown() || isLeaving()) return;
    pf::TextEntry::get().end();
    taken_ = nullptr;
    leave();
}

void NamePopUp::showTyped() {
    // The caret says where the next letter goes.
    field_.setText(typed_ + "|");
}

void NamePopUp::typeText(const std::string& utf8) {
    // Input that would pass the limit is dropped whole, never cut: with 95 bytes held, a two-byte
    // letter makes 97 > 96 and is ignored, so no partial character is stored.
    if (waiting_ || typed_.size() + utf8.size() > MAX_TYPED_BYTES) return;
    typed_ += utf8;
    showTyped();
}

void NamePopUp::eraseOne() {
    if (waiting_) return;
    typed_ = pf::TextEntry::withoutLastCharacter(typed_);
    showTyped();
}

void NamePopUp::save() {
    if (waiting_ || !account_ || isLeaving()) return;
    // Set before the request goes out, so that an answer delivered during the call itself can
    // still clear it.
    waiting_ = true;
    answer_.setText(Resources::getText(OnlineMessages::NAME_SENDING));
    // The callback holds only a weak pointer: once the pop-up is destroyed, lock() returns null
    // and this is not touched.
    std::weak_ptr<bool> alive = alive_;
    account_->changeName(typed_, [this, alive](NameAnswer a) {
        if (alive.lock()) answered(a);
    });
}

void NamePopUp::answered(NameAnswer answer) {
    waiting_ = false;
    // The typed name and the keyboard stay as they are, so the player can correct it and save
    // again.
    if (answer != NameAnswer::Taken) {
        answer_.setText(Resources::getText(messageOf(answer)));
        return;
    }
    answer_.setText("");
    // Moved out first because close() clears taken_; the local copy runs last, once the pop-up has
    // begun to leave.
    auto taken = std::move(taken_);
    close();
    if (taken) taken();
}

const char* NamePopUp::messageOf(NameAnswer answer) {
    switch (answer) {
    case NameAnswer::TooLong:
        return OnlineMessages::NAME_TOO_LONG;
    case NameAnswer::ControlCharacter:
        return OnlineMessages::NAME_CONTROL;
    case NameAnswer::Empty:
        return OnlineMessages::NAME_EMPTY;
    case NameAnswer::NotText:
        return OnlineMessages::NAME_NOT_TEXT;
    case NameAnswer::Full:
        return OnlineMessages::NAME_FULL;
    case NameAnswer::NoAnswer:
        return OnlineMessages::NAME_NO_ANSWER;
    // answered() handles Taken before asking for a message, so in practice the general text below
    // serves Refused.
    case NameAnswer::Taken:
    case NameAnswer::Refused:
        break;
    }
    return OnlineMessages::NAME_REFUSED;
}
