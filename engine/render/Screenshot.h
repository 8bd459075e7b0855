#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

/// Writes RGBA pixels (rows top to bottom) as a PNG; false when the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<uint8_t>& rgba);
/// Reads a PNG as RGBA rows top to bottom; false when it cannot be read.
bool ReadPng(const std::filesystem::path& file, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace engine
