/*
 * Tests how the command line settles on a renderer, row by row from one table and inside the test
 * process. Status -1 means the words were taken. A repeated but agreeing choice passes, while a
 * contradiction, an unknown name or a missing name gives 2.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    int status;
    pf::RendererChoice renderer;
};

Parsed parse(std::vector<std::string> words) {
    words.insert(words.begin(), "brimvex");
    std::vector<char*> argv;
    // Pointers are taken only once the program name is in, because that insertion moves the
    // strings.
    for (std::string& w : words)
        argv.push_back(w.data());
    CommandLine cl;
    const int status = cl.parse(static_cast<int>(argv.size()), argv.data());
    return {status, cl.options().renderer};
}

TEST(CommandLineRenderer, ChoosesTheRendererWithSoftwareAsASynonym) {
    struct Case {
        std::vector<std::string> words;
        int status;
        pf::RendererChoice renderer;
    } cases[] = {
        {{}, -1, pf::RendererChoice::Auto},
        {{"--renderer", "auto"}, -1, pf::RendererChoice::Auto},
        {{"--renderer", "gl"}, -1, pf::RendererChoice::Gl},
        {{"--renderer", "software"}, -1, pf::RendererChoice::Software},
        {{"--software"}, -1, pf::RendererChoice::Software},
        {{"--software", "--renderer", "software"}, -1, pf::RendererChoice::Software},
        {{"shot", "--out", "x.png", "--renderer", "gl"}, -1, pf::RendererChoice::Gl},
        {{"--software", "--renderer", "gl"}, 2, pf::RendererChoice::Auto},
        {{"--renderer", "vulkan"}, 2, pf::RendererChoice::Auto},
        {{"--renderer"}, 2, pf::RendererChoice::Auto},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.words);
        std::string line;
        for (const std::string& w : c.words)
            line += w + " ";
        EXPECT_EQ(p.status, c.status) << line;
        // A refused row's Auto only fills the field; the renderer is compared for accepted rows
        // alone.
        if (c.status < 0) {
            EXPECT_EQ(p.renderer, c.renderer) << line;
        }
    }
}

} // namespace
