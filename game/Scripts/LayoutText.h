#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One layout record as read.
struct LayoutRecord {
    std::string_view type;  ///< field 0: the template's type code; its first letter is the kind
    int face = 0;           ///< as read, before the 91 rule
    int nameNumber = 0;
    glm::vec3 position{0.0f};  ///< world units
    glm::vec3 rotation{0.0f};  ///< Euler degrees
    glm::vec3 scale{0.0f};
};

enum class RecordStatus {
    Ok,
    NotARecord,  ///< fewer than 7 fields: empty pieces and the closing comma line
    Short,       ///< 7 to 11 fields: no scale to read
    BadNumber,   ///< a numeric field that is not an optional minus and at most five digits
};

/// The layout text: records ending at '*', fields separated by ','. Pure text work shared by
/// the board builder, the layout editor, the level generator and the validator.
class LayoutText {
  public:
    /// Deletes every apostrophe, double quote, plus sign, CR, LF and tab, in that order.
    static std::string RemoveDecoration(std::string_view text);
    /// Splits at every occurrence of `sep`; empty pieces count.
    static std::vector<std::string_view> Split(std::string_view text, char sep);

    /// Reads a field of digits. Six characters or more read 0, except a minus followed by five
    /// digits, because the editor writes negative coordinates that way. A leading minus is a
    /// sign; any other non-digit adds its character code minus 48 (callers that need to know
    /// check IsNumber first).
    static int Str2Int(std::string_view field);
    /// Whether a field is an optional leading minus and at most five digits (empty reads 0).
    static bool IsNumber(std::string_view field);

    /// Splits one record into its values; `badField` receives the index of the first field
    /// that is not a number when the status is BadNumber.
    static RecordStatus ParseRecord(std::string_view piece, LayoutRecord& out,
                                    size_t* badField = nullptr);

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
