#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/InputSource.h"

namespace engine {

/// What a run needs besides its input to be played again: who wrote it, the random seed, the
/// screen, and how the app drove the game ("autoplay 40 40").
struct RecordingHeader {
    std::string version;  ///< the game's version; a replay needs the same one
    uint64_t seed = 1;
    int width = 0;
    int height = 0;
    std::string setup;
};

struct RecordedFrame {
    float dt = 0.0f;
    InputFrame input;
};

/// A run as a text file: a header, one line per frame with the frame time and the pointer in
/// exact (hexadecimal) floats, and an end line with the frame count and a checksum of the
/// frame lines, so that a cut or edited file is recognised.
class InputRecordingFile {
  public:
    static constexpr int kFormat = 1;

    /// Reads a whole recording. False with a one-line `error` (naming the line) when the
    /// file cannot be read, is of another format or version, or is damaged.
    static bool Read(const std::filesystem::path& file, const std::string& expectedVersion,
                     RecordingHeader& header, std::vector<RecordedFrame>& frames,
                     std::string& error);
};

/// Passes another source's input through and writes every frame of it to a file. The file is
/// complete once the recorder is destroyed (with the engine).
class RecordingInput final : public InputSource {
  public:
    /// Null (with `error` set) when the file cannot be created.
    static std::unique_ptr<RecordingInput> Create(std::unique_ptr<InputSource> inner,
                                                  const std::filesystem::path& file,
                                                  const RecordingHeader& header,
                                                  std::string& error);
    RecordingInput(std::unique_ptr<InputSource> inner, std::FILE* out);
    ~RecordingInput() override;
    RecordingInput(const RecordingInput&) = delete;
    RecordingInput& operator=(const RecordingInput&) = delete;

    void Poll(Input& input, float& dt) override;
    bool Finished() const override { return inner_->Finished(); }
    uint64_t Frames() const { return frames_; }

  private:
    std::unique_ptr<InputSource> inner_;
    std::FILE* out_;
    uint64_t frames_ = 0;
    uint64_t checksum_;
};

/// Plays recorded frames back: each frame's input replaces whatever else was fed, and the
/// recorded frame time replaces the one asked for. Finished once every frame was played.
class ReplayInput final : public InputSource {
  public:
    explicit ReplayInput(std::vector<RecordedFrame> frames) : frames_(std::move(frames)) {}
    void Poll(Input& input, float& dt) override;
    bool Finished() const override { return next_ >= frames_.size(); }
    size_t Played() const { return next_; }

  private:
    std::vector<RecordedFrame> frames_;
    size_t next_ = 0;
};

}  // namespace engine
