/*
 * Turns the line-based text of a design file into Design records. A Reader walks the text once
 * from front to back: ReadAll accepts level headers and hands each one to ReadDesign, which
 * consumes lines up to "end" and picks a helper by the first word. NextLine advances the text
 * position and the line number together, and the helpers share them, so a failure names the line
 * read last. The checks here cover syntax, number ranges and required lines; art rows are stored
 * without looking at their glyphs.
 */
#include <charconv>
#include <map>
#include <sstream>

#include "tools/levelgen/Design.h"

namespace levels {
namespace {

// Exactly this much is cut from an art row, so deeper indentation stays in it as empty cells and
// keeps the columns aligned: four spaces before "oo" leave a row of two spaces and "oo". A tab
// does not mark art.
constexpr std::string_view kArtIndent = "  ";

// Runs of whitespace count as one separator, so extra spaces between words never produce an empty
// word or change the word counts the callers test.
std::vector<std::string> Words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Dropping '\r' makes files with CRLF line ends read like those with LF. Trailing spaces go too,
// so art rows may differ in length, and a row of spaces alone ends up blank and is skipped; a '.'
// keeps such a row.
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

/// Keeps the file and line of the text being read so every error points at it.
class Reader {
  public:
    // The text is held as a view and not copied, so the caller's buffer has to outlive the Reader.
    Reader(std::string_view text, std::string fileName) : text_(text), file_(std::move(fileName)) {}

    // Between levels only blank lines and comments may stand. ReadDesign consumes the whole body
    // including "end", so the loop resumes at the line after it.
    std::vector<Design> ReadAll() {
        std::vector<Design> designs;
        for (std::string_view line; NextLine(line);) {
            if (IsBlankOrComment(line)) {
                continue;
            }
            const auto words = Words(line);
            if (words.size() != 2 || words[0] != "level") {
                Fail("expected \"level <name>\"");
            }
            designs.push_back(ReadDesign(words[1]));
        }
        return designs;
    }

  private:
    bool NextLine(std::string_view& line) {
        // Using >= covers both endings. After a final newline the position equals the size and no
        // extra empty line appears; after a last line without one it is size + 1.
        if (pos_ >= text_.size()) {
            return false;
        }
        const size_t end = text_.find('\n', pos_);
        const size_t stop = end == std::string_view::npos ? text_.size() : end;
        line = TrimRight(text_.substr(pos_, stop - pos_));
        pos_ = stop + 1;
        ++lineNumber_;
        return true;
    }

    // A comment needs '#' in the first column. An art row is indented, so its own '#' glyphs are
    // not mistaken for comments.
    static bool IsBlankOrComment(std::string_view line) { return line.empty() || line[0] == '#'; }
    static bool IsArt(std::string_view line) { return line.starts_with(kArtIndent); }

    // Reports the line NextLine returned last. For the checks in Finish that is the "end" line,
    // and for a missing "end" the last line of the file.
    [[noreturn]] void Fail(const std::string& message) const {
        throw DesignError(file_ + ":" + std::to_string(lineNumber_) + ": " + message);
    }

    // The whole word has to be digits with an optional minus: "3x", "+3", an empty word and a
    // value too large for int all fail. Negative numbers pass, so a caller that needs a range
    // tests it itself.
    int ParseInt(std::string_view word) const {
        int value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc{} || end != word.data() + word.size()) {
            Fail("not a number: " + std::string(word));
        }
        return value;
    }

    // Entered with the header line already consumed, which is why the current line number is the
    // design's own. It returns only at "end". A repeated title, symmetry or faces line replaces
    // the earlier one, while tint and layer lines accumulate.
    Design ReadDesign(const std::string& name) {
        Design design;
        design.name = name;
        design.file = file_;
        design.line = lineNumber_;
        bool faces = false;
        for (std::string_view line; NextLine(line);) {
            if (IsBlankOrComment(line)) {
                continue;
            }
            // Tested before the split into words, because glyphs could otherwise be taken for
            // keywords. The reverse also holds: an indented keyword is read as art.
            if (IsArt(line)) {
                AddArtRow(design, line.substr(kArtIndent.size()));
                continue;
            }
            const auto words = Words(line);
            const std::string& key = words[0];
            if (key == "end") {
                Finish(design, faces);
                return design;
            }
            if (key == "title") {
                // Takes the rest of the line instead of joining words, so spacing inside the title
                // survives.
                design.title = std::string(line.substr(line.find(' ') + 1));
            } else if (key == "symmetry") {
                design.symmetry = ReadSymmetry(words);
            } else if (key == "faces") {
                ReadFaces(words, design.faces);
                faces = true;
            } else if (key == "tint") {
                design.faces.warm.push_back(ReadTint(words));
            } else if (key == "layer") {
                // The design goes along because the new layer's number is checked against the
                // layers read so far.
                design.layers.push_back(ReadLayerHeader(words, design));
            } else {
                Fail("unknown keyword \"" + key + "\"");
            }
        }
        Fail("level " + name + " has no \"end\"");
    }

