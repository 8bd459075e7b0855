#pragma once

#include <array>
#include <string_view>

namespace engine {

/// Where each tileset face sits in the baked tile atlas. The bake tool writes the atlas with
/// this layout and the renderer samples it the same way, so the two never disagree.
struct TileAtlasLayout {
    static constexpr int kFaces = 42;
    static constexpr int kColumns = 8;
    static constexpr int kRows = 6;
    static constexpr int kCellWidth = 128;
    static constexpr int kCellHeight = 168;
    /// Each face is surrounded by this many pixels of its own edge colour, so that filtering
    /// and the smaller mip levels never pull in a neighbour.
    static constexpr int kPadding = 8;
    static constexpr int kWidth = kColumns * kCellWidth;
    static constexpr int kHeight = kRows * kCellHeight;

    /// The SVG element of each face, in face-number order: characters, bamboo, circles,
    /// winds (east, south, west, north), dragons (red, green, white), flowers, seasons. The
    /// tileset numbers its winds north, south, east, west and its dragons white, green, red.
    static constexpr std::array<std::string_view, kFaces> kElementIds = {
        "CHARACTER_1", "CHARACTER_2", "CHARACTER_3", "CHARACTER_4", "CHARACTER_5", "CHARACTER_6",
        "CHARACTER_7", "CHARACTER_8", "CHARACTER_9", "BAMBOO_1",    "BAMBOO_2",    "BAMBOO_3",
        "BAMBOO_4",    "BAMBOO_5",    "BAMBOO_6",    "BAMBOO_7",    "BAMBOO_8",    "BAMBOO_9",
        "ROD_1",       "ROD_2",       "ROD_3",       "ROD_4",       "ROD_5",       "ROD_6",
        "ROD_7",       "ROD_8",       "ROD_9",       "WIND_3",      "WIND_2",      "WIND_4",
        "WIND_1",      "DRAGON_3",    "DRAGON_2",    "DRAGON_1",    "FLOWER_1",    "FLOWER_2",
        "FLOWER_3",    "FLOWER_4",    "SEASON_1",    "SEASON_2",    "SEASON_3",    "SEASON_4"};

    /// The face's content rectangle in texture coordinates (u0, v0, u1, v1), v from the top
    /// row of the image as stored.
    struct Rect {
        float u0, v0, u1, v1;
    };
    static constexpr Rect FaceRect(int face) {
        const int col = face % kColumns;
        const int row = face / kColumns;
        const float x0 = static_cast<float>(col * kCellWidth + kPadding);
        const float y0 = static_cast<float>(row * kCellHeight + kPadding);
        const float x1 = static_cast<float>((col + 1) * kCellWidth - kPadding);
        const float y1 = static_cast<float>((row + 1) * kCellHeight - kPadding);
        return {x0 / kWidth, y0 / kHeight, x1 / kWidth, y1 / kHeight};
    }
};

}  // namespace engine
