#pragma once

#include <memory>

#include "engine/runtime/Engine.h"
#include "engine/ui/UiSystem.h"

namespace engine {

/// Joins an interface layer to `engine` for the engine's whole life: every frame it lays the
/// scene's canvases out for the screen (once before objects start, so start handlers see
/// laid-out positions, and again in the interface phase), tells the game through
/// `Input::PointerOnInterface()` which presses are the interface's, presses the widgets under
/// the pointer and, when `drawn`, fills the engine's interface draw list. Headless runs keep it
/// too, undrawn: buttons are only ever pressed where they are laid out, but the layout is
/// made again only when a press begins or is held on a widget, or when objects were made or
/// switched on or the screen changed (a rectangle resized by a script in between is laid out
/// at the next of those). Registers the widget kinds for scene data. The returned layer is
/// shared with the engine's frame phases. `ready`, when given, is a layer made ahead (its font
/// and pictures baked on another thread while the window opened); otherwise one is made here.
std::shared_ptr<UiSystem> AttachInterface(Engine& engine, bool drawn = true,
                                          std::shared_ptr<UiSystem> ready = {});

}  // namespace engine
