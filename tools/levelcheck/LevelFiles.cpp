#include "tools/levelcheck/LevelFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "game/Scripts/LayoutText.h"

namespace levels {
namespace {

bool IsClosing(std::string_view piece) {
    return std::all_of(piece.begin(), piece.end(), [](char c) { return c == ',' || c == ' '; });
}

}  // namespace

ParsedLayout ParseLayoutText(std::string_view text) {
    using game::LayoutText;
    ParsedLayout layout;
    const std::string plain = LayoutText::RemoveDecoration(text);
    const auto records = LayoutText::Split(plain, '*');
    for (size_t r = 0; r < records.size(); ++r) {
        if (r + 1 == records.size() && IsClosing(records[r])) {
            break;
        }
        const auto fields = LayoutText::Split(records[r], ',');
        if (fields.size() < LayoutText::kMinFields) {
            ++layout.skipped;
            continue;
        }
        BoardObject object;
        object.name = LayoutText::BuiltName(fields[0], LayoutText::Str2Int(fields[1]),
                                            LayoutText::Str2Int(fields[2]));
        object.position = LayoutText::StringToPosition(fields, 3);
        object.euler = LayoutText::StringToRotate(fields, 6);
        object.scale = LayoutText::StringToScale(fields, 9);
        layout.objects.push_back(std::move(object));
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

}  // namespace levels
