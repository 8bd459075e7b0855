/*
 * Spreads the characters of a text by moving their vertices after the widget has built them.
 * LinesOf turns the string into vertex ranges, one a line. ModifyMesh walks those ranges over the
 * flat triangle stream, then writes each moved corner back to the buffer's four-vertex quads.
 */
#include "game/Scripts/Sub/TextSpacing.h"

#include "engine/runtime/Engine.h"

namespace game {

std::vector<LineMy> TextSpacing::LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    lines.push_back(text.substr(from));

    std::vector<LineMy> records;
    records.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const int chars = static_cast<int>(lines[i].size());
        if (i == 0) {
            records.emplace_back(0, chars + 1);
        } else {
            // Each record starts right after the one before: "ab\ncd" gives vertices 0 to 17 (two
            // letters and the line feed) and 18 to 29.
            const int start = records.back().EndVertexIndex() + 1;
            const bool last = i + 1 == lines.size();
            records.emplace_back(start, last ? chars : chars + 1);
        }
    }
    return records;
}

void TextSpacing::ModifyMesh(engine::TextMeshBuffer& vh) {
    if (!Enabled() || !GetObject().ActiveInHierarchy() || vh.CurrentVertCount() == 0) {
        return;
    }
    const auto* text = GetObject().GetComponent<engine::Text>();
    if (text == nullptr) {
        Eng().GetLog().Error("Missing Text component");
        return;
    }
    std::vector<engine::TextVertex> vertexList;
    vh.GetTriangleStream(vertexList);
    const int size = static_cast<int>(vertexList.size());
    for (const LineMy& line : LinesOf(text->text)) {
        // The first character of a line stays where it is.
        for (int k = line.StartVertexIndex() + 6; k <= line.EndVertexIndex(); ++k) {
            // The first record counts a line feed even when the text has none, so its range can
            // run past the stream.
            if (k < 0 || k >= size) {
                continue;
            }
            engine::TextVertex v = vertexList[static_cast<size_t>(k)];
            const int place = (k - line.StartVertexIndex()) / 6;
            v.position.x += _textSpacing * static_cast<float>(place);
            vertexList[static_cast<size_t>(k)] = v;
            // Six stream slots map to four corners: k = 10 is quad 1, slot 4, so it writes buffer
            // vertex 7.
            const int quad = k / 6;
            switch (k % 6) {
                case 0:
                case 1:
                case 2:
                    vh.SetVertex(v, quad * 4 + k % 6);
                    break;
                case 4:
                    vh.SetVertex(v, quad * 4 + 3);
                    break;
                default:
                    break;  // stream slots 3 and 5 repeat corners 2 and 0
            }
        }
    }
}

}  // namespace game
