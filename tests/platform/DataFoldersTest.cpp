/*
 * Checks which data folder is chosen for different settings of three environment variables, and
 * which file paths are built inside a folder. Each case sets or clears all three through scoped
 * guards, so the machine's own values cannot affect the result and are back in place afterwards.
 * The environment is shared by the whole process, so these cases must not run on several threads
 * at once.
 */
#include "engine/platform/DataFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Changes one variable for the length of a scope. Only the name's pointer is kept, so the name
// must outlive the guard, as a literal does.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied before the change below, since setenv or unsetenv may invalidate the pointer
            // from getenv.
            saved_ = old;
        }
        Apply(value);
    }
    ~ScopedEnv() { Apply(saved_); }
    // A copy would restore the old value a second time, possibly over a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Apply(const std::optional<std::string>& value) {
        // No value removes the variable, while an empty string sets it to empty; the cases test
        // both.
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> saved_;
};

struct DataDirCase {
    const char* name;
    std::optional<std::string> tilebreakDataDir;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string expected;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const DataDirCase& rules, std::ostream* out) {
    *out << rules.name;
}

class DataDirTest : public testing::TestWithParam<DataDirCase> {};

TEST_P(DataDirTest, FollowsTheEnvironment) {
    const DataDirCase& c = GetParam();
    const ScopedEnv tilebreak("TILEBREAK_DATA_DIR", c.tilebreakDataDir);
    const ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    const ScopedEnv home("HOME", c.home);
    EXPECT_EQ(engine::DataFolder(), fs::path(c.expected));
    // Repeated under every environment, so an explicit folder is shown to win even over the
    // override variable.
    EXPECT_EQ(engine::DataFolder("chosen/dir"), fs::path("chosen/dir")) << "the option wins";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DataDirTest,
    testing::Values(DataDirCase{"OverrideWins", "/data/tb", "/xdg", "/home/p", "/data/tb"},
                    DataDirCase{"OverrideMayBeRelative", "saves", "/xdg", "/home/p", "saves"},
                    DataDirCase{"EmptyOverrideIsUnset", "", "/xdg", "/home/p", "/xdg/tilebreak"},
                    DataDirCase{"XdgDataHome", std::nullopt, "/xdg", "/home/p", "/xdg/tilebreak"},
                    DataDirCase{"RelativeXdgIsIgnored", std::nullopt, "rel/xdg", "/home/p",
                                "/home/p/.local/share/tilebreak"},
                    DataDirCase{"EmptyXdgIsUnset", std::nullopt, "", "/home/p",
                                "/home/p/.local/share/tilebreak"},
                    DataDirCase{"Home", std::nullopt, std::nullopt, "/home/p",
                                "/home/p/.local/share/tilebreak"}),
    [](const testing::TestParamInfo<DataDirCase>& tested) { return tested.param.name; });

TEST(DataFolderFilesTest, NameTheDatabaseAndTheLogInsideTheFolder) {
    EXPECT_EQ(engine::StoreFileIn("/data/tb"), fs::path("/data/tb/progress.db"));
    EXPECT_EQ(engine::LogFileIn("/data/tb"), fs::path("/data/tb/tilebreak.log"));
}

}  // namespace
