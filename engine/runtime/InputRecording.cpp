/*
 * Saves a run's input as text and plays it back one frame per Poll. Create writes the header
 * lines, each recorder Poll lets the wrapped source feed the frame and then writes and checksums
 * the result, and the destructor adds the end line. Read walks the same layout in the same order
 * and fills the frames that ReplayInput later feeds. Both sides hash the same line text from the
 * same start value, so a change to the line layout or the hash must reach both and calls for a new
 * kFormat.
 */
#include "engine/runtime/InputRecording.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

constexpr const char* kMagic = "tilebreak-input";
constexpr uint64_t kFnvStart = 1469598103934665603ull;
constexpr size_t kMaxLine = 512;
// Six hours of play at 120 frames a second; more is a damaged or hostile file, not a run.
constexpr size_t kMaxFrames = 6u * 3600u * 120u;

// Mixes n bytes into h, xor first and multiply second. The result for one line is passed in as the
// start for the next, so the order of the frames counts as well as their content. The cast keeps
// bytes above 127 from being sign-extended.
uint64_t Fnv(uint64_t h, const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        h = (h ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
    }
    return h;
}

// One frame as its line, without the newline; the same text is checksummed on both sides.
int FormatFrame(char* buf, size_t size, const RecordedFrame& f) {
    // %a writes the exact binary value, 0.5 as 0x1p-1, so strtod gives back the very same float;
    // rounded decimals could make a replay drift.
    return std::snprintf(buf, size, "f %a %a %a %d %" PRIu32, static_cast<double>(f.dt),
                         static_cast<double>(f.input.pointer.x),
                         static_cast<double>(f.input.pointer.y), f.input.held ? 1 : 0,
                         f.input.keys);
}

// Moves p past the number only on success. strtod skips leading blanks, which is how the
// separators between fields are passed over.
bool ParseFloat(const char*& p, float& out) {
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old value would fail a good
    // number.
    errno = 0;
    const double d = std::strtod(p, &end);
    if (end == p || errno != 0 || !std::isfinite(d) || std::abs(d) > 1e9) {
        return false;
    }
    out = static_cast<float>(d);
    p = end;
    return true;
}

// On false, f may be partly filled; the caller drops it.
bool ParseFrame(const std::string& line, RecordedFrame& f) {
    if (line.size() < 2 || line[0] != 'f' || line[1] != ' ') {
        return false;
    }
    const char* p = line.c_str() + 2;
    if (!ParseFloat(p, f.dt) || !ParseFloat(p, f.input.pointer.x) ||
        !ParseFloat(p, f.input.pointer.y)) {
        return false;
    }
    char* end = nullptr;
    const long held = std::strtol(p, &end, 10);
    if (end == p || (held != 0 && held != 1)) {
        return false;
    }
    p = end;
    const unsigned long keys = std::strtoul(p, &end, 10);
    // The line must end right after the keys, so even a stray carriage return makes the frame
    // unreadable.
    if (end == p || *end != '\0' || keys > 0xffffu || f.dt < 0.0f) {
        return false;
    }
    f.input.held = held == 1;
    f.input.keys = static_cast<uint32_t>(keys);
    return true;
}

}  // namespace

