// Built only by the layer check, which expects it not to compile: engine code cannot see game
// code.
#include "engine/runtime/Engine.h"
#include "game/GameRegistry.h"
