// The default save folder follows XDG_DATA_HOME, falling back to the home folder.
#include "platform/SaveFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {
// Sets or clears an environment variable for the scope, then puts back what was there.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvOverride() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SaveFolderTest, FollowsXdgDataHomeWhenAbsoluteElseHome) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/me", "/data/me/furlong"},
        {nullptr, "/home/me/.local/share/furlong"},
        {"", "/home/me/.local/share/furlong"},
        {"relative/data", "/home/me/.local/share/furlong"},  // a relative XDG path is invalid
    };
    EnvOverride home("HOME", "/home/me");
    for (const Case& c : cases) {
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DefaultSaveFolder(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}
}  // namespace
