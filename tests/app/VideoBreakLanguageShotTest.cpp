// End to end: the desktop's rewarded video, reached as a player reaches it (a round left alone until the
// second chance is offered, then a tap where "watch video" is drawn), speaks the player's language.
#include "ShotLayout.h"
#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct Language {
    const char* code;
    const char* watch;     // the offer's button, as drawn
    const char* title;     // the video break's title
    const char* countdown; // a part of its countdown line
};

const Language LANGUAGES[] = {
    {"ru", "Смотреть видео", "Видеопауза", "Награда через"},
    {"de", "Video ansehen", "Videopause", "Belohnung in"},
    {"zh-CN", "观看视频", "视频时间", "秒后获得奖励"},
};

// Left alone, the seeded first round's last ball dies after more than ten seconds: the offer is up by then.
constexpr unsigned long START_TAP = 120, OFFER_UP = START_TAP + 1000, SETTLE = 60;

class VideoBreakLanguage : public ::testing::TestWithParam<Language> {};

TEST_P(VideoBreakLanguage, theBreakSpeaksThePlayersLanguage) {
    if (!std::filesystem::exists(std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml")) GTEST_SKIP() << "no assets";
    const Language& lang = GetParam();
    ProfileTestDir dir;
    const std::string profile = dir.file("profile.db");
    const std::string options = std::string("--ads demo --lang ") + lang.code;
    const int w = 768, h = 1024;
    ASSERT_TRUE(shot::run(w, h, profile, {}, START_TAP, dir.file("first"), options, false));
    std::vector<shot::Tap> taps{{START_TAP, w / 2.0, 930.0}};
    const auto offer = shot::run(w, h, profile, taps, OFFER_UP, dir.file("offer"), options, false);
    ASSERT_TRUE(offer);
    const shot::Item* watch = offer->button(lang.watch);
    ASSERT_TRUE(watch) << "no offer in " << dir.file("offer.json");
    taps.push_back({OFFER_UP, watch->box.centerX(), watch->box.centerY()});
    // Played again from a fresh profile, the same taps lead to the same offer: this time it is taken.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(profile + suffix);
    ASSERT_TRUE(shot::run(w, h, profile, {}, START_TAP, dir.file("first2"), options, false));
    const auto brk = shot::run(w, h, profile, taps, OFFER_UP + SETTLE, dir.file("break"), options, false);
    ASSERT_TRUE(brk);
    EXPECT_TRUE(brk->text(lang.title)) << dir.file("break.json");
    EXPECT_FALSE(brk->text("Video break")) << dir.file("break.json");
    EXPECT_TRUE(brk->text(lang.countdown)) << dir.file("break.json");
}

INSTANTIATE_TEST_SUITE_P(Languages, VideoBreakLanguage, ::testing::ValuesIn(LANGUAGES),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             std::string name = info.param.code;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

} // namespace
