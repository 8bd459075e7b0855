/*
 * Checks the log's in-memory capture: what it keeps, how it makes room, how pieces are joined and
 * when it is switched on. Console output is off throughout, and the tests read the lines back
 * through Captured, HasLine and CountContaining.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

TEST(LogCapture, KeepsTheNewestLinesOldestFirstAndDropsTheOldest) {
    engine::Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    const size_t total = engine::Log::kCaptureLines + 3;
    for (size_t i = 0; i < total; ++i) {
        log.Info("line " + std::to_string(i));
    }
    const auto& lines = log.Captured();
    // Going over the limit drops a block of kCaptureDrop lines at once, not one line per new one.
    // The three extra lines cause a single drop, so the first line left is number kCaptureDrop.
    ASSERT_EQ(lines.size(), total - engine::Log::kCaptureDrop);
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].text, "line " + std::to_string(engine::Log::kCaptureDrop + i));
    }
    EXPECT_FALSE(log.HasLine("line " + std::to_string(engine::Log::kCaptureDrop - 1)));
    EXPECT_TRUE(log.HasLine("line " + std::to_string(engine::Log::kCaptureDrop)));
    // Nine matches mean that the last line is 4098, so total is 4099 and the limit 4096. Changing
    // the limit changes this count.
    EXPECT_EQ(log.CountContaining("line 409"), 9);  // 4090..4098; 409 was dropped

    // Clearing empties the list but leaves the capture on, so the next error is kept.
    log.ClearCaptured();
    EXPECT_TRUE(log.Captured().empty());
    log.Error("after clearing");
    ASSERT_EQ(log.Captured().size(), 1u);
    EXPECT_EQ(log.Captured()[0].level, engine::LogLevel::Error);
}

TEST(LogCapture, PiecesMakeOneLineLetterForLetterAndLongLinesStayWhole) {
    engine::Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    log.Info({"ChangeBallLayer ", "Ball(Clone)"});
    log.Error({"a", "", "b"});
    // Three times the reserved length, so the line must outgrow its reserve without being cut.
    const std::string longLine(engine::Log::kCaptureLineReserve * 3, 'x');
    log.Info({longLine, "!"});
    const auto& lines = log.Captured();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "ChangeBallLayer Ball(Clone)");
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[1].text, "ab");
    EXPECT_EQ(lines[1].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[2].text, longLine + "!");
}

TEST(LogCapture, NothingIsKeptWhileTheCaptureIsOff) {
    engine::Log log;
    log.SetConsole(false);
    log.Info("before");
    log.SetCapture(true);
    log.Info("during");
    // Switching off stops new lines but keeps those already captured.
    log.SetCapture(false);
    log.Info("after");
    const auto& lines = log.Captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "during");
}

}  // namespace
