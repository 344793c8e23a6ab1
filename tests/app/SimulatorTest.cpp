// Whole rounds through the simulator: repeatable traces, the simulated player's skill, the second chance,
// and the `brimvex sim` command's output and mistakes.
#include "app/Simulator.h"
#include "platform/storage/ProfileTestDir.h"
#include "spikes/mode/RoundReward.h"
#include "support/CommandOutput.h"

#include "platform/audio/SilentAudioDevice.h"
#include "spikes/Resources.h"
#include "spikes/mode/ClassicModeTestSupport.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/sound/SoundManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// The parser is static, so the level file is parsed by the first call that finds it not loaded,
// and later tests in the same process reuse it. References handed out come from that one parser,
// which lives until the process ends.
const LevelTemplate& shippedLevel(unsigned id) {
    static ConfigParser parser;
    if (!parser.isLoaded()) {
        std::string error;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, so it does not compile
        // in a function that returns one.
        EXPECT_TRUE(parser.parseFile(std::string(BRIMVEX_RES_DIR) + "/config.xml", error)) << error;
    }
    const LevelTemplate* level = parser.getLevel(id);
    EXPECT_NE(level, nullptr);
    return *level;
}

// One run seen three ways: the simulator's own counts, the raw trace, and the same trace parsed
// line by line, so `events[i]` is line i of `text`.
struct SimRun {
    Simulator::Summary summary;
    std::vector<nlohmann::json> events;
    std::string text;
};

// Without pictures, whatever other tests have loaded: how long a bonus takes to appear depends on them.
SimRun simulate(unsigned level, std::uint64_t seed, unsigned rounds, bool bot, bool revive = false) {
    Resources::reset();
    // The sound manager is shared by the whole process. A silent one is put in before the
    // simulator is built and taken out once it is gone, so a run needs no sound hardware and
    // leaves nothing for the next test.
    SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
    Simulator::Options options;
    options.level = level;
    options.seed = seed;
    options.rounds = rounds;
    options.bot = bot;
    options.revive = revive;
    std::ostringstream trace;
    SimRun run;
    {
        // The simulator is given a pointer to `trace`. The inner scope ends it before the sound
        // manager is dropped and before the stream is read.
        Simulator sim(shippedLevel(level), options, &trace);
        run.summary = sim.play();
    }
    SoundManager::setInstance(nullptr);
    run.text = trace.str();
    std::istringstream lines(run.text);
    // Each line has to be a JSON value of its own; a malformed or blank one makes parse() throw,
    // which fails the calling test.
    for (std::string line; std::getline(lines, line);)
        run.events.push_back(nlohmann::json::parse(line));
    return run;
}

// Returns copies in trace order, or an empty list when nothing matches. Every event must have an
// "ev" key, because operator[] on a const object may not be used with a missing one.
std::vector<nlohmann::json> eventsOf(const SimRun& run, const std::string& ev) {
    std::vector<nlohmann::json> found;
    for (const auto& e : run.events)
        if (e["ev"] == ev) found.push_back(e);
    return found;
}

// The traces are compared as text, so a difference in a single digit counts. Both runs with seed 7
// share one process, so state left over from the first would show up in the second.
TEST(Simulator, theSameSeedGivesTheSameTraceAndAnotherSeedAnother) {
    const SimRun a = simulate(0, 7, 2, true);
    const SimRun b = simulate(0, 7, 2, true);
    const SimRun c = simulate(0, 8, 2, true);
    // Two empty traces would compare equal and prove nothing.
    ASSERT_FALSE(a.text.empty());
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.summary.scores, b.summary.scores);
    EXPECT_NE(a.text, c.text);
}

TEST(Simulator, theBotBeatsFiftyOnTheFirstLevel) {
    const SimRun run = simulate(0, 1, 3, true);
    EXPECT_GT(run.summary.maxScore, 50u);
    // Without the bot the same round ends far sooner.
    const SimRun idle = simulate(0, 1, 3, false);
    // The idle run is measured against the bot's best score and not a fixed number, so this holds
    // the two apart even if scores in general shift.
    EXPECT_LT(idle.summary.maxScore, run.summary.maxScore);
}

