/*
 * Moves RGBA pixels between memory and PNG files through the stb image library, four bytes per
 * pixel and no gap between rows.
 */
#include "engine/render/Screenshot.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width * height * 4)) {
        return false;
    }
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool ReadPng(const std::filesystem::path& file, int& width, int& height, std::vector<uint8_t>& rgba) {
    int channels = 0;
    // The final 4 makes stb expand the file to RGBA, so four bytes per pixel arrive whatever
    // `channels` reports.
    unsigned char* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        return false;
    }
    rgba.assign(data, data + static_cast<size_t>(width * height * 4));
    stbi_image_free(data);
    return true;
}

}  // namespace engine
