#include "engine/core/Resources.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool SafeRelative(std::string_view path) {
    // Resource paths come from data files; keep them inside the asset folder.
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos;
}
}  // namespace

const Json* Resources::GetJson(std::string_view path) {
    if (auto it = json_.find(path); it != json_.end()) {
        return it->second.get();
    }
    std::unique_ptr<Json> parsed;
    if (SafeRelative(path)) {
        if (auto text = ReadFile(root_ / (std::string(path) + ".json"))) {
            Json j = Json::parse(*text, nullptr, false);
            if (j.is_discarded()) {
                log_.Error("malformed resource " + std::string(path) + ".json");
            } else {
                parsed = std::make_unique<Json>(std::move(j));
            }
        }
    }
    const Json* out = parsed.get();
    json_.emplace(std::string(path), std::move(parsed));
    return out;
}

std::optional<std::string> Resources::GetText(std::string_view path) {
    if (auto it = texts_.find(path); it != texts_.end()) {
        return it->second;
    }
    std::optional<std::string> text;
    if (SafeRelative(path)) {
        const std::filesystem::path p(path);
        text = ReadFile(
            root_ / (p.has_extension() ? p : std::filesystem::path(std::string(path) + ".txt")));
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
