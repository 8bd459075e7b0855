/*
 * Registers a loader that adds an AudioSource to an object and reads its volume from the JSON
 * data.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

void RegisterAudioComponents(BehaviourRegistry& registry) {
    registry.AddComponentKind("AudioSource", [](Object& o, const Json& j, LoadContext& ctx) {
        ReadKey(j, "volume", o.AddComponent<AudioSource>().volume, ctx);
    });
}

}  // namespace engine
