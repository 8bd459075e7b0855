#pragma once

#include <string>
#include <vector>

#include "tools/levelgen/Board.h"

namespace levels {

/// "S01", "C01" or "B01".
std::string TypeCode(PieceKind kind);

/// The decorated layout text: one quoted record per line ending in '+', then a closing ",".
/// Name numbers run from 000 in the order given. Throws DesignError past 1000 objects.
std::string WriteLayoutText(const std::vector<PlacedObject>& objects);

}  // namespace levels