TEST(Simulator, theBotsRoundsScoreEachContactOnceAndKeepTheBallInside) {
    // The bot turns as fast as a finger can; the concave outlines (5, 6) and the narrow triangle (4) are
    // where a turning wall catches the ball most. No level may put a ball back at the centre, need the
    // step-back in more than one frame in ten thousand, or score one contact twice in 0.5 % of its hits.
    for (unsigned level = 0; level < 7; ++level) {
        // The same preparation as in simulate(), written out because this test needs only the
        // counts and asks for no trace.
        Resources::reset();
        SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
        Simulator::Options options;
        options.level = level;
        options.seed = 11;
        options.rounds = level >= 4 ? 12 : 4;
        options.bot = true;
        Simulator::Summary s;
        {
            Simulator sim(shippedLevel(level), options);
            s = sim.play();
        }
        SoundManager::setInstance(nullptr);
        // Without hits the limits below would say nothing about contacts.
        ASSERT_GT(s.hits, 0u) << level;
        EXPECT_EQ(s.resets, 0u) << level;
        // Ratios are checked by multiplying, which avoids integer division: 20000 frames allow 2
        // recoveries, and 9999 allow none.
        EXPECT_LE(s.recovers * 10000, s.frames) << level;
        // 0.5 % is one in 200, and the limit itself is excluded: with 1000 hits, 4 repeats pass
        // (800 < 1000) and 5 fail (1000 < 1000).
        EXPECT_LT(s.repeatHits * 200, s.hits) << level << ": " << s.repeatHits << " of " << s.hits;
    }
}

TEST(Simulator, theTraceTellsEveryRoundInOrder) {
    const SimRun run = simulate(1, 3, 3, true);
    ASSERT_FALSE(run.events.empty());
    long lastFrame = -1;
    for (const auto& e : run.events) {
        ASSERT_TRUE(e.contains("f") && e.contains("ev")) << e.dump();
        // Several events may share a frame, so equal numbers pass. The count must not start again
        // with a new round, and the initial -1 lets frame 0 through.
        EXPECT_GE(e["f"].get<long>(), lastFrame) << e.dump();
        lastFrame = e["f"].get<long>();
    }
    EXPECT_EQ(run.events.front()["ev"], "start");
    EXPECT_EQ(run.events.front()["level"], 1);
    EXPECT_EQ(run.events.front()["seed"], 3);
    EXPECT_EQ(run.events.back()["ev"], "end");
    const auto ends = eventsOf(run, "end");
    ASSERT_EQ(ends.size(), 3u);
    ASSERT_EQ(eventsOf(run, "start").size(), 3u);
    // The reward is worked out again from the time in the same event, so a time written too
    // coarsely to give the same coins would fail here.
    for (const auto& e : ends)
        EXPECT_EQ(e["reward"].get<unsigned>(), RoundReward::coinsFor(e["time"].get<double>()));

    // Within a round the hits count up one by one, and the round ends on the last one.
    unsigned expected = 1, round = 0;
    // `expected` is the score the next hit must have. After hits scored 1, 2 and 3 it is 4, so the
    // end event and the summary must both say 3; a round with no hits must end on 0.
    for (const auto& e : run.events) {
        if (e["ev"] == "start") expected = 1;
        if (e["ev"] == "hit") EXPECT_EQ(e["score"].get<unsigned>(), expected++);
        if (e["ev"] == "end") {
            EXPECT_EQ(e["score"].get<unsigned>(), expected - 1);
            EXPECT_EQ(run.summary.scores.at(round++), expected - 1);
        }
    }
    // Fewer spikes may be placed than were asked for, but not more.
    for (const auto& s : eventsOf(run, "spikes")) {
        EXPECT_LE(s["placed"].size(), s["asked"].get<std::size_t>());
        for (const auto& p : s["placed"])
            EXPECT_EQ(p.size(), 4u);
    }
    // The summary is counted apart from the trace, so the two must agree.
    EXPECT_EQ(run.summary.hits, eventsOf(run, "hit").size());
    EXPECT_EQ(run.summary.rounds, 3u);
    EXPECT_GT(run.summary.frames, 0u);
}

TEST(Simulator, thePlayerDeclinesTheSecondChanceUnlessTold) {
    const SimRun declined = simulate(0, 2, 2, true);
    EXPECT_GT(declined.summary.offers, 0u);
    EXPECT_EQ(eventsOf(declined, "revive").size(), 0u);
    EXPECT_EQ(declined.summary.offers, eventsOf(declined, "offer").size());

    const SimRun revived = simulate(0, 2, 2, true, true);
    // With no offers at all, the equality below would hold as 0 == 0.
    ASSERT_GT(revived.summary.revives, 0u);
    EXPECT_EQ(revived.summary.revives, revived.summary.offers);
    // Each revive follows its offer at once, and the round plays on to a second death before it ends.
    for (std::size_t i = 0; i + 1 < revived.events.size(); ++i)
        if (revived.events[i]["ev"] == "offer") EXPECT_EQ(revived.events[i + 1]["ev"], "revive");
    // One death leads to the offer and another ends the round, so two rounds need at least four
    // death events.
    EXPECT_GE(eventsOf(revived, "death").size(), 2 * revived.summary.rounds);
}

