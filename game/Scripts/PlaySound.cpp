// PlayScript: sound cues and the sound switch.
#include "game/Scripts/PlayScript.h"

#include <array>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/Engine.h"

namespace game {

namespace {

// Volume scale of each cue, by id (index 0 unused).
constexpr std::array<float, PlayScript::kAudioCueCount + 1> kCueVolumes = {
    0.0f, 0.35f, 0.5f, 1.1f, 0.15f, 0.95f, 0.5f, 0.5f, 0.5f, 0.5f, 0.7f, 0.7f, 0.15f};

constexpr float kLockSound = 0.35f;

}  // namespace

// Cue ids start at 1 and the table at 0, so cue 1 reads AudioHitBrick and cue 12 reads AudioItem.
// The id is not range-checked here; CheckPlaySound rejects bad ids before it calls.
const std::string& PlayScript::ClipOf(int cue) const {
    const std::array<const std::string*, kAudioCueCount> clips = {
        &AudioHitBrick, &AudioDick,  &AudioReshuffle, &AudioCompleted, &AudioGameOver, &AudioGood,
        &AudioVeryGood, &AudioStart, &AudioHint,      &AudioPaddle,    &AudioWall,     &AudioItem};
    return *clips[static_cast<size_t>(cue - 1)];
}

void PlayScript::CheckPlaySound() {
    if (!SelSoundFlag) {
        return;
    }
    const int cue = shared.PlayAudioIndex;
    // Cleared before the id and the clip are checked, so a request is used up once read: a bad id
    // or an empty clip is dropped and not tried again on the next call.
    shared.PlayAudioIndex = 0;
    if (cue < 1 || cue > kAudioCueCount) {
        return;
    }
    const std::string& clip = ClipOf(cue);
    if (clip.empty()) {
        return;
    }
    const auto* source = GetObject().GetComponent<engine::AudioSource>();
    const float sourceVolume = source != nullptr ? source->volume : 1.0f;
    // The cue's scale multiplies the source volume: cue 3 with a source at 0.5 plays at 0.5 * 1.1
    // = 0.55.
    Eng().Audio().PlayOneShot(clip, sourceVolume * kCueVolumes[static_cast<size_t>(cue)]);
}

void PlayScript::SetSoundStatus() {
    SetShown(PbSoundOnObj, SelSoundFlag);
    SetShown(PbSoundOffObj, !SelSoundFlag);
}

void PlayScript::OnApplicationPause(bool paused) {
    if (paused) {
        WriteSetting();
    }
}

void PlayScript::OnApplicationQuit() {
    WriteSetting();
}

void PlayScript::OnButtonSound(bool) {
    if (KeyBusyTime > 0.0f) {
        return;
    }
    ChangeSettingFlag = true;
    SelSoundFlag = !SelSoundFlag;
    SetSoundStatus();
    // Further presses are ignored until KeyBusyTime is back at 0 or below, so one tap cannot flip
    // the switch twice.
    KeyBusyTime = kLockSound;
}

}  // namespace game
