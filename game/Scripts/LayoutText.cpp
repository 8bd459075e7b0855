/*
 * Converts between layout text and values. ParseRecord splits one record at its commas, checks the
 * numeric fields with IsNumber, and only then lets Str2Int and the three StringTo functions read
 * them. The ToString functions write the same fixed-point fields back, each with a trailing comma,
 * so their results can be joined directly. Positions are stored in hundredths, rotations in tenths
 * of a degree and scales in whole units.
 */
#include "game/Scripts/LayoutText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

std::string LayoutText::RemoveDecoration(std::string_view text) {
    std::string out(text);
    for (char c : {'\'', '"', '+', '\r', '\n', '\t'}) {
        std::erase(out, c);
    }
    return out;
}

std::vector<std::string_view> LayoutText::Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

int LayoutText::Str2Int(std::string_view field) {
    const bool negative = !field.empty() && field.front() == '-';
    const std::string_view digits = negative ? field.substr(1) : field;
    if (digits.size() >= 6) {
        return 0;
    }
    int v = 0;
    // At most five characters get here, so v cannot overflow even when they are not digits.
    for (char c : digits) {
        v = v * 10 + (static_cast<unsigned char>(c) - 48);
    }
    return negative ? -v : v;
}

bool LayoutText::IsNumber(std::string_view field) {
    if (!field.empty() && field.front() == '-') {
        field.remove_prefix(1);
        // A lone minus is refused, although an empty field passes and reads 0.
        if (field.empty()) {
            return false;
        }
    }
    return field.size() <= 5 &&
           std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

RecordStatus LayoutText::ParseRecord(std::string_view piece, LayoutRecord& out, size_t* badField) {
    const std::vector<std::string_view> f = Split(piece, ',');
    if (f.size() < kMinFields) {
        return RecordStatus::NotARecord;
    }
    if (f.size() < kFullFields) {
        return RecordStatus::Short;
    }
    // Field 0 is the type code and is not checked; fields after the twelfth are ignored. For
    // example, 00150 in field 3 becomes x = 1.5, and 0900 in field 7 becomes 90 degrees about y.
    for (size_t i = 1; i < kFullFields; ++i) {
        if (!IsNumber(f[i])) {
            if (badField != nullptr) {
                *badField = i;
            }
            return RecordStatus::BadNumber;
        }
    }
    // A view into the caller's text, which must outlive the record. Nothing in `out` is written
    // before this point, so a failed parse leaves it unchanged.
    out.type = f[0];
    out.face = Str2Int(f[1]);
    out.nameNumber = Str2Int(f[2]);
    out.position = StringToPosition(f, 3);
    out.rotation = StringToRotate(f, 6);
    out.scale = StringToScale(f, 9);
    return RecordStatus::Ok;
}

namespace {
glm::vec3 ReadTriple(const std::vector<std::string_view>& f, size_t i, float unit) {
    auto at = [&](size_t k) { return k < f.size() ? LayoutText::Str2Int(f[k]) : 0; };
    return {static_cast<float>(at(i)) * unit, static_cast<float>(at(i + 1)) * unit,
            static_cast<float>(at(i + 2)) * unit};
}
}  // namespace

glm::vec3 LayoutText::StringToPosition(const std::vector<std::string_view>& fields, size_t i) {
    return ReadTriple(fields, i, 0.01f);
}

glm::vec3 LayoutText::StringToRotate(const std::vector<std::string_view>& fields, size_t i) {
    return ReadTriple(fields, i, 0.1f);
}

glm::vec3 LayoutText::StringToScale(const std::vector<std::string_view>& fields, size_t i) {
    return ReadTriple(fields, i, 1.0f);
}

std::string LayoutText::FormatD(long long value, int width) {
    char buf[32];
    if (value < 0) {
        // The width covers the digits alone: -250 at width 5 gives "-00250", where printf would
        // count the sign and give "-0250".
        std::snprintf(buf, sizeof buf, "-%0*lld", width, -value);
    } else {
        std::snprintf(buf, sizeof buf, "%0*lld", width, value);
    }
    return buf;
}

// Each coordinate must stay below 1000 in size: 1000 would be written as 100000, six digits, which
// IsNumber rejects and Str2Int reads as 0.
std::string LayoutText::PositionToString(const glm::vec3& p) {
    std::string out;
    for (int a = 0; a < 3; ++a) {
        // Rounded half away from zero, so that reading and writing again never moves a value.
        const auto n = std::llround(static_cast<double>(p[a]) * 100.0);
        out += FormatD(n, 5) + ",";
    }
    return out;
}

std::string LayoutText::RotateToString(const glm::vec3& euler) {
    std::string out;
    for (int a = 0; a < 3; ++a) {
        long long tenths = std::llround(static_cast<double>(euler[a]) * 10.0);
        // Tested after rounding, because rounding can reach a full turn: 359.97 becomes 3600
        // tenths and is written as "0000".
        if (tenths >= 3600) {
            tenths -= 3600;
        }
        out += FormatD(tenths, 4) + ",";
    }
    return out;
}

std::string LayoutText::ScaleToString(const glm::vec3& s) {
    std::string out;
    for (int a = 0; a < 3; ++a) {
        // Drops the fraction instead of rounding, so 99.9 is written as "099".
        out += FormatD(static_cast<long long>(std::trunc(s[a])), 3) + ",";
    }
    return out;
}

std::string LayoutText::FaceMaterialPath(int face) {
    return "CellsMaterils/Genel/MjColor" + std::to_string(FaceMaterialIndex(face));
}

// Keeps the face as read, so face 95 stays "095" in the name although its material is that of face
// 0.
std::string LayoutText::BuiltName(std::string_view type, int face, int nameNumber) {
    return std::string(type) + "," + FormatD(face, 3) + "," + FormatD(nameNumber, 3);
}

}  // namespace game
