// The control of the layer check: the same kind of file with engine includes only compiles.
#include "engine/runtime/Engine.h"
