// Settings read by key from JSON, and where the content folder is found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/Settings.h"

TEST(Settings, ReadsValuesByKeyAndType) {
    const auto settings = Settings::FromText(R"({"name": "Furlong", "count": 7, "ratio": 0.25})");
    EXPECT_EQ(settings->GetString("name"), "Furlong");
    EXPECT_EQ(settings->GetInt("count"), 7);
    EXPECT_DOUBLE_EQ(settings->GetFloat("ratio"), 0.25);
    // A whole number may be read as a float, though the next test shows that a text may not.
    EXPECT_DOUBLE_EQ(settings->GetFloat("count"), 7.0);
    EXPECT_TRUE(settings->Has("ratio"));
    EXPECT_FALSE(settings->Has("missing"));
}

TEST(Settings, ErrorsNameTheKeyButNeverTheValue) {
    // The second argument is the name that errors must give as their source.
    const auto settings = Settings::FromText(R"({"secret": "HUSH1234", "count": 7})", "test.json");
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers and get the
        // settings as their argument.
        void (*read)(const Settings&);
    } cases[] = {
        {"absent", [](const Settings& s) { s.GetString("absent"); }},
        {"text as integer", [](const Settings& s) { s.GetInt("secret"); }},
        {"text as float", [](const Settings& s) { s.GetFloat("secret"); }},
        {"integer as text", [](const Settings& s) { s.GetString("count"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.read(*settings);
            // ADD_FAILURE records the failure and carries on, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find("test.json"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("HUSH1234"), std::string::npos) << e.what();
        }
    }
}

TEST(Settings, RejectsTextThatIsNotAJsonObjectWithoutQuotingIt) {
    // In turn: an object with its closing brace left out, valid JSON that is a list, and no text
    // at all. Parser messages often quote the input near the error, which would put the secret in
    // the message.
    for (const char* text : {R"({"secret": "HUSH1234")", R"(["HUSH1234"])", ""}) {
        SCOPED_TRACE(text);
        try {
            Settings::FromText(text);
            ADD_FAILURE() << "no error";
        } catch (const SettingsError& e) {
            EXPECT_EQ(std::string(e.what()).find("HUSH1234"), std::string::npos) << e.what();
        }
    }
}

TEST(Settings, MainLoadsSettingsFileOfTheContentFolderNamedByTheEnvironment) {
    const auto folder = std::filesystem::temp_directory_path() / "furlong-settings-test";
    std::filesystem::create_directories(folder);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Settings reads it.
    std::ofstream(folder / "settings.json") << R"({"where": "env"})";
    const char* previous = std::getenv("FURLONG_CONTENT_DIR");
    // Copied because setenv may overwrite or free the text that getenv's pointer refers to.
    // Whether the variable was set at all is told later by the pointer being null, since an empty
    // value is not the same as an unset one.
    const std::string saved = previous ? previous : "";
    setenv("FURLONG_CONTENT_DIR", folder.c_str(), 1);
    // Drops any main settings already in place, so that the next Main() has to load them from the
    // folder just named.
    Settings::SetMain(nullptr);

    EXPECT_EQ(Settings::ContentDir(), folder);
    EXPECT_EQ(Settings::Main().GetString("where"), "env");

    // Settings given by hand take the place of the loaded ones, although the variable still names
    // the folder.
    Settings::SetMain(Settings::FromText(R"({"where": "test"})"));
    EXPECT_EQ(Settings::Main().GetString("where"), "test");

    // The main settings and the variable are process-wide, so both are put back for the tests that
    // follow.
    Settings::SetMain(nullptr);
    if (previous)
        setenv("FURLONG_CONTENT_DIR", saved.c_str(), 1);
    else
        unsetenv("FURLONG_CONTENT_DIR");
    std::filesystem::remove_all(folder);
    EXPECT_NE(Settings::ContentDir(), folder);
}

TEST(Settings, FromFileReportsAMissingFile) {
    EXPECT_THROW(Settings::FromFile("/nonexistent/settings.json"), SettingsError);
}
