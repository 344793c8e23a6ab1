// The program maps none of FFmpeg's libraries when it starts: only its video module links them. Read from
// the dynamic sections as the loader reads them (readelf), and from the loader's own list (ldd).
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// The NEEDED entries of an ELF file's dynamic section.
std::vector<std::string> neededBy(const std::string& file) {
    const CommandOutput readelf = runCommand("LC_ALL=C readelf -d " + file);
    EXPECT_EQ(readelf.status, 0) << readelf.out;
    std::vector<std::string> needed;
    const std::regex entry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (auto it = std::sregex_iterator(readelf.out.begin(), readelf.out.end(), entry);
         it != std::sregex_iterator(); ++it)
        needed.push_back((*it)[1]);
    return needed;
}

bool isFfmpeg(const std::string& library) {
    return std::regex_search(library, std::regex("^(libav|libsw|libpostproc)"));
}

TEST(ProgramLibraries, theProgramLinksNoFfmpegLibraryAndItsVideoModuleLinksThem) {
    const std::vector<std::string> program = neededBy(BRIMVEX_BINARY);
    ASSERT_FALSE(program.empty());
    EXPECT_NE(std::find(program.begin(), program.end(), "libSDL2-2.0.so.0"), program.end());
    for (const std::string& library : program)
        EXPECT_FALSE(isFfmpeg(library)) << "the program links " << library;

    const std::vector<std::string> module = neededBy(BRIMVEX_VIDEO_MODULE);
    for (const char* library : {"libavcodec", "libavformat", "libswscale", "libswresample", "libavutil"})
        EXPECT_TRUE(std::any_of(module.begin(), module.end(),
                                [&](const std::string& l) { return l.rfind(library, 0) == 0; }))
            << "the video module links no " << library;

    // Nor through another library: the loader's whole list at start-up.
    const CommandOutput ldd = runCommand(std::string("ldd ") + BRIMVEX_BINARY);
    ASSERT_EQ(ldd.status, 0) << ldd.out;
    EXPECT_NE(ldd.out.find("libSDL2-2.0.so.0"), std::string::npos) << ldd.out;
    EXPECT_FALSE(std::regex_search(ldd.out, std::regex(R"((^|\s)(libav|libsw|libpostproc)\w*\.so)")))
        << ldd.out;
}

} // namespace
