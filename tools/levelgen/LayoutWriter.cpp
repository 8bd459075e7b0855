/*
 * Serialises placed objects into layout text, one quoted record per object in the order given.
 * WriteLayoutText numbers the records from 0 and joins them, while Record formats the fields
 * through the game's LayoutText helpers.
 */
#include "tools/levelgen/LayoutWriter.h"

#include <glm/vec3.hpp>

#include "game/Scripts/LayoutText.h"
#include "tools/levelgen/Design.h"

namespace levels {
namespace {

constexpr size_t kMaxObjects = 1000;  // name numbers have three digits

// Positions stay whole numbers up to this point, so boards can be compared exactly; -210 becomes
// -2.1 only here.
glm::vec3 FromHundredths(int x, int y, int z) {
    return {static_cast<float>(x) / 100.0f, static_cast<float>(y) / 100.0f,
            static_cast<float>(z) / 100.0f};
}

std::string Record(const PlacedObject& object, int nameNumber) {
    using game::LayoutText;
    const glm::vec3 scale(static_cast<float>(object.scaleX), 100.0f,
                          static_cast<float>(object.scaleZ));
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + string chains.
    std::string line(1, '"');
    line += LayoutText::BuiltName(TypeCode(object.kind), object.face, nameNumber);
    line += ',';
    line += LayoutText::PositionToString(FromHundredths(object.x, object.y, object.z));
    line += LayoutText::RotateToString(glm::vec3(0.0f));
    line += LayoutText::ScaleToString(scale);
    line += "*\"+\n";
    return line;
}

}  // namespace

std::string TypeCode(PieceKind kind) {
    switch (kind) {
        case PieceKind::CountingTile:
            return "S01";
        case PieceKind::RemovableTile:
            return "C01";
        case PieceKind::Block:
            return "B01";
    }
    return "S01";
}

std::string WriteLayoutText(const std::vector<PlacedObject>& objects) {
    // Exactly 1000 objects still fit, as their numbers run from 0 to 999.
    if (objects.size() > kMaxObjects) {
        throw DesignError("a layout holds at most 1000 objects");
    }
    std::string text;
    int nameNumber = 0;
    for (const PlacedObject& object : objects) {
        text += Record(object, nameNumber++);
    }
    // Each record ends in '+', the last one included, and this comma closes the chain. An empty
    // board yields the comma line alone.
    return text + ",\n";
}

}  // namespace levels
