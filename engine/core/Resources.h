#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Material.h"

namespace engine {

using Json = nlohmann::json;

/// A text resource (a level layout is a few KB) is never larger than this; anything larger is
/// refused, not read.
inline constexpr std::size_t kMaxResourceBytes = 1 << 20;
/// Scenes and templates may be bigger, but not without end.
inline constexpr std::size_t kMaxJsonResourceBytes = 4 << 20;

/// True for a resource path that stays inside the asset folder: relative, not empty, and
/// without a ".." anywhere. Paths come from data files and must never reach outside it.
bool IsSafeResourcePath(std::string_view path);

/// The contents of a regular file of at most `maxBytes`, read without trusting its reported
/// size (devices and pipes report none). Empty, with `error` saying why, otherwise.
std::optional<std::string> ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& error);

/// Resources by path under the asset folder: object templates and scenes (JSON), materials
/// (JSON) and text resources. A missing or unreadable resource reads as absent, never a crash.
class Resources {
  public:
    Resources(std::filesystem::path root, Log& log) : root_(std::move(root)), log_(log) {}

    const std::filesystem::path& Root() const { return root_; }
    /// "<root>/<path>.json", parsed once and kept. nullptr when missing or malformed.
    const Json* GetJson(std::string_view path);
    /// Makes `path` read as `value` from now on, instead of its file (tools, fuzzing).
    void Provide(std::string_view path, Json value);
    /// "<root>/<path>.txt" (or the exact file when the path has an extension).
    std::optional<std::string> GetText(std::string_view path);
    /// A material: "<root>/<path>.json" with shader, face, color, texture.
    MaterialPtr GetMaterial(std::string_view path);

  private:
    std::filesystem::path root_;
    Log& log_;
    std::map<std::string, std::unique_ptr<Json>, std::less<>> json_;
    std::map<std::string, MaterialPtr, std::less<>> materials_;
    std::map<std::string, std::optional<std::string>, std::less<>> texts_;
};

}  // namespace engine