// `out` holds standard output and standard error together, as runBrimvex() joins them.
struct ProcessResult {
    int status;
    std::string out;
};

// Runs the real binary; the arguments here are fixed test strings.
ProcessResult runBrimvex(const std::string& args, const std::string& env = "") {
    // `env` stands before the program as shell assignments, so it changes the environment of this
    // one command and not that of the test process.
    const std::string cmd = env + " " + std::string(BRIMVEX_BINARY) + " " + args + " 2>&1";
    const CommandOutput c = runCommand(cmd);
    ProcessResult r{-1, {}};
    r.status = c.status;
    r.out = c.out;
    return r;
}

TEST(SimulatorCommand, printsOneSummaryLineAndLeavesTheProfileAlone) {
    // A folder of this run's own: other runs of the suite on the machine must not share it.
    ProfileTestDir dir;
    const std::filesystem::path home = dir.path();
    // Both variables point into the test's folder, so a profile made in the XDG data folder or in
    // its default place under HOME would be found by the checks at the end.
    const std::string env = "HOME=" + home.string() + " XDG_DATA_HOME=" + (home / "data").string();
    const std::string trace = (home / "trace.jsonl").string();
    const ProcessResult r = runBrimvex("sim --level 0 --seed 5 --rounds 2 --bot --trace " + trace, env);
    ASSERT_EQ(r.status, 0) << r.out;
    std::string last;
    std::istringstream lines(r.out);
    // Error output is mixed in, so the summary is taken to be the last line that opens with a
    // brace.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') last = line;
    const auto j = nlohmann::json::parse(last);
    for (const char* key :
         {"frames", "rounds", "hits", "maxScore", "meanScore", "recovers", "resets", "simFramesPerSecond"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["rounds"], 2);
    EXPECT_TRUE(std::filesystem::exists(trace));
    EXPECT_FALSE(std::filesystem::exists(home / "data" / "brimvex")) << "no profile was made";
    EXPECT_FALSE(std::filesystem::exists(home / ".local")) << "no profile was made";
}

TEST(SimulatorCommand, mistakesGiveOneLineAndStatusTwo) {
    // One mistake to a case: a level out of range, a level that is no number, a negative seed, no
    // rounds, a missing level and an unknown option.
    const char* cases[] = {
        "sim --level 9 --seed 1 --rounds 1",
        "sim --level x --seed 1 --rounds 1",
        "sim --level 0 --seed -1 --rounds 1",
        "sim --level 0 --seed 1 --rounds 0",
        "sim --seed 1 --rounds 1",
        "sim --level 0 --seed 1 --rounds 1 --bogus",
    };
    for (const char* args : cases) {
        const ProcessResult r = runBrimvex(args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.out;
        std::string out = r.out;
        // Once the closing newlines are gone, any newline left means a second line of output, and
        // an empty string means the command said nothing.
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        EXPECT_EQ(out.find('\n'), std::string::npos) << args << ": " << r.out;
        EXPECT_FALSE(out.empty()) << args;
    }
}

} // namespace

namespace {

TEST(Simulator, aPlayerWhoHasHadEnoughEndsTheRoundSoon) {
    SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
    Simulator::Options options;
    options.seed = 4;
    options.rounds = 3;
    options.bot = true;
    options.maxTime = 5;
    Simulator sim(shippedLevel(0), options);
    const Simulator::Summary s = sim.play();
    SoundManager::setInstance(nullptr);
    ASSERT_EQ(s.rounds, 3u);
    EXPECT_EQ(s.abandoned, 0u);
    // The limit is on the sum: 3 rounds of 30 seconds at 60 frames a second, 5400 frames in all,
    // including the 5 seconds before the player gives up.
    EXPECT_LT(s.frames, 3u * 60 * 30) << "each round ends within half a minute of giving up";
}

TEST(Simulator, aRoundThatCannotEndIsAbandoned) {
    SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
    const LevelTemplate level = roundtest::quietLevel({roundtest::aimedBall(60)});
    Simulator::Options options;
    options.rounds = 3;
    options.maxTime = 2;
    std::ostringstream trace;
    Simulator sim(level, options, &trace);
    const Simulator::Summary s = sim.play();
    SoundManager::setInstance(nullptr);
    // Three rounds were asked for, yet one is abandoned and none counted: giving up on a round
    // stops the whole run instead of trying the next.
    EXPECT_EQ(s.abandoned, 1u);
    EXPECT_EQ(s.rounds, 0u);
    EXPECT_NE(trace.str().find("\"ev\":\"abandon\""), std::string::npos);
}

} // namespace