bool InputRecordingFile::Read(const std::filesystem::path& file, const std::string& expectedVersion,
                              RecordingHeader& header, std::vector<RecordedFrame>& frames,
                              std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the recording " + file.string();
        return false;
    }
    const std::string name = file.string();
    std::string line;
    line.reserve(kMaxLine);
    int lineNo = 0;
    bool tooLong = false;
    // Reads at most kMaxLine characters of a line, so that a file without line ends (a device,
    // a damaged file) cannot make the reader take memory without bound.
    auto next = [&]() -> bool {
        line.clear();
        int c = 0;
        while ((c = in.get()) != std::char_traits<char>::eof() && c != '\n') {
            // A line of exactly 512 characters passes; the 513th ends the reading.
            if (line.size() == kMaxLine) {
                ++lineNo;
                tooLong = true;
                return false;
            }
            line.push_back(static_cast<char>(c));
        }
        // A last line without a newline still counts; only an end of file with nothing read before
        // it stops here.
        if (c == std::char_traits<char>::eof() && line.empty()) {
            return false;
        }
        ++lineNo;
        return true;
    };
    auto damaged = [&](const std::string& why) {
        error = name + " line " + std::to_string(lineNo) + ": damaged recording (" + why + ")";
        return false;
    };
    int format = 0;
    char magic[32] = {};
    if (!next() || std::sscanf(line.c_str(), "%31s %d", magic, &format) != 2 ||
        std::strcmp(magic, kMagic) != 0) {
        error = name + " is not an input recording";
        return false;
    }
    if (format != kFormat) {
        error = name + " is a recording of format " + std::to_string(format) +
                "; this build reads format " + std::to_string(kFormat);
        return false;
    }
    if (!next() || line.rfind("version ", 0) != 0) {
        return damaged("no version line");
    }
    header.version = line.substr(8);
    // Tested before the remaining lines, so a file from another version is reported as such and
    // not as damaged.
    if (header.version != expectedVersion) {
        error = name + " was recorded by tilebreak " + header.version + "; this is tilebreak " +
                expectedVersion + ", which may play it differently";
        return false;
    }
    unsigned long long seed = 0;
    if (!next() || std::sscanf(line.c_str(), "seed %llu", &seed) != 1) {
        return damaged("no seed line");
    }
    header.seed = seed;
    if (!next() || std::sscanf(line.c_str(), "size %d %d", &header.width, &header.height) != 2 ||
        header.width < 64 || header.height < 64 || header.width > 8192 || header.height > 8192) {
        return damaged("no usable size line");
    }
    if (!next() || line.rfind("setup ", 0) != 0) {
        return damaged("no setup line");
    }
    header.setup = line.substr(6);
    frames.clear();
    uint64_t checksum = kFnvStart;
    while (next()) {
        // An end line directly after the header is valid: zero frames and the untouched start
        // value. Reading stops here, and later text is ignored.
        if (line.rfind("end ", 0) == 0) {
            unsigned long long count = 0;
            unsigned long long sum = 0;
            if (std::sscanf(line.c_str(), "end %llu %llx", &count, &sum) != 2) {
                return damaged("unreadable end line");
            }
            if (count != frames.size() || sum != checksum) {
                return damaged("frames do not match the end line");
            }
            return true;
        }
        // Tested after the end line, so a run of exactly 2,592,000 frames can still be closed.
        if (frames.size() == kMaxFrames) {
            return damaged("more frames than a run can have");
        }
        RecordedFrame f;
        if (!ParseFrame(line, f)) {
            return damaged("unreadable frame");
        }
        // Hashes the text as read, not the parsed values formatted again, so any changed character
        // shows.
        checksum = Fnv(checksum, line.data(), line.size());
        frames.push_back(f);
    }
    return damaged(tooLong ? "line too long" : "the file ends before its end line");
}

// Takes the inner source by value, so a failure destroys it along with the call.
std::unique_ptr<RecordingInput> RecordingInput::Create(std::unique_ptr<InputSource> inner,
                                                       const std::filesystem::path& file,
                                                       const RecordingHeader& header,
                                                       std::string& error) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        error = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // Line order must match Read. The version and setup texts each fill the rest of a line, so
    // neither may contain a newline.
    std::fprintf(out, "%s %d\nversion %s\nseed %llu\nsize %d %d\nsetup %s\n", kMagic,
                 InputRecordingFile::kFormat, header.version.c_str(),
                 static_cast<unsigned long long>(header.seed), header.width, header.height,
                 header.setup.c_str());
    return std::make_unique<RecordingInput>(std::move(inner), out);
}

// Takes over the open file, which must not be null; the destructor closes it.
RecordingInput::RecordingInput(std::unique_ptr<InputSource> inner, std::FILE* out)
    : inner_(std::move(inner)), out_(out), checksum_(kFnvStart) {}

RecordingInput::~RecordingInput() {
    // Without this line Read refuses the file, so a run that dies before the destructor leaves no
    // usable recording.
    std::fprintf(out_, "end %llu %llx\n", static_cast<unsigned long long>(frames_),
                 static_cast<unsigned long long>(checksum_));
    std::fclose(out_);
}

void RecordingInput::Poll(Input& input, float& dt) {
    // The inner source goes first: the line must hold the frame time and input as it left them.
    inner_->Poll(input, dt);
    char line[kMaxLine];
    const int n = FormatFrame(line, sizeof line, RecordedFrame{dt, input.Pending()});
    if (n > 0) {
        checksum_ = Fnv(checksum_, line, static_cast<size_t>(n));
        std::fwrite(line, 1, static_cast<size_t>(n), out_);
        std::fputc('\n', out_);
    }
    ++frames_;
}

void ReplayInput::Poll(Input& input, float& dt) {
    // Past the last frame neither the input nor dt is touched.
    if (next_ >= frames_.size()) {
        return;
    }
    const RecordedFrame& f = frames_[next_++];
    input.Feed(f.input);
    dt = f.dt;
}

}  // namespace engine
