// The level configuration and the string tables (read through the asset reader) against things that stand
// where a file is expected: each refused with a reason, none waited on, none read into memory.
#include "platform/assets/AssetManager.h"
#include "spikes/parser/ConfigParser.h"
#include "support/NonRegularFiles.h"

#include <gtest/gtest.h>

#include <future>

namespace {

template <class Read> bool within5s(Read read) {
    auto running = std::async(std::launch::async, read);
    if (running.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the read did not end within 5 s";
        std::_Exit(1); // the thread is stuck in the kernel: nothing else can end it
    }
    return running.get();
}

} // namespace

TEST(LevelAndStringFiles, theLevelConfigurationThatIsNoFileIsRefusedInOneLineNamingIt) {
    NonRegularFiles files(ConfigParser::MAX_FILE_BYTES);
    for (const auto& c : files.cases()) {
        ConfigParser parser;
        std::string error;
        EXPECT_FALSE(within5s([&] { return parser.parseFile(c.path, error); })) << c.name;
        EXPECT_EQ(error.rfind(c.path + ": cannot open the level configuration: it ", 0), 0u)
            << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        EXPECT_FALSE(parser.isLoaded()) << c.name;
    }
}

TEST(LevelAndStringFiles, theAssetReaderReadsNothingThatIsNoFileWithinItsBound) {
    NonRegularFiles files(pf::AssetManager::MAX_FILE_BYTES);
    for (const auto& c : files.cases()) {
        pf::AssetManager::Bytes bytes;
        std::string why;
        // /proc/self/mem reads as a regular file of no bytes: nothing at all, never the process's memory.
        const bool read = within5s([&] { return pf::AssetManager::readFile(c.path, bytes, why); });
        if (c.name == "link to /proc/self/mem") {
            EXPECT_TRUE(!read || bytes.empty()) << why;
            EXPECT_TRUE(bytes.empty());
        } else {
            EXPECT_FALSE(read) << c.name;
            EXPECT_FALSE(why.empty()) << c.name;
        }
        EXPECT_LE(bytes.capacity(), 1u << 20) << c.name;
    }
}
