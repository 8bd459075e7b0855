/*
 * Tests the SDL_mixer back end against SDL's dummy driver, so no sound card is needed. The fixture
 * gives its tests a temporary asset folder with one five-second clip and a captured log. A test
 * opens a device, plays clips and judges the result by the number of voices, the missing clips and
 * the error lines. ScopedAudioDriver has to be in force while Create runs and puts the environment
 * back afterwards.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TestClips.h"

namespace {

using audio_test::TempFolder;
using audio_test::WriteToneWav;

// SDL picks its audio driver from the environment when the subsystem starts, so a test can
// choose a silent dummy device, or a driver that does not exist to stand for "no sound card".
class ScopedAudioDriver {
  public:
    explicit ScopedAudioDriver(const char* driver) {
        // The value is copied because the pointer from getenv may not survive the setenv below.
        if (const char* old = std::getenv(kVariable)) {
            saved_ = old;
        }
        setenv(kVariable, driver, 1);
    }
    ~ScopedAudioDriver() {
        // A variable that was unset is unset again, not left as an empty string.
        if (saved_) {
            setenv(kVariable, saved_->c_str(), 1);
        } else {
            unsetenv(kVariable);
        }
    }
    ScopedAudioDriver(const ScopedAudioDriver&) = delete;
    ScopedAudioDriver& operator=(const ScopedAudioDriver&) = delete;

  private:
    static constexpr const char* kVariable = "SDL_AUDIODRIVER";
    std::optional<std::string> saved_;
};

class SdlMixerAudioTest : public testing::Test {
  protected:
    void SetUp() override {
        log_.SetConsole(false);
        log_.SetCapture(true);
        // Long enough that nothing finishes while a test counts voices.
        WriteToneWav(assets_.Path() / "Sounds" / "Long.wav", 5.0, 440.0);
    }

    std::unique_ptr<engine::SdlMixerAudio> OpenDummyDevice() {
        // The driver setting ends when this function returns; the device is open by then, so the
        // test goes on with it.
        const ScopedAudioDriver driver("dummy");
        auto audio = engine::SdlMixerAudio::Create(log_, assets_.Path());
        EXPECT_NE(audio, nullptr) << (log_.Captured().empty() ? "" : log_.Captured()[0].text);
        return audio;
    }

    int ErrorCount() const {
        int count = 0;
        for (const auto& line : log_.Captured()) {
            count += line.level == engine::LogLevel::Error ? 1 : 0;
        }
        return count;
    }

    TempFolder assets_;
    engine::Log log_;
};

TEST_F(SdlMixerAudioTest, WithoutADeviceCreateLogsWhyAndReturnsNull) {
    // SDL finds no driver of this name, so the open fails as on a machine without sound.
    const ScopedAudioDriver driver("no-such-driver");
    EXPECT_EQ(engine::SdlMixerAudio::Create(log_, assets_.Path()), nullptr);
    ASSERT_EQ(log_.Captured().size(), 1u);
    EXPECT_EQ(log_.Captured()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log_.Captured()[0].text.find("continuing without sound"), std::string::npos)
        << log_.Captured()[0].text;
}

TEST_F(SdlMixerAudioTest, OpensADeviceAndOverlappingOneShotsMix) {
    const auto audio = OpenDummyDevice();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->IsReal());
    EXPECT_EQ(log_.CountContaining("dummy"), 1) << "the driver in use is logged";
    EXPECT_EQ(audio->PlayingVoices(), 0);
    audio->PlayOneShot("Sounds/Long", 1.0f);
    audio->PlayOneShot("Sounds/Long", 0.5f);
    audio->PlayOneShot("/Sounds/Long", 2.0f);  // too loud is clamped, not refused
    // Three plays of one clip must hold three voices, not restart one.
    EXPECT_EQ(audio->PlayingVoices(), 3);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(SdlMixerAudioTest, SilentOrInvalidVolumesPlayNothing) {
    const auto audio = OpenDummyDevice();
    ASSERT_NE(audio, nullptr);
    audio->PlayOneShot("Sounds/Long", 0.0f);
    audio->PlayOneShot("Sounds/Long", -1.0f);
    // NaN fails every ordered comparison, so a plain test for volume <= 0 would let it through.
    audio->PlayOneShot("Sounds/Long", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(audio->PlayingVoices(), 0);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(SdlMixerAudioTest, MoreOneShotsThanChannelsReuseTheOldest) {
    const auto audio = OpenDummyDevice();
    ASSERT_NE(audio, nullptr);
    // Five plays beyond the limit must raise neither the voice count nor an error.
    for (int i = 0; i < engine::SdlMixerAudio::kMixingChannels + 5; ++i) {
        audio->PlayOneShot("Sounds/Long", 0.5f);
    }
    EXPECT_EQ(audio->PlayingVoices(), engine::SdlMixerAudio::kMixingChannels);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(SdlMixerAudioTest, MissingOrUndecodableClipsAreLoggedOnceAndNeverCrash) {
    {
        // The inner scope closes the stream, so the bytes are written out before the clip is
        // loaded.
        std::ofstream junk(assets_.Path() / "Sounds" / "Junk.wav", std::ios::binary);
        junk << "not a wave file at all";
    }
    const auto audio = OpenDummyDevice();
    ASSERT_NE(audio, nullptr);
    for (int i = 0; i < 3; ++i) {
        audio->PlayOneShot("Sounds/Nope", 1.0f);
        audio->PlayOneShot("Sounds/Junk", 1.0f);
    }
    EXPECT_EQ(audio->PlayingVoices(), 0);
    EXPECT_EQ(audio->MissingClips(), (std::vector<std::string>{"Sounds/Nope", "Sounds/Junk"}));
    // Six plays of two bad clips give one error for each clip.
    EXPECT_EQ(ErrorCount(), 2);
    EXPECT_EQ(log_.CountContaining((assets_.Path() / "Sounds" / "Nope.wav").string()), 1);
    EXPECT_EQ(log_.CountContaining((assets_.Path() / "Sounds" / "Junk.wav").string()), 1);
    audio->PlayOneShot("Sounds/Long", 1.0f);
    EXPECT_EQ(audio->PlayingVoices(), 1) << "a bad clip does not stop the others";
}

// The device can be closed and opened again, as when the engine restarts.
TEST_F(SdlMixerAudioTest, ReopensAfterClosing) {
    // The first device is destroyed at the end of this statement, before the second is opened.
    OpenDummyDevice().reset();
    const auto audio = OpenDummyDevice();
    ASSERT_NE(audio, nullptr);
    audio->PlayOneShot("Sounds/Long", 1.0f);
    EXPECT_EQ(audio->PlayingVoices(), 1);
}

// Every committed clip decodes on the device, not merely exists.
TEST(SdlMixerAudioAssetsTest, EveryGameClipDecodes) {
    engine::Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    // Held for the whole test, since Create is called directly and not through the fixture.
    const ScopedAudioDriver driver("dummy");
    const auto audio = engine::SdlMixerAudio::Create(log, audio_test::AssetRoot());
    ASSERT_NE(audio, nullptr);
    for (const std::string_view clip : audio_test::kGameClips) {
        audio->PlayOneShot(clip, 1.0f);
    }
    // A clip that fails to decode is listed as missing too, as the junk clip above shows, so an
    // empty list proves more than that the files exist.
    EXPECT_TRUE(audio->MissingClips().empty());
    EXPECT_EQ(log.CountContaining("cannot"), 0);
}

}  // namespace
