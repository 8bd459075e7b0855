// levels-sheet <out.png> [assetRoot]: a top-down drawing of every level layout in the order a
// player first meets them, to judge the designs side by side. The asset root defaults to the
// source tree's assets folder.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Scripts/LayoutText.h"
#include "tools/levelcheck/LevelFiles.h"
#include "tools/levelgen/LevelNames.h"
#include "tools/levels-sheet/Canvas.h"
#include "tools/levels-sheet/TextPainter.h"

namespace {

namespace fs = std::filesystem;
using levels::Canvas;
using levels::Rgb;

// An absolute path: main gives up before drawing anything if this font cannot be loaded.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The part of the field each cell shows (world units) and its scale.
constexpr double kViewMinX = 70.0, kViewMaxX = 130.0, kViewMinZ = 25.0, kViewMaxZ = 104.0;
constexpr double kPixelsPerUnit = 3.0;
constexpr int kColumns = 15;
constexpr int kMargin = 8;
constexpr int kLabelHeight = 18;
constexpr int kHeaderHeight = 34;
constexpr double kViewWidth = (kViewMaxX - kViewMinX) * kPixelsPerUnit;
constexpr double kViewHeight = (kViewMaxZ - kViewMinZ) * kPixelsPerUnit;
// The view is 60 units wide, so 180 pixels, and 196 with both margins.
constexpr int kCellWidth = static_cast<int>(kViewWidth) + 2 * kMargin;
// 79 units give 237 pixels; the label strip and margins bring the cell to 271.
constexpr int kCellHeight = static_cast<int>(kViewHeight) + kLabelHeight + 2 * kMargin;

constexpr Rgb kSheetColour{28, 32, 38}, kFloorColour{46, 78, 62}, kPaddleAreaColour{38, 58, 48},
    kWallColour{128, 128, 132}, kLabelColour{230, 230, 230}, kFaultColour{240, 90, 80},
    kOutlineColour{40, 34, 28};

// Lighter with every layer, so stacks read at a glance.
constexpr Rgb kCountingByLayer[] = {
    {176, 166, 140}, {206, 196, 168}, {232, 224, 200}, {252, 248, 236}};
// Indexed by LayerOf like the array above, so both need an entry for each result from 0 to 3.
constexpr Rgb kRemovableByLayer[] = {
    {70, 150, 120}, {100, 182, 150}, {140, 210, 180}, {180, 235, 210}};
constexpr Rgb kBlockColour{120, 70, 62};

constexpr Rgb kGold{235, 195, 60};

Rgb Mix(Rgb a, Rgb b) {
    return {static_cast<std::uint8_t>((a.r + b.r) / 2), static_cast<std::uint8_t>((a.g + b.g) / 2),
            static_cast<std::uint8_t>((a.b + b.b) / 2)};
}

/// A mark in the middle of each tile shows its face family: characters red, bamboo green,
/// circles blue, winds grey, dragons orange, flowers and seasons pink; gold-tinted faces paler.
Rgb FaceMark(int face) {
    // Faces 42 to 83 repeat the order of 0 to 41 in the gold-tinted form, and 84 onwards continue
    // from plain index 27. Face 50 becomes plain 8, a red mark mixed with gold to {215, 121, 54};
    // face 84 becomes 27 and is grey, face 88 becomes 31 and is orange.
    constexpr int kWarm = 42;
    const bool warm = face >= kWarm && face < 84;
    const int plain = face >= 84 ? face - 84 + 27 : (warm ? face - kWarm : face);
    Rgb mark{};
    if (plain < 9) {
        mark = {196, 48, 48};
    } else if (plain < 18) {
        mark = {36, 140, 60};
    } else if (plain < 27) {
        mark = {48, 88, 196};
    } else if (plain < 31) {
        mark = {72, 72, 84};
    } else if (plain < 34) {
        mark = {232, 140, 20};
    } else {
        mark = {220, 110, 180};
    }
    return warm ? Mix(mark, kGold) : mark;
}

// Places one level's drawing on the sheet and converts world positions to sheet pixels. World z
// grows upwards in the picture while pixel rows grow downwards, so Y subtracts from kViewMaxZ: z =
// 104 lands 8 pixels below the cell's top, z = 25 lands 245 below it.
struct Cell {
    double left = 0.0, top = 0.0;
    double X(double worldX) const { return left + kMargin + (worldX - kViewMinX) * kPixelsPerUnit; }
    double Y(double worldZ) const { return top + kMargin + (kViewMaxZ - worldZ) * kPixelsPerUnit; }
};

// Order matters, as later fills cover earlier ones: the paddle area is painted over the lowest 3
// units of the floor. There are walls at the left, right and top only; the bottom ends where the
// view is cut.
void DrawField(Canvas& canvas, const Cell& cell) {
    canvas.FillRect(cell.X(72), cell.Y(102), cell.X(128), cell.Y(kViewMinZ), kFloorColour);
    canvas.FillRect(cell.X(72), cell.Y(28), cell.X(128), cell.Y(kViewMinZ), kPaddleAreaColour);
    canvas.FillRect(cell.X(70), cell.Y(104), cell.X(72), cell.Y(kViewMinZ), kWallColour);
    canvas.FillRect(cell.X(128), cell.Y(104), cell.X(130), cell.Y(kViewMinZ), kWallColour);
    canvas.FillRect(cell.X(70), cell.Y(104), cell.X(130), cell.Y(102), kWallColour);
}

// The face number is the second comma-separated field of the object's name. A name without one
// counts as face 0 and so gets a red mark.
int FaceOfName(const std::string& name) {
    const auto fields = game::LayoutText::Split(name, ',');
    return fields.size() > 1 ? game::LayoutText::Str2Int(fields[1]) : 0;
}

int LayerOf(const levels::BoardObject& object) {
    // Layers are 2 units apart starting at y = 1, so heights 1, 3, 5 and 7 give 0 to 3. The added
    // 0.5 rounds to the nearest layer, and the clamp keeps the result a valid index into the
    // colour arrays.
    return std::clamp(static_cast<int>((object.position.y - 1.0f) / 2.0f + 0.5f), 0, 3);
}

void DrawObject(Canvas& canvas, const Cell& cell, const levels::BoardObject& object) {
    // Half extents in world units per unit of scale. A scale of 100 gives a tile 3 by 4 units,
    // drawn as 9 by 12 pixels.
    const double halfX = 0.015 * object.scale.x, halfZ = 0.02 * object.scale.z;
    const double x0 = cell.X(object.position.x - halfX), x1 = cell.X(object.position.x + halfX);
    // The far edge (z + halfZ) comes first because Y falls as z rises; with y0 below y1, FillRect
    // would draw nothing.
    const double y0 = cell.Y(object.position.z + halfZ), y1 = cell.Y(object.position.z - halfZ);
    const int layer = LayerOf(object);
    const char kind = object.name.empty() ? '?' : object.name[0];
    if (kind == 'B') {
        canvas.FillRect(x0, y0, x1, y1, kBlockColour);
        canvas.FrameRect(x0, y0, x1, y1, kOutlineColour);
        return;
    }
    // Every kind other than 'B' and 'C', the '?' of an empty name included, gets the counting
    // colours.
    const Rgb fill = kind == 'C' ? kRemovableByLayer[layer] : kCountingByLayer[layer];
    canvas.FillRect(x0, y0, x1, y1, fill);
    canvas.FrameRect(x0, y0, x1, y1, kOutlineColour);
    // The inset leaves a band of the layer colour between frame and mark; a 9 by 12 tile keeps a
    // mark of about 4 by 6.
    canvas.FillRect(x0 + 2.5, y0 + 3.0, x1 - 2.5, y1 - 3.0, FaceMark(FaceOfName(object.name)));
}

/// Draws one level; false when its file cannot be read.
bool DrawLevel(Canvas& canvas, const Cell& cell, const fs::path& assetRoot, const std::string& name,
               const levels::TextPainter& text) {
    // Drawn before the file is read, so a missing level still shows an empty field above its red
    // label.
    DrawField(canvas, cell);
    // The text baseline, 4 pixels above the bottom of the label strip, which leaves room for
    // descenders.
    const double labelY = cell.top + kMargin + kViewHeight + kLabelHeight - 4;
    const auto layout = levels::ReadLayoutFile(assetRoot / levels::LevelFilePath(name));
    if (!layout) {
        text.Draw(canvas, cell.left + kMargin, labelY, name + "  missing", kFaultColour);
        return false;
    }
    // Works on a copy, sorted from low to high, so that upper tiles are painted over the ones they
    // cover. The stable sort keeps file order among tiles of equal height.
    auto objects = layout->objects;
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto& a, const auto& b) { return a.position.y < b.position.y; });
    int counting = 0;
    for (const auto& object : objects) {
        DrawObject(canvas, cell, object);
        // Only 'S' objects count towards the number shown beside the name.
        counting += !object.name.empty() && object.name[0] == 'S' ? 1 : 0;
    }
    text.Draw(canvas, cell.left + kMargin, labelY, name + "   " + std::to_string(counting),
              kLabelColour);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: levels-sheet <out.png> [assetRoot]\n");
        return 2;
    }
    const fs::path outFile = argv[1];
    const fs::path assetRoot = argc == 3 ? argv[2] : TB_DEFAULT_ASSET_DIR;
    const auto names = levels::DistinctLevelNames();
    // Rounds up, so 16 names take 2 rows.
    const int rows = (static_cast<int>(names.size()) + kColumns - 1) / kColumns;
    Canvas canvas(kColumns * kCellWidth, kHeaderHeight + rows * kCellHeight, kSheetColour);
    // A TextPainter has one fixed pixel height, hence one for each text size.
    const levels::TextPainter title(kFontFile, 22.0f), label(kFontFile, 14.0f);
    if (!title.Loaded() || !label.Loaded()) {
        std::fprintf(stderr, "levels-sheet: cannot load the font %s\n", kFontFile);
        return 1;
    }
    title.Draw(canvas, kMargin, 24,
               "Tilebreak levels in play order (name, S tiles)   ivory S, jade C, brown B; "
               "lighter = higher layer",
               kLabelColour);
    int missing = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        // Fills row by row: index 17 goes to column 2 of row 1, at left 392 and top 305.
        const Cell cell{
            static_cast<double>(static_cast<int>(i) % kColumns * kCellWidth),
            static_cast<double>(kHeaderHeight + static_cast<int>(i) / kColumns * kCellHeight)};
        // A missing level is counted, not fatal, so the rest of the sheet is still drawn and
        // saved. The exit status reports it at the end.
        missing += DrawLevel(canvas, cell, assetRoot, names[i], label) ? 0 : 1;
    }
    if (!canvas.SavePng(outFile)) {
        std::fprintf(stderr, "levels-sheet: cannot write %s\n", outFile.string().c_str());
        return 1;
    }
    std::printf("levels-sheet: %zu levels drawn to %s\n", names.size() - missing,
                outFile.string().c_str());
    return missing == 0 ? 0 : 1;
}
