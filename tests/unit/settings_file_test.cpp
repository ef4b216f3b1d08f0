/*
 * Covers the archive settings file, a JSON object of which only the folder is read. parseSettings
 * turns text into settings, serializeSettings writes them back, and saveSettings, loadSettings and
 * settingsFilePath place the file under the user's config folder. The file-system tests scope
 * XDG_CONFIG_HOME and HOME to a temporary folder. They also pin the system text that a failed save
 * reports.
 */
#include "archive/settings_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace orvane::archive {
namespace {

// The outer optional says whether parsing should succeed; the inner one is the expected folder,
// empty for null or a missing key.
struct ParseCase {
    std::string text;
    std::optional<std::optional<std::string>> folder;
};

class ParseSettingsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSettingsTest, ReadsOnlyTheFolder) {
    const auto parsed = parseSettings(GetParam().text);
    ASSERT_EQ(parsed.has_value(), GetParam().folder.has_value()) << GetParam().text;
    if (parsed) {
        EXPECT_EQ(parsed->folder, *GetParam().folder) << GetParam().text;
    }
}

using Folder = std::optional<std::string>;

// Unknown keys are ignored, and a missing folder reads as no folder. A non-string folder, a
// non-object and truncated text each fail the whole parse. JSON escapes are undone, so the escaped
// backslash in "C:\\Media" reads as one.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseSettingsTest,
    ::testing::Values(ParseCase{R"({"folder": "/srv/archive"})", Folder("/srv/archive")},
                      ParseCase{R"({"folder": "/a", "theme": "dark", "n": [1]})", Folder("/a")},
                      ParseCase{R"({"folder": null})", Folder()},
                      ParseCase{R"({"other": 1})", Folder()}, ParseCase{"{}", Folder()},
                      ParseCase{R"({"folder": "C:\\Media"})", Folder(R"(C:\Media)")},
                      ParseCase{"not json", std::nullopt}, ParseCase{"", std::nullopt},
                      ParseCase{R"({"folder": 3})", std::nullopt}, ParseCase{"[]", std::nullopt},
                      ParseCase{R"({"folder": "/a")", std::nullopt}));

// The output uses two-space indentation, null for no folder, and JSON escapes for quotes and
// backslashes, with no newline at the end.
TEST(SettingsFile, WritesTwoSpaceLayoutWithoutTrailingNewline) {
    EXPECT_EQ(serializeSettings({std::string("/srv/a \"b\"")}),
              "{\n  \"folder\": \"/srv/a \\\"b\\\"\"\n}");
    EXPECT_EQ(serializeSettings({}), "{\n  \"folder\": null\n}");
    EXPECT_EQ(serializeSettings({std::string(R"(C:\Media)")}),
              "{\n  \"folder\": \"C:\\\\Media\"\n}");
}

// Saving creates the application folder under XDG_CONFIG_HOME and writes archive.json there;
// loading the same file reads the folder back.
TEST(SettingsFile, SavesUnderConfigHomeCreatingTheFolder) {
    const test::TempFolder home;
    const test::ScopedEnv config("XDG_CONFIG_HOME", (home.path() / "cfg").string());
    saveSettings({std::string("/srv/archive")});
    const auto file = home.path() / "cfg" / "com.orvanepro.ridaredizezuv" / "archive.json";
    EXPECT_EQ(test::readText(file), "{\n  \"folder\": \"/srv/archive\"\n}");
    EXPECT_EQ(loadSettings()->folder, "/srv/archive");
}

// With XDG_CONFIG_HOME unset, the path falls back to HOME/.config, and settingsFilePath itself
// creates the folder.
TEST(SettingsFile, FallsBackToHomeDotConfig) {
    const test::TempFolder home;
    const test::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    const test::ScopedEnv homeVar("HOME", home.path().string());
    EXPECT_EQ(settingsFilePath(),
              home.path() / ".config" / "com.orvanepro.ridaredizezuv" / "archive.json");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / ".config/com.orvanepro.ridaredizezuv"));
}

// A missing file and a malformed one both load as no settings, with nothing thrown.
TEST(SettingsFile, LoadIsSilentAboutMissingAndBrokenFiles) {
    const test::TempFolder home;
    const test::ScopedEnv config("XDG_CONFIG_HOME", home.path().string());
    EXPECT_FALSE(loadSettings().has_value());
    test::writeText(settingsFilePath(), "{ broken");
    EXPECT_FALSE(loadSettings().has_value());
}

// A regular file where the config folder should be makes saving fail with the ENOTDIR text, caught
// here as std::exception.
TEST(SettingsFile, SaveFailureAnswersSystemText) {
    const test::TempFolder home;
    test::writeText(home.path() / "file", "x");
    const test::ScopedEnv config("XDG_CONFIG_HOME", (home.path() / "file").string());
    try {
        saveSettings({});
        FAIL() << "save succeeded under a regular file";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "not a directory");
    }
}

} // namespace
} // namespace orvane::archive