    // Rows go to the latest layer only. The art and artLines vectors grow together and must stay
    // the same length; the line is stored per row because comments may stand between rows, so it
    // can't be counted from the layer's first line.
    void AddArtRow(Design& design, std::string_view row) {
        if (design.layers.empty() || design.layers.back().source != LayerSource::Art) {
            Fail("art row outside an art layer");
        }
        design.layers.back().art.emplace_back(row);
        design.layers.back().artLines.push_back(lineNumber_);
    }

    // These checks wait for "end" because the lines of a level may come in any order, except that
    // art follows its layer line.
    void Finish(const Design& design, bool faces) {
        if (!faces) {
            Fail("level " + design.name + " has no \"faces\" line");
        }
        if (design.layers.empty()) {
            Fail("level " + design.name + " has no layer");
        }
        for (const LayerSpec& layer : design.layers) {
            if (layer.source == LayerSource::Art && layer.art.empty()) {
                Fail("layer " + std::to_string(layer.index) + " of " + design.name +
                     " has no art rows");
            }
        }
    }

    Symmetry ReadSymmetry(const std::vector<std::string>& words) const {
        static const std::map<std::string, Symmetry> kNames = {
            {"none", Symmetry::None},        {"mirror-x", Symmetry::MirrorX},
            {"mirror-z", Symmetry::MirrorZ}, {"mirror-xz", Symmetry::MirrorXZ},
            {"turn", Symmetry::Turn},
        };
        if (words.size() != 2 || !kNames.contains(words[1])) {
            Fail("symmetry is one of none, mirror-x, mirror-z, mirror-xz, turn");
        }
        return kNames.at(words[1]);
    }

    // Index i marks the first word not yet used. For "faces rows/2 bamboo,circles numbers run" it
    // goes from 3 to 5, the word count, so nothing is left over. Without a "numbers" part the
    // scheme keeps the rule it had, Mirror for a fresh design.
    void ReadFaces(const std::vector<std::string>& words, FaceScheme& scheme) const {
        if (words.size() < 3) {
            Fail("expected \"faces <pattern>[/band] <suit>[,suit...] [numbers <rule>]\"");
        }
        ReadPattern(words[1], scheme);
        scheme.suits = ReadSuits(words[2]);
        size_t i = 3;
        if (i < words.size()) {
            if (words[i] != "numbers" || i + 1 >= words.size()) {
                Fail("expected \"numbers <rule>\" after the suits");
            }
            ReadNumbers(words[i + 1], scheme);
            i += 2;
        }
        if (i != words.size()) {
            Fail("unexpected words after the number rule");
        }
    }

    void ReadPattern(std::string_view word, FaceScheme& scheme) const {
        static const std::map<std::string, BandPattern, std::less<>> kNames = {
            {"rows", BandPattern::Rows},         {"columns", BandPattern::Columns},
            {"rows-out", BandPattern::RowsOut},  {"columns-out", BandPattern::ColumnsOut},
            {"rings", BandPattern::Rings},       {"diamond", BandPattern::Diamond},
            {"layers", BandPattern::Layers},     {"checker", BandPattern::Checker},
            {"diagonal", BandPattern::Diagonal},
        };
        const size_t slash = word.find('/');
        // With no slash the position is npos and substr returns the whole word. "rings/2" splits
        // into the pattern "rings" and a band size of 2, while "rings/" fails in ParseInt.
        const auto found = kNames.find(word.substr(0, slash));
        if (found == kNames.end()) {
            Fail("unknown face pattern " + std::string(word));
        }
        scheme.pattern = found->second;
        scheme.bandSize = slash == std::string_view::npos ? 1 : ParseInt(word.substr(slash + 1));
        // BandOf divides by this size, so zero must not get through.
        if (scheme.bandSize < 1) {
            Fail("band size must be 1 or more");
        }
    }

    std::vector<Suit> ReadSuits(std::string_view list) const {
        static const std::map<std::string, Suit, std::less<>> kNames = {
            {"characters", Suit::Characters},
            {"bamboo", Suit::Bamboo},
            {"circles", Suit::Circles},
        };
        std::vector<Suit> suits;
        size_t start = 0;
        // The <= gives a trailing comma one more pass: in "bamboo," start reaches 7, the list's
        // size, and the empty word found there is refused. It also means the result holds at least
        // one suit, which SuitFace needs for its modulo.
        while (start <= list.size()) {
            const size_t comma = std::min(list.find(',', start), list.size());
            const auto found = kNames.find(list.substr(start, comma - start));
            if (found == kNames.end()) {
                Fail("unknown suit in " + std::string(list));
            }
            suits.push_back(found->second);
            start = comma + 1;
        }
        return suits;
    }

