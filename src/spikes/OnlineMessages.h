#pragma once
#include <array>

// The text keys of the online services' rows and pop-ups (the player's account, its name, today's
// challenge), apart from the rest so that each can be found by what it belongs to.
class OnlineMessages {
  public:
    // The account's rows of the side menu: "{0}" is the name the boards show.
    static constexpr const char* ONLINE_SIGNED_IN = "ONLINE_SIGNED_IN";
    static constexpr const char* ONLINE_SIGNED_OUT = "ONLINE_SIGNED_OUT";
    static constexpr const char* ONLINE_SIGN_IN = "ONLINE_SIGN_IN";
    static constexpr const char* ONLINE_SIGN_OUT = "ONLINE_SIGN_OUT";
    static constexpr const char* ONLINE_CHANGE_NAME = "ONLINE_CHANGE_NAME";
    static constexpr const char* ONLINE_SIGN_OUT_QUESTION = "ONLINE_SIGN_OUT_QUESTION";
    static constexpr const char* ONLINE_SIGN_OUT_YES = "ONLINE_SIGN_OUT_YES";
    static constexpr const char* ONLINE_SIGN_OUT_NO = "ONLINE_SIGN_OUT_NO";
    // The name pop-up, and what it says when the server does not take a name.
    static constexpr const char* NAME_TITLE = "NAME_TITLE";
    static constexpr const char* NAME_SAVE = "NAME_SAVE";
    static constexpr const char* NAME_CANCEL = "NAME_CANCEL";
    static constexpr const char* NAME_SENDING = "NAME_SENDING";
    static constexpr const char* NAME_TOO_LONG = "NAME_TOO_LONG";
    static constexpr const char* NAME_CONTROL = "NAME_CONTROL";
    static constexpr const char* NAME_EMPTY = "NAME_EMPTY";
    static constexpr const char* NAME_NOT_TEXT = "NAME_NOT_TEXT";
    static constexpr const char* NAME_FULL = "NAME_FULL";
    static constexpr const char* NAME_NO_ANSWER = "NAME_NO_ANSWER";
    static constexpr const char* NAME_REFUSED = "NAME_REFUSED";
    // Today's challenge: the menu's button ("{0}" the level's name) and the side menu's rank ("{0}").
    static constexpr const char* DAILY_PLAY = "DAILY_PLAY";
    static constexpr const char* DAILY_RANK = "DAILY_RANK";
    static constexpr const char* DAILY_NO_RANK = "DAILY_NO_RANK";
    // The achievements screen's mark of an unlock the server has taken.
    static constexpr const char* GC_REPORTED = "GC_REPORTED";

    static constexpr std::array<const char*, 23> ALL_KEYS = {
        ONLINE_SIGNED_IN,    ONLINE_SIGNED_OUT,  ONLINE_SIGN_IN,
        ONLINE_SIGN_OUT,     ONLINE_CHANGE_NAME, ONLINE_SIGN_OUT_QUESTION,
        ONLINE_SIGN_OUT_YES, ONLINE_SIGN_OUT_NO, NAME_TITLE,
        NAME_SAVE,           NAME_CANCEL,        NAME_SENDING,
        NAME_TOO_LONG,       NAME_CONTROL,       NAME_EMPTY,
        NAME_NOT_TEXT,       NAME_FULL,          NAME_NO_ANSWER,
        NAME_REFUSED,        DAILY_PLAY,         DAILY_RANK,
        DAILY_NO_RANK,       GC_REPORTED,
    };
};
