#pragma once
#include <array>
#include <string>

// Every text key the game shows, as a constant whose value is the key itself, so that a mistyped key
// fails to compile instead of showing on screen.
class Messages {
  public:
    // Main screen and round
    static constexpr const char* MAIN_TITLE = "MAIN_TITLE";
    static constexpr const char* MAIN_SCORE = "MAIN_SCORE";
    static constexpr const char* MAIN_BEST_SCORE = "MAIN_BEST_SCORE";
    static constexpr const char* TUTORIAL_TEXT = "TUTORIAL_TEXT";
    // The same instruction for a player with a mouse and no touch screen: drag, not a finger.
    static constexpr const char* TUTORIAL_TEXT_MOUSE = "TUTORIAL_TEXT_MOUSE";
    static constexpr const char* TUTORIAL_HINT = "TUTORIAL_HINT";
    // Level drawer
    static constexpr const char* LEVELS_TITLE = "LEVELS_TITLE";
    static constexpr const char* LEVELS_BACK = "LEVELS_BACK";
    static constexpr const char* LEVEL_TITLE_0 = "LEVEL_TITLE_0";
    static constexpr const char* LEVEL_TITLE_1 = "LEVEL_TITLE_1";
    static constexpr const char* LEVEL_TITLE_2 = "LEVEL_TITLE_2";
    static constexpr const char* LEVEL_TITLE_3 = "LEVEL_TITLE_3";
    static constexpr const char* LEVEL_TITLE_4 = "LEVEL_TITLE_4";
    static constexpr const char* LEVEL_TITLE_5 = "LEVEL_TITLE_5";
    static constexpr const char* LEVEL_TITLE_6 = "LEVEL_TITLE_6";
    // Side menu
    static constexpr const char* MENU_TITLE = "MENU_TITLE";
    static constexpr const char* MENU_GIFT = "MENU_GIFT";
    static constexpr const char* MENU_OPTIONS = "MENU_OPTIONS";
    static constexpr const char* MENU_SUPPORT = "MENU_SUPPORT";
    static constexpr const char* MENU_CREDITS = "MENU_CREDITS";
    static constexpr const char* SHOP_TITLE = "SHOP_TITLE";
    // Game services
    static constexpr const char* GC_GOOGLE = "GC_GOOGLE";
    static constexpr const char* GC_ACHIEV = "GC_ACHIEV";
    static constexpr const char* GC_LEADERBOARDS = "GC_LEADERBOARDS";
    static constexpr const char* GC_BACK = "GC_BACK";
    // The desktop's services are our own: local achievements and leaderboards, named for what they are.
    static constexpr const char* GC_LOCAL = "GC_LOCAL";
    // A leaderboard with no score in it yet.
    static constexpr const char* GC_NO_SCORES = "GC_NO_SCORES";
    // Options
    static constexpr const char* OPTIONS_TITLE = "OPTIONS_TITLE";
    static constexpr const char* OPTIONS_SOUND = "OPTIONS_SOUND";
    static constexpr const char* OPTIONS_MUSIC = "OPTIONS_MUSIC";
    static constexpr const char* OPTIONS_INVERT = "OPTIONS_INVERT";
    // The desktop's rows of the options: the window's full screen and the language of the texts.
    static constexpr const char* OPTIONS_FULLSCREEN = "OPTIONS_FULLSCREEN";
    static constexpr const char* OPTIONS_LANGUAGE = "OPTIONS_LANGUAGE";
    static constexpr const char* OPTIONS_AUTOMATIC = "OPTIONS_AUTOMATIC";
    static constexpr const char* OPTIONS_NEXT_START = "OPTIONS_NEXT_START";
    // The desktop's reset of the progress, behind a question.
    static constexpr const char* OPTIONS_RESET = "OPTIONS_RESET";
    static constexpr const char* RESET_QUESTION = "RESET_QUESTION";
    static constexpr const char* RESET_YES = "RESET_YES";
    static constexpr const char* RESET_NO = "RESET_NO";
    // A round held by Escape, P, a gamepad's Start or the window losing focus.
    static constexpr const char* PAUSED = "PAUSED";
    static constexpr const char* PAUSE_CONTINUE = "PAUSE_CONTINUE";
    static constexpr const char* PAUSE_MENU = "PAUSE_MENU";
    // Each table's own language, in that language.
    static constexpr const char* LANGUAGE_NAME = "LANGUAGE_NAME";
    static constexpr const char* OPTIONS_ON = "OPTIONS_ON";
    static constexpr const char* OPTIONS_OFF = "OPTIONS_OFF";
    static constexpr const char* OPTIONS_BACK = "OPTIONS_BACK";
    // Support and problem report
    static constexpr const char* SUPPORT_TITLE = "SUPPORT_TITLE";
    static constexpr const char* SUPPORT_MESSAGE = "SUPPORT_MESSAGE";
    static constexpr const char* SUPPORT_RATE = "SUPPORT_RATE";
    static constexpr const char* SUPPORT_MORE_GAMES = "SUPPORT_MORE_GAMES";
    static constexpr const char* SUPPORT_BACK = "SUPPORT_BACK";
    static constexpr const char* REPORT_TEXT = "REPORT_TEXT";
    static constexpr const char* REPORT_DATA = "REPORT_DATA";
    static constexpr const char* REPORT_NO_EMAIL = "REPORT_NO_EMAIL";
    static constexpr const char* REPORT_NO_STORE = "REPORT_NO_STORE";
    static constexpr const char* REPORT_EMAIL_FAIL = "REPORT_EMAIL_FAIL";
    // Credits, in screen order
    static constexpr const char* CREDITS_TITLE = "CREDITS_TITLE";
    static constexpr const char* CREDITS_CODE = "CREDITS_CODE";
    static constexpr const char* CREDITS_NAME_1 = "CREDITS_NAME_1";
    static constexpr const char* CREDITS_ART = "CREDITS_ART";
    static constexpr const char* CREDITS_NAME_2 = "CREDITS_NAME_2";
    static constexpr const char* CREDITS_NAME_3 = "CREDITS_NAME_3";
    static constexpr const char* CREDITS_SOUND = "CREDITS_SOUND";
    static constexpr const char* CREDITS_NAME_4 = "CREDITS_NAME_4";
    static constexpr const char* CREDITS_THANKS = "CREDITS_THANKS";
    static constexpr const char* CREDITS_NAME_5 = "CREDITS_NAME_5";
    static constexpr const char* CREDITS_OTHERS = "CREDITS_OTHERS";
    static constexpr const char* CREDITS_BACK = "CREDITS_BACK";
    // Prize wheel and its notification
    static constexpr const char* GIFT_TITLE = "GIFT_TITLE";
    static constexpr const char* GIFT_SPIN = "GIFT_SPIN";
    static constexpr const char* GIFT_WAIT = "GIFT_WAIT";
    static constexpr const char* GIFT_FREE_SPIN = "GIFT_FREE_SPIN";
    static constexpr const char* GIFT_NEXT_SPIN = "GIFT_NEXT_SPIN";
    static constexpr const char* GIFT_BACK = "GIFT_BACK";
    static constexpr const char* GIFT_READY_TITLE = "GIFT_READY_TITLE";
    static constexpr const char* GIFT_READY_TEXT = "GIFT_READY_TEXT";
    static constexpr const char* GIFT_RECEIVED = "GIFT_RECEIVED";
    // The small mark over a round that is played back.
    static constexpr const char* REPLAY_MARK = "REPLAY_MARK";
    // The online leaderboard: its three periods, and what it says while it has no fresh rows.
    static constexpr const char* BOARD_ALL_TIME = "BOARD_ALL_TIME";
    static constexpr const char* BOARD_THIS_WEEK = "BOARD_THIS_WEEK";
    static constexpr const char* BOARD_TODAY = "BOARD_TODAY";
    static constexpr const char* BOARD_OFFLINE = "BOARD_OFFLINE";
    static constexpr const char* BOARD_LOADING = "BOARD_LOADING";
    static constexpr const char* BOARD_ROUND_FAILED = "BOARD_ROUND_FAILED";
    // Pop-ups
    static constexpr const char* POPUP_OK = "POPUP_OK";
    static constexpr const char* NOAD_TEXT = "NOAD_TEXT";
    static constexpr const char* SAVE_ME_TEXT = "SAVE_ME_TEXT";
    static constexpr const char* SAVE_ME_WATCH_AD = "SAVE_ME_WATCH_AD";
    static constexpr const char* SAVE_ME_NO_THANKS = "SAVE_ME_NO_THANKS";
    // The desktop's rewarded video: its title, its countdown ("{0}": seconds left) and its last line.
    static constexpr const char* VIDEO_BREAK_TITLE = "VIDEO_BREAK_TITLE";
    static constexpr const char* VIDEO_BREAK_COUNTDOWN = "VIDEO_BREAK_COUNTDOWN";
    static constexpr const char* VIDEO_BREAK_DONE = "VIDEO_BREAK_DONE";
    // App-rating prompt
    static constexpr const char* RATE_TITLE = "RATE_TITLE";
    static constexpr const char* RATE_TEXT = "RATE_TEXT";
    static constexpr const char* RATE_NOW = "RATE_NOW";
    static constexpr const char* RATE_NOT_NOW = "RATE_NOT_NOW";
    static constexpr const char* RATE_NEVER = "RATE_NEVER";