    void ReadNumbers(std::string_view word, FaceScheme& scheme) const {
        static const std::map<std::string, NumberRule, std::less<>> kNames = {
            {"mirror", NumberRule::Mirror},
            {"run", NumberRule::Run},
            {"band", NumberRule::Band},
            {"rows", NumberRule::Rows},
        };
        if (word.starts_with("fixed=")) {
            scheme.numbers = NumberRule::Fixed;
            scheme.fixedNumber = ParseInt(word.substr(6));
            // The range keeps the face inside the nine that belong to its suit; a 10 would land on
            // the first face after them.
            if (scheme.fixedNumber < 1 || scheme.fixedNumber > 9) {
                Fail("a fixed number is 1..9");
            }
            return;
        }
        const auto found = kNames.find(word);
        if (found == kNames.end()) {
            Fail("unknown number rule " + std::string(word));
        }
        scheme.numbers = found->second;
    }

    // "layer" matches only with a number after it, so a bare "tint warm layer" ends in the unknown
    // rule error.
    WarmTint ReadTint(const std::vector<std::string>& words) const {
        if (words.size() < 3 || words[1] != "warm") {
            Fail("expected \"tint warm <all|layer N|odd-layers|odd-bands|checker>\"");
        }
        WarmTint tint;
        if (words[2] == "all") {
            tint.where = WarmTint::Where::All;
        } else if (words[2] == "layer" && words.size() == 4) {
            tint.where = WarmTint::Where::Layer;
            tint.layer = ParseInt(words[3]);
        } else if (words[2] == "odd-layers") {
            tint.where = WarmTint::Where::OddLayers;
        } else if (words[2] == "odd-bands") {
            tint.where = WarmTint::Where::OddBands;
        } else if (words[2] == "checker") {
            tint.where = WarmTint::Where::Checker;
        } else {
            Fail("unknown tint rule " + words[2]);
        }
        return tint;
    }

    // Reads the words left to right: number, optional offset, optional source, and a glyph only
    // after a source. A line without a source keeps the default Art and expects rows below it.
    LayerSpec ReadLayerHeader(const std::vector<std::string>& words, const Design& design) const {
        static const std::map<std::string, LayerSource> kSources = {
            {"pyramid", LayerSource::Pyramid}, {"stack", LayerSource::Stack},
            {"inner", LayerSource::Inner},     {"ridge-x", LayerSource::RidgeX},
            {"ridge-z", LayerSource::RidgeZ},
        };
        if (words.size() < 2) {
            Fail("expected \"layer <n>\"");
        }
        LayerSpec layer;
        layer.line = lineNumber_;
        layer.index = ParseInt(words[1]);
        // Equality with the count of layers already read keeps each index equal to its place in
        // the vector: the third layer line must say 2. It rules out gaps, repeats and negative
        // numbers, and the limit of 3 allows four layers.
        if (layer.index != static_cast<int>(design.layers.size()) || layer.index > 3) {
            Fail("layers are numbered 0..3 in order");
        }
        size_t i = 2;
        // An "offset" with no word after it skips this branch and is then refused as an unknown
        // layer source.
        if (i + 1 < words.size() && words[i] == "offset") {
            const std::string& axes = words[i + 1];
            if (axes != "x" && axes != "z" && axes != "xz") {
                Fail("offset is x, z or xz");
            }
            layer.offsetX = axes.find('x') != std::string::npos;
            layer.offsetZ = axes.find('z') != std::string::npos;
            i += 2;
        }
        if (i < words.size()) {
            const auto found = kSources.find(words[i]);
            if (found == kSources.end()) {
                Fail("unknown layer source " + words[i]);
            }
            if (layer.offsetX || layer.offsetZ) {
                Fail("a derived layer finds its own offset");
            }
            layer.source = found->second;
            ++i;
            if (i < words.size()) {
                if (words[i].size() != 1) {
                    Fail("the glyph of a derived layer is one character");
                }
                layer.glyph = words[i][0];
                ++i;
            }
        }
        if (i != words.size()) {
            Fail("unexpected words in the layer line");
        }
        // Every other source builds on the layer below, and layer 0 has none.
        if (layer.index == 0 && layer.source != LayerSource::Art) {
            Fail("layer 0 is drawn as art");
        }
        return layer;
    }

    std::string_view text_;
    std::string file_;
    // Offset of the first unread character; it may end one past the text's size.
    size_t pos_ = 0;
    // Raised before a line is handed out, so the first line is 1.
    int lineNumber_ = 0;
};

}  // namespace

// The designs own copies of their strings, so the text is needed only during the call.
std::vector<Design> ParseDesigns(std::string_view text, const std::string& fileName) {
    return Reader(text, fileName).ReadAll();
}

}  // namespace levels
