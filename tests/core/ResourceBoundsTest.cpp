// Resource files come from an asset folder anyone can edit: their names stay inside it and
// their sizes are bounded, whatever the file system holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Resources.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder that is deleted with its contents when the object goes out of scope. Copying is
// ruled out because two owners would both delete the same folder.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = testing::TempDir() + "tb-resources-XXXXXX";
        // mkdtemp replaces the X's in the buffer it is given, so pattern holds the real name after
        // the call.
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : "";
    }
    ~ScratchFolder() {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// The stream is a temporary, so the file is closed and has its full size when this returns.
void WriteSized(const fs::path& file, std::size_t bytes) {
    std::ofstream(file, std::ios::binary) << std::string(bytes, '*');
}

TEST(ResourcePathTest, StaysInsideTheAssetFolder) {
    // A dot inside a name is allowed, as in a.b/c; it is the ".." step that is refused below, even
    // where it would not leave the folder, as in a/..
    for (const char* inside : {"LevelTab/LevelE/01_me_Y33", "Fbx/S01", "a.b/c", "x"}) {
        EXPECT_TRUE(engine::IsSafeResourcePath(inside)) << inside;
    }
    // The explicit length carries the last string past its embedded zero. Read as a C string it
    // would stop at Fbx/S01, which passes above, so the check has to cover the whole length.
    const std::vector<std::string> outsides = {"",          "/etc/passwd",
                                               "../secret", "Sounds/../../x",
                                               "a/..",      std::string("Fbx/S01\0/../x", 14)};
    for (const std::string& outside : outsides) {
        EXPECT_FALSE(engine::IsSafeResourcePath(outside)) << outside;
    }
}

// The limit itself is allowed: 4096 bytes pass and 4097 are refused. The same error string is used
// throughout, and the exact comparisons at the end show that a later failure replaces the earlier
// text.
TEST(BoundedReadTest, ReadsUpToTheLimitAndRefusesMore) {
    const ScratchFolder folder;
    std::string error;
    WriteSized(folder.Path() / "exact.txt", 4096);
    const auto exact = engine::ReadBoundedFile(folder.Path() / "exact.txt", 4096, error);
    ASSERT_TRUE(exact.has_value()) << error;
    EXPECT_EQ(exact->size(), 4096u);

    WriteSized(folder.Path() / "over.txt", 4097);
    EXPECT_FALSE(engine::ReadBoundedFile(folder.Path() / "over.txt", 4096, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;

    // A device reports no size and never ends.
    EXPECT_FALSE(engine::ReadBoundedFile("/dev/zero", engine::kMaxResourceBytes, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;

    EXPECT_FALSE(engine::ReadBoundedFile(folder.Path(), 4096, error));
    EXPECT_EQ(error, "is a folder");
    EXPECT_FALSE(engine::ReadBoundedFile(folder.Path() / "none.txt", 4096, error));
    EXPECT_EQ(error, "cannot be read");
}

TEST(BoundedReadTest, AnOversizedResourceReadsAsAbsentWithOneLine) {
    const ScratchFolder folder;
    fs::create_directories(folder.Path() / "LevelTab");
    WriteSized(folder.Path() / "LevelTab" / "huge.txt", engine::kMaxResourceBytes + 1);
    WriteSized(folder.Path() / "LevelTab" / "fine.txt", 100);
    engine::Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    // The log is declared first so that it outlives the resources that report to it.
    engine::Resources resources(folder.Path(), log);
    // Names are given without an extension; the lookup finds huge.txt. An oversized file gives the
    // caller the same empty result as a missing one, and the log line is what tells them apart.
    EXPECT_FALSE(resources.GetText("LevelTab/huge").has_value());
    EXPECT_FALSE(resources.GetText("LevelTab/huge").has_value());
    EXPECT_EQ(log.CountContaining("huge.txt is larger than"), 1) << "asked twice, told once";
    EXPECT_TRUE(resources.GetText("LevelTab/fine").has_value());
    EXPECT_FALSE(resources.GetText("LevelTab/none").has_value());
    EXPECT_EQ(log.Captured().size(), 1u) << "a missing resource is the caller's to report";
}

}  // namespace
