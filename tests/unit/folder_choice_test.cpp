/*
 * Tests choosing, forgetting and restoring the archive folder, with the settings file redirected
 * into a temporary home through XDG_CONFIG_HOME. setFolder must create the folder, prove it
 * writable with a probe file that it then removes, and persist the choice before updating
 * ArchiveState. Every refusal leaves both memory and the file unchanged. Start-up loading keeps
 * the saved folder only if it still names an existing directory, and it never rewrites the
 * settings file.
 */
#include "archive/folder_choice.h"
#include "archive/settings_file.h"
#include "bridge/command_error.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace orvane::archive {
namespace {

class FolderChoiceTest : public ::testing::Test {
protected:
    std::string settingsText() const {
        return test::readText(home.path() / "cfg/com.orvanepro.ridaredizezuv/archive.json");
    }

    std::string setFolderError(const std::filesystem::path& folder) {
        try {
            setFolder(state, folder);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "(accepted)";
    }

    test::TempFolder home;
    // Members construct in order, so the environment points into the temporary home before any
    // test body runs.
    test::ScopedEnv config{"XDG_CONFIG_HOME", (home.path() / "cfg").string()};
    ArchiveState state;
};

TEST_F(FolderChoiceTest, CreatesNestedFolderRemembersItAndRemovesTheProbe) {
    const auto folder = home.path() / "media" / "2025" / "archive";
    EXPECT_EQ(setFolder(state, folder), folder.string());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The writability probe must be gone after a successful choice.
    EXPECT_FALSE(std::filesystem::exists(folder / ".orvaneteam-write-test"));
    EXPECT_EQ(state.folder(), folder);
    EXPECT_EQ(folderText(state), folder.string());
    // The settings file holds two-space indented JSON with a single folder key.
    EXPECT_EQ(settingsText(), "{\n  \"folder\": \"" + folder.string() + "\"\n}");
}

TEST_F(FolderChoiceTest, RefusalsLeaveStateAndFileUnchanged) {
    const auto previous = home.path() / "previous";
    setFolder(state, previous);
    const std::string rememberedBefore = settingsText();

    test::writeText(home.path() / "plain-file", "x");
    std::filesystem::create_directories(home.path() / "probe-blocked" / ".orvaneteam-write-test");
    // Relative, empty, and Windows drive-relative or root-relative forms fail the absolute-path
    // check. A plain file, itself or anywhere along the path, fails as not a directory.
    const struct {
        std::filesystem::path folder;
        std::string text;
    } cases[] = {
        {"relative/folder", "choose a full folder path"},
        {"", "choose a full folder path"},
        {"C:", "choose a full folder path"},
        {"C:Media", "choose a full folder path"},
        {R"(\Media)", "choose a full folder path"},
        {home.path() / "plain-file", "cannot use that folder: not a directory"},
        {home.path() / "plain-file" / "below", "cannot use that folder: not a directory"},
        {home.path() / "probe-blocked", "cannot write to that folder: is a directory"},
        {home.path().string() + std::string("/nul\0/x", 7),
         "cannot use that folder: invalid argument"},
    };
    for (const auto& refused : cases) {
        EXPECT_EQ(setFolderError(refused.folder), refused.text) << refused.folder;
        EXPECT_EQ(state.folder(), previous);
        EXPECT_EQ(settingsText(), rememberedBefore);
    }
    // The path with an embedded NUL must be refused as invalid rather than cut short at the NUL,
    // which would have created a nul folder.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "nul"));
}

TEST_F(FolderChoiceTest, SettingsWriteFailureKeepsState) {
    test::writeText(home.path() / "not-a-folder", "x");
    // Pointing the config home at a plain file makes saving fail, and the choice must then not
    // reach memory.
    const test::ScopedEnv brokenConfig("XDG_CONFIG_HOME", (home.path() / "not-a-folder").string());
    EXPECT_EQ(setFolderError(home.path() / "archive"), "not a directory");
    EXPECT_FALSE(state.hasFolder());
}

TEST_F(FolderChoiceTest, ClearForgetsInFileAndMemoryButKeepsFiles) {
    const auto folder = home.path() / "archive";
    setFolder(state, folder);
    test::writeText(folder / "kept.mp4", "video");
    // Clearing writes an explicit null and leaves the folder's files alone, so a restart then
    // loads nothing.
    clearFolder(state);
    EXPECT_FALSE(state.hasFolder());
    EXPECT_EQ(folderText(state), std::nullopt);
    EXPECT_EQ(settingsText(), "{\n  \"folder\": null\n}");
    EXPECT_EQ(test::readText(folder / "kept.mp4"), "video");

    ArchiveState restarted;
    loadFolderAtStartUp(restarted);
    EXPECT_FALSE(restarted.hasFolder());
}

TEST_F(FolderChoiceTest, RequiredFolderNeedsAChoice) {
    try {
        requiredFolder(state);
        FAIL() << "no error without a folder";
    } catch (const bridge::CommandError& error) {
        EXPECT_STREQ(error.what(), "no archive folder chosen");
    }
    state.setFolder("/srv/archive");
    EXPECT_EQ(requiredFolder(state), "/srv/archive");
}

TEST_F(FolderChoiceTest, StartUpLoadsOnlyAnExistingDirectory) {
    const auto existing = home.path() / "existing";
    const auto link = home.path() / "link";
    std::filesystem::create_directories(existing);
    std::filesystem::create_directory_symlink(existing, link);
    test::writeText(home.path() / "file", "x");

    const struct {
        std::string settings;
        std::optional<std::filesystem::path> loaded;
    } cases[] = {
        {serializeSettings({existing.string()}), existing},
        {serializeSettings({link.string()}), link},
        {R"({"folder": ")" + existing.string() + R"(", "extra": true})", existing},
        {serializeSettings({(home.path() / "deleted").string()}), std::nullopt},
        {serializeSettings({(home.path() / "file").string()}), std::nullopt},
        {serializeSettings({}), std::nullopt},
        {"{}", std::nullopt},
        {"<not json>", std::nullopt},
    };
    for (const auto& startUp : cases) {
        test::writeText(settingsFilePath(), startUp.settings);
        ArchiveState loaded;
        loadFolderAtStartUp(loaded);
        EXPECT_EQ(loaded.folder(), startUp.loaded) << startUp.settings;
        // Loading leaves the settings file exactly as written, even when it rejects the content.
        EXPECT_EQ(settingsText(), startUp.settings);
    }
}

} // namespace
} // namespace orvane::archive
