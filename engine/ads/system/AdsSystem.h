#pragma once

#include "engine/ads/SimulatedAds.h"

namespace engine {
class Engine;
}

namespace engine::ads {

/// Plugs the engine's simulated SDK into the frame: the SDK's panels take the pointer before
/// the game sees it, they are drawn over the interface, the network's answers run between
/// frames, and the game pauses while a full-screen ad covers it. With `drawPanels` the panels
/// are drawn over the interface (a window; headless runs have nobody to look). Returns the SDK, or null when
/// the engine's SDK is not the simulated one. The engine keeps what it attached.
SimulatedAds* AttachSimulatedAds(Engine& engine, bool drawPanels = false);

}  // namespace engine::ads
