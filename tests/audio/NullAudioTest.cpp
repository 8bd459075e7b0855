/*
 * Checks the audio back end that only records what it was asked to play, together with ClipFile,
 * which turns a clip name into a file path. Without an asset folder the tests expect plays to be
 * recorded as asked; with one, a clip that has no file there goes to MissingClips and the log
 * instead. Logs are captured and kept off the console so that the tests can count their lines.
 */
#include "engine/audio/NullAudio.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "TestClips.h"

namespace {

using audio_test::TempFolder;
using audio_test::WriteToneWav;

void ExpectPlayed(const engine::NullAudio& audio,
                  const std::vector<std::pair<std::string, float>>& expected) {
    // A failed ASSERT leaves only this helper, which is enough to keep the loop from indexing past
    // a shorter record.
    ASSERT_EQ(audio.Played().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(audio.Played()[i].clip, expected[i].first) << "play " << i;
        EXPECT_EQ(audio.Played()[i].volume, expected[i].second) << "play " << i;
    }
}

TEST(NullAudioTest, RecordsEveryPlayInOrderWithTheVolumeAskedFor) {
    engine::NullAudio audio;
    EXPECT_FALSE(audio.IsReal());
    audio.PlayOneShot("Sounds/HitBrick", 1.0f);
    audio.PlayOneShot("Sounds/Wall", 0.5f);
    audio.PlayOneShot("Sounds/HitBrick", 0.25f);
    // A volume above 1 is recorded as given, not clamped.
    audio.PlayOneShot("Sounds/Item", 1.5f);
    ExpectPlayed(audio, {{"Sounds/HitBrick", 1.0f},
                         {"Sounds/Wall", 0.5f},
                         {"Sounds/HitBrick", 0.25f},
                         {"Sounds/Item", 1.5f}});
    audio.ClearPlayed();
    EXPECT_TRUE(audio.Played().empty());
    // Zero volume counts as a play here, whereas the SDL back end starts no voice for it.
    audio.PlayOneShot("Sounds/Good", 0.0f);
    ExpectPlayed(audio, {{"Sounds/Good", 0.0f}});
}

TEST(NullAudioTest, WithAnAssetFolderAMissingClipIsReportedOnceAndNotPlayed) {
    const TempFolder assets;
    WriteToneWav(assets.Path() / "Sounds" / "Hit.wav", 0.05, 440.0);
    engine::Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    engine::NullAudio audio(log, assets.Path());

    audio.PlayOneShot("Sounds/Hit", 1.0f);
    audio.PlayOneShot("Sounds/Nope", 1.0f);
    audio.PlayOneShot("Sounds/Nope", 0.5f);
    audio.PlayOneShot("Sounds", 1.0f);  // a folder, not a clip
    audio.PlayOneShot("Sounds/Hit", 0.75f);

    ExpectPlayed(audio, {{"Sounds/Hit", 1.0f}, {"Sounds/Hit", 0.75f}});
    EXPECT_EQ(audio.MissingClips(), (std::vector<std::string>{"Sounds/Nope", "Sounds"}));
    // Three plays were refused, but they hold only two names, so two lines are expected.
    ASSERT_EQ(log.Captured().size(), 2u);
    EXPECT_EQ(log.Captured()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.CountContaining("Sounds/Nope"), 1);
    EXPECT_EQ(log.CountContaining((assets.Path() / "Sounds" / "Nope.wav").string()), 1)
        << "the line names the file that was looked for";
}

TEST(NullAudioTest, WithAnEmptyAssetFolderNothingIsChecked) {
    engine::Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    engine::NullAudio audio(log, {});
    audio.PlayOneShot("Sounds/Anything", 1.0f);
    EXPECT_EQ(audio.Played().size(), 1u);
    EXPECT_TRUE(log.Captured().empty());
}

// The committed assets hold every clip the game plays.
TEST(NullAudioTest, EveryGameClipIsInTheAssets) {
    engine::Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    engine::NullAudio audio(log, audio_test::AssetRoot());
    for (const std::string_view clip : audio_test::kGameClips) {
        audio.PlayOneShot(clip, 1.0f);
    }
    EXPECT_TRUE(audio.MissingClips().empty());
    EXPECT_EQ(audio.Played().size(), audio_test::kGameClips.size());
}

TEST(NullAudioTest, AVeryLongRunKeepsOnlyTheRecentPlays) {
    engine::NullAudio audio;
    for (int i = 0; i < 10000; ++i) {
        // The volume doubles as the play's number, which lets the checks below tell which plays
        // were kept.
        audio.PlayOneShot(i % 2 == 0 ? "Sounds/Wall" : "Sounds/Paddle", static_cast<float>(i));
    }
    // The range leaves the point of trimming open: the test asks for at least 2048 plays and at
    // most 4096.
    ASSERT_LE(audio.Played().size(), 4096u);
    ASSERT_GE(audio.Played().size(), 2048u);
    EXPECT_EQ(audio.Played().back().volume, 9999.0f);
    EXPECT_EQ(audio.Played().back().clip, "Sounds/Paddle");
    // Still in order: each kept play is the one after the play before it.
    for (size_t i = 1; i < audio.Played().size(); ++i) {
        // Exact comparison works because a float holds every whole number up to 2^24, far above
        // 9999.
        ASSERT_EQ(audio.Played()[i].volume, audio.Played()[i - 1].volume + 1.0f);
    }
}

TEST(ClipFileTest, ResolvesAResourcePathInsideTheAssetFolder) {
    EXPECT_EQ(engine::ClipFile("/a", "Sounds/HitBrick"),
              std::filesystem::path("/a/Sounds/HitBrick.wav"));
    EXPECT_EQ(engine::ClipFile("/a", "/Sounds/Wall"), std::filesystem::path("/a/Sounds/Wall.wav"));
    EXPECT_EQ(engine::ClipFile("rel", "Item"), std::filesystem::path("rel/Item.wav"));
    // In "Sounds/../../Outside" the first ".." only undoes "Sounds" and the second climbs out. The
    // empty name is refused too.
    for (const char* outside : {"../Outside", "Sounds/../../Outside", "/../Outside", "..", ""}) {
        EXPECT_TRUE(engine::ClipFile("/a", outside).empty()) << outside;
    }
}

// A clip name from a scene that climbs out of the asset folder plays nothing, even where a
// file of that name exists outside it.
TEST(ClipFileTest, AClipOutsideTheAssetFolderIsNeverRead) {
    const TempFolder folder;
    const std::filesystem::path assets = folder.Path() / "assets";
    std::filesystem::create_directories(assets / "Sounds");
    // The file has to exist, or the clip could be refused merely as missing and the path check
    // would go untested.
    WriteToneWav(folder.Path() / "Outside.wav", 0.1, 440.0);
    WriteToneWav(assets / "Sounds" / "Inside.wav", 0.1, 440.0);
    engine::Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    engine::NullAudio audio(log, assets);
    audio.PlayOneShot("Sounds/Inside", 1.0f);
    audio.PlayOneShot("../Outside", 1.0f);
    audio.PlayOneShot("Sounds/../../Outside", 1.0f);
    ExpectPlayed(audio, {{"Sounds/Inside", 1.0f}});
    EXPECT_EQ(audio.MissingClips(),
              (std::vector<std::string>{"../Outside", "Sounds/../../Outside"}));
    // Both names lead to the same file, yet each is reported, as reports go by name.
    EXPECT_EQ(log.CountContaining("outside the asset folder"), 2);
}

}  // namespace
