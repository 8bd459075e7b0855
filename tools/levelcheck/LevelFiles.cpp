#include "tools/levelcheck/LevelFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "game/Scripts/LayoutText.h"

namespace levels {
namespace {

bool IsBlankOrClosing(std::string_view piece) {
    return std::all_of(piece.begin(), piece.end(), [](char c) { return c == ',' || c == ' '; });
}

}  // namespace

ParsedLayout ParseLayoutText(std::string_view text) {
    using game::LayoutText;
    using game::RecordStatus;
    ParsedLayout layout;
    const std::string plain = LayoutText::RemoveDecoration(text);
    for (const std::string_view piece : LayoutText::Split(plain, '*')) {
        game::LayoutRecord record;
        const RecordStatus status = LayoutText::ParseRecord(piece, record);
        if (status == RecordStatus::Ok) {
            BoardObject object;
            object.name = LayoutText::BuiltName(record.type, record.face, record.nameNumber);
            object.position = record.position;
            object.euler = record.rotation;
            object.scale = record.scale;
            layout.objects.push_back(std::move(object));
        } else if (status != RecordStatus::NotARecord || !IsBlankOrClosing(piece)) {
            // The builder drops these silently or with a log line; a level file must not
            // rely on that, so they count as faults.
            ++layout.skipped;
        }
    }
    return layout;
}

std::optional<ParsedLayout> ReadLayoutFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLayoutText(text.str());
}

int CountMissingTemplates(const ParsedLayout& layout, const std::filesystem::path& assetRoot) {
    int missing = 0;
    for (const BoardObject& object : layout.objects) {
        // The builder looks templates up as "Fbx/<type>", the type being the name up to its
        // first comma; the asset store keeps them as JSON.
        const std::string type = object.name.substr(0, object.name.find(','));
        missing += std::filesystem::exists(assetRoot / "Fbx" / (type + ".json")) ? 0 : 1;
    }
    return missing;
}

}  // namespace levels
