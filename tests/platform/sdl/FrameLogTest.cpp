/*
 * Checks the tab-separated table that the frame log writes, by recording frames with known part
 * times and reading the file back as rows of cells. Each row holds the frame number, the summed
 * work, the five parts and the name of the part to blame when the sum passes the frame's budget. A
 * log that could not be opened has to accept records without failing.
 */
#include "platform/sdl/FrameLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::vector<std::string>> readTable(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream cellsOf(line);
        for (std::string cell; std::getline(cellsOf, cell, '\t');)
            cells.push_back(cell);
        // getline gives no cell after a final tab, so the empty "late" cell of a frame that was on
        // time is added here. Without it that row would have seven cells and the header eight.
        if (!line.empty() && line.back() == '\t') cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

} // namespace

TEST(FrameLog, OneLinePerFrameWithItsPartsAndThePartThatMadeItLate) {
    const auto path = std::filesystem::temp_directory_path() / "brimvex-frame-log-test.tsv";
    {
        // The inner scope destroys the log, and so closes its file, before the table is read.
        pf::FrameLog log;
        ASSERT_TRUE(log.open(path.string()));
        //                 events loading logic drawing presenting
        log.record(1, {0.5, 1.0, 2.0, 3.0, 0.5}, 16.7);   // 7 ms: on time
        log.record(2, {0.5, 41.0, 2.0, 12.0, 0.5}, 16.7); // the loading made it late
        log.record(3, {0.1, 0.1, 0.1, 16.0, 0.5}, 16.7);  // 16.8 ms: the drawing, just over
    }
    const auto rows = readTable(path);
    std::filesystem::remove(path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], "# frame");
    const std::vector<std::string> header = {"# frame",  "work_ms",    "events_ms",     "loading_ms",
                                             "logic_ms", "drawing_ms", "presenting_ms", "late"};
    EXPECT_EQ(rows[0], header);
    struct Expected {
        const char* frame;
        double work;
        const char* late;
    };
    const Expected expected[] = {{"1", 7.0, ""}, {"2", 56.0, "loading"}, {"3", 16.8, "drawing"}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), header.size()) << i;
        EXPECT_EQ(row[0], expected[i].frame);
        // The sum is compared with a tolerance because it went through decimal text, for example
        // 0.1 + 0.1 + 0.1 + 16.0 + 0.5 = 16.8.
        EXPECT_NEAR(std::stod(row[1]), expected[i].work, 1e-3);
        EXPECT_EQ(row.back(), expected[i].late);
    }
}

TEST(FrameLog, AFolderThatCannotBeWrittenIsRefused) {
    pf::FrameLog log;
    EXPECT_FALSE(log.open("/nonexistent/folder/frames.tsv"));
    EXPECT_FALSE(log.isOpen());
    log.record(1, {1, 1, 1, 1, 1}, 16.7); // nothing to write to, and no harm
}
