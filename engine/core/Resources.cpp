/*
 * Loads resources by path below a root folder and remembers each answer for the life of the
 * object. The getters look in a map first; on a miss they test the path, read the file in bounded
 * chunks and store the result, even when there is none. A failed look-up therefore stays absent
 * without touching the disk again. Materials are built from the parsed JSON that GetJson returns,
 * so both caches hold an entry for a material's path.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace engine {

// The ".." test is a plain substring search, so a name such as "a..b" is refused too. A leading
// '/' must go because joining an absolute path to the root would replace the root.
bool IsSafeResourcePath(std::string_view path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos &&
           path.find('\0') == std::string_view::npos;
}

std::optional<std::string> ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "is a folder";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::string text;
    // The reported size only sizes the buffer (a big picture is read without regrowing it);
    // the bound is still checked on what is actually read.
    if (const auto size = std::filesystem::file_size(file, ec); !ec) {
        // The cap keeps a huge reported size from allocating: a 10 GB file with a 1 MB bound
        // reserves 1048577 bytes.
        text.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxBytes + 1)));
    }
    std::array<char, 64 * 1024> chunk{};
    // The last, short read fails but still delivers bytes, hence the gcount test. A 70000-byte
    // file gives 65536, then 4464 from a failed read, then 0, which ends the loop.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            error = "is larger than " + std::to_string(maxBytes / 1024) + " KB";
            return std::nullopt;
        }
    }
    // Reaching the end sets the fail and eof bits, so bad() is what tells a real read error from a
    // normal finish.
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return text;
}

namespace {
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::size_t maxBytes,
                                    Log& log) {
    std::string error;
    std::optional<std::string> text = ReadBoundedFile(file, maxBytes, error);
    std::error_code ec;
    // A file that does not exist gives no log line; one that exists but cannot be used does.
    if (!text && std::filesystem::exists(file, ec)) {
        log.Error("resource " + file.string() + " " + error);
    }
    return text;
}
}  // namespace

const Json* Resources::GetJson(std::string_view path) {
    if (auto it = json_.find(path); it != json_.end()) {
        return it->second.get();
    }
    std::unique_ptr<Json> parsed;
    if (IsSafeResourcePath(path)) {
        if (auto text =
                ReadFile(root_ / (std::string(path) + ".json"), kMaxJsonResourceBytes, log_)) {
            Json j = Json::parse(*text, nullptr, false);
            if (j.is_discarded()) {
                log_.Error("malformed resource " + std::string(path) + ".json");
            } else {
                parsed = std::make_unique<Json>(std::move(j));
            }
        }
    }
    // Taken before the move empties `parsed`. The Json lives on the heap, so the pointer holds
    // while the map grows.
    const Json* out = parsed.get();
    json_.emplace(std::string(path), std::move(parsed));
    return out;
}

// Also replaces a remembered miss. The old Json is freed, so pointers to it end here, while a
// material already built from it stays cached.
void Resources::Provide(std::string_view path, Json value) {
    json_.insert_or_assign(std::string(path), std::make_unique<Json>(std::move(value)));
}

std::optional<std::string> Resources::GetText(std::string_view path) {
    if (auto it = texts_.find(path); it != texts_.end()) {
        return it->second;
    }
    std::optional<std::string> text;
    if (IsSafeResourcePath(path)) {
        const std::filesystem::path p(path);
        text = ReadFile(
            root_ / (p.has_extension() ? p : std::filesystem::path(std::string(path) + ".txt")),
            kMaxResourceBytes, log_);
    }
    texts_.emplace(std::string(path), text);
    return text;
}

MaterialPtr Resources::GetMaterial(std::string_view path) {
    if (auto it = materials_.find(path); it != materials_.end()) {
        return it->second;
    }
    MaterialPtr material;
    if (const Json* j = GetJson(path)) {
        auto m = std::make_shared<Material>();
        m->path = std::string(path);
        m->shader = j->value("shader", std::string("lit"));
        m->face = j->value("face", -1);
        m->texture = j->value("texture", std::string());
        // Three numbers give an opaque colour with alpha 1, a fourth sets alpha, and a shorter
        // list leaves the Material's own default.
        if (auto c = j->find("color"); c != j->end() && c->is_array() && c->size() >= 3) {
            m->color = Vec4((*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(),
                            c->size() > 3 ? (*c)[3].get<float>() : 1.0f);
        }
        material = std::move(m);
    }
    materials_.emplace(std::string(path), material);
    return material;
}

}  // namespace engine
