#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The layout text: records ending at '*', fields separated by ','. Pure text work shared by
/// the board builder, the layout editor, the level generator and the validator.
class LayoutText {
public:
    /// Deletes every apostrophe, double quote, plus sign, CR, LF and tab, in that order.
    static std::string RemoveDecoration(std::string_view text);
    /// Splits at every occurrence of `sep`; empty pieces count.
    static std::vector<std::string_view> Split(std::string_view text, char sep);

    /// Reads a field as digits without sign handling: six characters or more read 0, and a
    /// non-digit adds its character code minus 48.
    static int Str2Int(std::string_view field);

    static glm::vec3 StringToPosition(const std::vector<std::string_view>& fields, size_t i);
    static glm::vec3 StringToRotate(const std::vector<std::string_view>& fields, size_t i);
    static glm::vec3 StringToScale(const std::vector<std::string_view>& fields, size_t i);

    /// "{0:D5}," per axis of truncate((p + 0.004) * 100).
    static std::string PositionToString(const glm::vec3& p);
    /// "{0:D4}," per axis of truncate(t * 10), t = a + 0.01 wrapped below 360.
    static std::string RotateToString(const glm::vec3& euler);
    /// "{0:D3}," per axis of truncate(s).
    static std::string ScaleToString(const glm::vec3& s);

    /// Zero-padded decimal with a leading minus for negatives, like "{0:Dn}".
    static std::string FormatD(long long value, int width);

    /// Face numbers of 91 and above select face 0.
    static int FaceMaterialIndex(int face) { return face >= kFaceCount ? 0 : face; }
    static std::string FaceMaterialPath(int face);
    /// "S01,006,000": type code, face as read, name number.
    static std::string BuiltName(std::string_view type, int face, int nameNumber);

    static constexpr int kFaceCount = 91;
    static constexpr size_t kMinFields = 7;
    static constexpr size_t kFullFields = 12;  // fields 0..11 carry data
};

}  // namespace game
