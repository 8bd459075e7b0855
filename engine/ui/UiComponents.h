#pragma once

namespace engine {

class BehaviourRegistry;

/// Lets scene and template data list the interface components: "Canvas", "Rect", "Text",
/// "Image", "Button" and "Toggle" (see docs/interface.md for their fields).
void RegisterUiComponents(BehaviourRegistry& registry);

}  // namespace engine