    // A level's name: the pattern followed by the level id, 0 to 6.
    static constexpr const char* LEVEL_TITLE_ = "LEVEL_TITLE_";
    // An achievement's title and description: "{0}" is its two-digit index, 00 to 44.
    static constexpr const char* ACHIEV_TITLE = "ACHIEV_{0}_TITLE";
    // Shares its index with ACHIEV_TITLE, so a title and its description always form a pair: index
    // 7 gives ACHIEV_07_TITLE and ACHIEV_07_DESCR.
    static constexpr const char* ACHIEV_DESCR = "ACHIEV_{0}_DESCR";
    // Valid indices are 0 to 44. With a title and a description each, that makes 90 keys, none of
    // which is listed in ALL_KEYS because they exist only as patterns.
    static constexpr unsigned ACHIEV_COUNT = 45;
    // Matches LEVEL_TITLE_0 to LEVEL_TITLE_6. An eighth level needs a LEVEL_TITLE_7 constant, its
    // entry in ALL_KEYS and a count of 8 here.
    static constexpr unsigned LEVEL_COUNT = 7;

    // One key a line, so that a key added to the table is one line of a change.
    // clang-format off
    static constexpr std::array<const char*, 97> ALL_KEYS = {
        MAIN_TITLE,
        MAIN_SCORE,
        MAIN_BEST_SCORE,
        TUTORIAL_TEXT,
        TUTORIAL_TEXT_MOUSE,
        TUTORIAL_HINT,
        LEVELS_TITLE,
        LEVELS_BACK,
        LEVEL_TITLE_0,
        LEVEL_TITLE_1,
        LEVEL_TITLE_2,
        LEVEL_TITLE_3,
        LEVEL_TITLE_4,
        LEVEL_TITLE_5,
        LEVEL_TITLE_6,
        MENU_TITLE,
        MENU_GIFT,
        MENU_OPTIONS,
        MENU_SUPPORT,
        MENU_CREDITS,
        SHOP_TITLE,
        GC_GOOGLE,
        GC_ACHIEV,
        GC_LEADERBOARDS,
        GC_BACK,
        GC_LOCAL,
        GC_NO_SCORES,
        OPTIONS_TITLE,
        OPTIONS_SOUND,
        OPTIONS_MUSIC,
        OPTIONS_INVERT,
        OPTIONS_ON,
        OPTIONS_OFF,
        OPTIONS_FULLSCREEN,
        OPTIONS_LANGUAGE,
        OPTIONS_AUTOMATIC,
        OPTIONS_NEXT_START,
        LANGUAGE_NAME,
        OPTIONS_RESET,
        RESET_QUESTION,
        RESET_YES,
        RESET_NO,
        PAUSED,
        PAUSE_CONTINUE,
        PAUSE_MENU,
        OPTIONS_BACK,
        SUPPORT_TITLE,
        SUPPORT_MESSAGE,
        SUPPORT_RATE,
        SUPPORT_MORE_GAMES,
        SUPPORT_BACK,
        REPORT_TEXT,
        REPORT_DATA,
        REPORT_NO_EMAIL,
        REPORT_EMAIL_FAIL,
        CREDITS_TITLE,
        CREDITS_CODE,
        CREDITS_NAME_1,
        CREDITS_ART,
        CREDITS_NAME_2,
        CREDITS_NAME_3,
        CREDITS_SOUND,
        CREDITS_NAME_4,
        CREDITS_THANKS,
        CREDITS_NAME_5,
        CREDITS_OTHERS,
        CREDITS_BACK,
        GIFT_TITLE,
        GIFT_SPIN,
        GIFT_WAIT,
        GIFT_FREE_SPIN,
        GIFT_NEXT_SPIN,
        GIFT_BACK,
        GIFT_READY_TITLE,
        GIFT_READY_TEXT,
        POPUP_OK,
        NOAD_TEXT,
        SAVE_ME_TEXT,
        SAVE_ME_WATCH_AD,
        SAVE_ME_NO_THANKS,
        RATE_TITLE,
        RATE_TEXT,
        RATE_NOW,
        RATE_NOT_NOW,
        RATE_NEVER,
        REPORT_NO_STORE,
        GIFT_RECEIVED,
        REPLAY_MARK,
        VIDEO_BREAK_TITLE,
        VIDEO_BREAK_COUNTDOWN,
        VIDEO_BREAK_DONE,
        BOARD_ALL_TIME,
        BOARD_THIS_WEEK,
        BOARD_TODAY,
        BOARD_OFFLINE,
        BOARD_LOADING,
        BOARD_ROUND_FAILED,
    };
    // clang-format on

    static std::string levelTitle(unsigned levelId);
    // Pads the index before putting it in the pattern, so 0 gives ACHIEV_00_TITLE; the caller
    // keeps it below ACHIEV_COUNT.
    static std::string achievTitle(unsigned index);
    // Takes the same index as achievTitle(), under the same limit.
    static std::string achievDescr(unsigned index);
};
