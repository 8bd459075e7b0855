#pragma once

#include "engine/core/Component.h"

namespace engine {

class BehaviourRegistry;

/// Where one-shot sounds of an object come from; the clip's own volume is scaled by `volume`.
class AudioSource : public ComponentOf<AudioSource> {
  public:
    float volume = 1.0f;
};

/// The data name of the audio component: "AudioSource".
void RegisterAudioComponents(BehaviourRegistry& registry);

}  // namespace engine
