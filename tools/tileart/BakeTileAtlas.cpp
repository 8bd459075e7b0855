// Bakes the tileset's 42 faces into one texture atlas: each face is rendered from the SVG by
// rsvg-convert, cropped to its visible card, scaled into its cell and padded with its own edge
// pixels. Run by the build; nothing it writes is committed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/TileAtlasLayout.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

using engine::TileAtlasLayout;

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return &rgba[static_cast<size_t>((y * w + x) * 4)];
    }
};

bool RenderFace(const std::string& rsvg, const std::string& svg, std::string_view id,
                const std::filesystem::path& png) {
    // The element ids are our own constants and the paths come from the build; quote them all
    // the same so that a folder with spaces still works.
    const std::string cmd = "'" + rsvg + "' --export-id='" + std::string(id) + "' -z 3 '" + svg +
                            "' -o '" + png.string() + "'";
    return std::system(cmd.c_str()) == 0;
}

bool Load(const std::filesystem::path& png, Image& out) {
    int channels = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &out.w, &out.h, &channels, 4);
    if (data == nullptr) {
        return false;
    }
    out.rgba.assign(data, data + static_cast<size_t>(out.w * out.h * 4));
    stbi_image_free(data);
    return true;
}

/// The rectangle of pixels that are not transparent: the face card itself (rsvg's bounds of an
/// element include invisible clones).
void OpaqueBounds(const Image& img, int& x0, int& y0, int& x1, int& y1) {
    x0 = img.w;
    y0 = img.h;
    x1 = -1;
    y1 = -1;
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            if (img.At(x, y)[3] > 16) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
}

void Sample(const Image& img, float fx, float fy, unsigned char* out) {
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    const float ax = fx - static_cast<float>(x);
    const float ay = fy - static_cast<float>(y);
    for (int c = 0; c < 4; ++c) {
        const float top = img.At(x, y)[c] * (1 - ax) + img.At(x + 1, y)[c] * ax;
        const float bottom = img.At(x, y + 1)[c] * (1 - ax) + img.At(x + 1, y + 1)[c] * ax;
        out[c] = static_cast<unsigned char>(std::clamp(top * (1 - ay) + bottom * ay, 0.0f, 255.0f));
    }
}

void Place(const Image& face, int cell, Image& atlas) {
    int x0, y0, x1, y1;
    OpaqueBounds(face, x0, y0, x1, y1);
    if (x1 < x0) {
        return;
    }
    // Trim the card's thin outline: the tile body gives the face its edge.
    const int inset = std::max(2, (x1 - x0) / 40);
    x0 += inset;
    y0 += inset;
    x1 -= inset;
    y1 -= inset;
    const int pad = TileAtlasLayout::kPadding;
    const int cw = TileAtlasLayout::kCellWidth - 2 * pad;
    const int ch = TileAtlasLayout::kCellHeight - 2 * pad;
    const int ox = (cell % TileAtlasLayout::kColumns) * TileAtlasLayout::kCellWidth;
    const int oy = (cell / TileAtlasLayout::kColumns) * TileAtlasLayout::kCellHeight;
    const float sx = static_cast<float>(x1 - x0) / static_cast<float>(cw - 1);
    const float sy = static_cast<float>(y1 - y0) / static_cast<float>(ch - 1);
    for (int y = 0; y < TileAtlasLayout::kCellHeight; ++y) {
        // The padding repeats the face's edge rows and columns.
        const int cy = std::clamp(y - pad, 0, ch - 1);
        for (int x = 0; x < TileAtlasLayout::kCellWidth; ++x) {
            const int cx = std::clamp(x - pad, 0, cw - 1);
            unsigned char* dst =
                &atlas.rgba[static_cast<size_t>(((oy + y) * atlas.w + ox + x) * 4)];
            Sample(face, static_cast<float>(x0) + static_cast<float>(cx) * sx,
                   static_cast<float>(y0) + static_cast<float>(cy) * sy, dst);
        }
    }
}

/// Half the size, each pixel the mean of four.
Image Halve(const Image& src) {
    Image dst;
    dst.w = std::max(1, src.w / 2);
    dst.h = std::max(1, src.h / 2);
    dst.rgba.resize(static_cast<size_t>(dst.w * dst.h * 4));
    for (int y = 0; y < dst.h; ++y) {
        for (int x = 0; x < dst.w; ++x) {
            for (int c = 0; c < 4; ++c) {
                const int sum = src.At(2 * x, 2 * y)[c] + src.At(2 * x + 1, 2 * y)[c] +
                                src.At(2 * x, 2 * y + 1)[c] + src.At(2 * x + 1, 2 * y + 1)[c];
                dst.rgba[static_cast<size_t>((y * dst.w + x) * 4 + c)] =
                    static_cast<unsigned char>((sum + 2) / 4);
            }
        }
    }
    return dst;
}

/// The atlas with its whole mip chain, raw, so that the game starts without decoding a PNG
/// or filtering on the GPU: "TBM1", then per level width, height and the RGBA rows.
bool WriteMips(const char* path, const Image& atlas) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite("TBM1", 1, 4, f) == 4;
    Image level = atlas;
    for (;;) {
        const int32_t size[2] = {level.w, level.h};
        ok = ok && std::fwrite(size, sizeof size, 1, f) == 1 &&
             std::fwrite(level.rgba.data(), 1, level.rgba.size(), f) == level.rgba.size();
        if (level.w == 1 && level.h == 1)
            break;
        level = Halve(level);
    }
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(
            stderr, "usage: bake-tile-atlas RSVG_CONVERT TILESET.svgz WORK_DIR OUT.png OUT.mips\n");
        return 2;
    }
    const std::string rsvg = argv[1];
    const std::string svg = argv[2];
    const std::filesystem::path work = argv[3];
    const std::filesystem::path out = argv[4];
    std::error_code ec;
    std::filesystem::create_directories(work, ec);

    Image atlas;
    atlas.w = TileAtlasLayout::kWidth;
    atlas.h = TileAtlasLayout::kHeight;
    atlas.rgba.assign(static_cast<size_t>(atlas.w * atlas.h * 4), 0);
    for (int i = 0; i < TileAtlasLayout::kFaces; ++i) {
        const std::string_view id = TileAtlasLayout::kElementIds[static_cast<size_t>(i)];
        const std::filesystem::path png = work / (std::string(id) + ".png");
        Image face;
        if (!RenderFace(rsvg, svg, id, png) || !Load(png, face)) {
            std::fprintf(stderr, "bake-tile-atlas: cannot render %.*s from %s\n",
                         static_cast<int>(id.size()), id.data(), svg.c_str());
            return 1;
        }
        Place(face, i, atlas);
    }
    if (stbi_write_png(out.string().c_str(), atlas.w, atlas.h, 4, atlas.rgba.data(), atlas.w * 4) ==
        0) {
        std::fprintf(stderr, "bake-tile-atlas: cannot write %s\n", out.string().c_str());
        return 1;
    }
    if (!WriteMips(argv[5], atlas)) {
        std::fprintf(stderr, "bake-tile-atlas: cannot write %s\n", argv[5]);
        return 1;
    }
    return 0;
}
