/*
 * Gives damaged recordings to InputRecordingFile::Read and checks that it refuses them with a
 * useful message and without reading an endless line. The fixture makes a scratch folder for each
 * test and keeps the header, frames and error that Read fills in.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/runtime/InputRecording.h"

namespace engine {
namespace {

class InputRecordingReadTest : public ::testing::Test {
  protected:
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto path = dir_ / name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the path is returned. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    bool Read(const std::filesystem::path& file) {
        return InputRecordingFile::Read(file, "1.0", header_, frames_, error_);
    }

    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("tilebreak-recording-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    RecordingHeader header_;
    std::vector<RecordedFrame> frames_;
    std::string error_;
};

TEST_F(InputRecordingReadTest, ASourceWithoutLineEndsIsReadOnlyAsFarAsALineMayGo) {
    // A pipe of zeros stands for /dev/zero: the writer counts how much the reader took, so a
    // reader that keeps reading shows here without taking the machine's memory.
    const auto fifo = dir_ / "zeros";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Writing to a pipe whose reader has gone raises SIGPIPE, which would end the test process.
    // Ignored, the write fails instead and the loop stops.
    std::signal(SIGPIPE, SIG_IGN);
    constexpr size_t kOffered = size_t{64} << 20;
    size_t written = 0;
    std::thread writer([&] {
        // This open blocks until the reader opens the pipe, hence the separate thread.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::vector<char> zeros(size_t{64} << 10, '\0');
        while (written < kOffered) {
            const ssize_t n = ::write(fd, zeros.data(), zeros.size());
            if (n <= 0)
                break;  // the reader has closed its end
            written += static_cast<size_t>(n);
        }
        ::close(fd);
    });
    EXPECT_FALSE(Read(fifo));
    // The join must come before written is read, as the counter is a plain variable shared with
    // the thread.
    writer.join();
    EXPECT_NE(error_.find("is not an input recording"), std::string::npos) << error_;
    EXPECT_LT(written, size_t{4} << 20) << "the reader took " << written << " bytes of one line";

    EXPECT_FALSE(Read("/dev/zero"));
    EXPECT_NE(error_.find("/dev/zero is not an input recording"), std::string::npos) << error_;
}

TEST_F(InputRecordingReadTest, AnOverlongFrameLineIsRefusedNamingTheLine) {
    const std::string head =
        "tilebreak-input 1\nversion 1.0\nseed 1\nsize 540 1170\nsetup autoplay 1 1\n";
    const std::string frame = "f 0x1p-6 0x0p+0 0x0p+0 0 0\n";
    const auto path =
        Write("long.rec", head + frame + "f " + std::string(1 << 20, '1') + "\nend 2 0\n");
    EXPECT_FALSE(Read(path));
    EXPECT_NE(error_.find("line 7: damaged recording (line too long)"), std::string::npos)
        << error_;
    EXPECT_EQ(error_.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace engine
