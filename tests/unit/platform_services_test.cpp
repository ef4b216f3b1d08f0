/*
 * Checks the platform helpers the service relies on. These pick a device name from the computer
 * name or host name, turn bytes into valid UTF-8, word OS errors, and write or remove the
 * autostart desktop entry. Tests that touch the environment or disk use test::ScopedEnv and
 * test::TempFolder. This lets the autostart tests point XDG_CONFIG_HOME at a temporary folder
 * instead of the real configuration.
 */
#include "platform/autostart.h"
#include "platform/device_name.h"
#include "platform/os_error.h"
#include "platform/system_info.h"
#include "platform/utf8.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

TEST(DeviceName, PrefersComputerNameThenHostName) {
    using Name = std::optional<std::string>;
    // The computer name wins whenever it is valid UTF-8, even when empty or padded with spaces,
    // which are kept as they are. The host name is used only when the computer name is absent or
    // invalid, and then only if it is non-empty and valid. Otherwise the answer is the fixed "this
    // computer".
    const struct {
        Name computerName;
        Name hostName;
        std::string expected;
    } cases[] = {
        {"DESK-7", "desk7.local", "DESK-7"},
        {" DESK-7 ", std::nullopt, " DESK-7 "},
        {"", "host", ""},
        {"bad\xFF", "host", "host"},
        {std::nullopt, "host", "host"},
        {std::nullopt, "bad\xC3", "this computer"},
        {std::nullopt, "", "this computer"},
        {std::nullopt, std::nullopt, "this computer"},
    };
    for (const auto& names : cases) {
        EXPECT_EQ(chooseDeviceName(names.computerName, names.hostName), names.expected);
    }
}

// deviceName reads COMPUTERNAME without trimming. With it unset, the answer is compared with
// hostName() rather than a fixed text, because the host differs per machine.
TEST(DeviceName, ReadsTheEnvironment) {
    {
        const test::ScopedEnv set("COMPUTERNAME", "RECEPTION-PC ");
        EXPECT_EQ(deviceName(), "RECEPTION-PC ");
    }
    const test::ScopedEnv unset("COMPUTERNAME", std::nullopt);
    EXPECT_EQ(deviceName(), hostName().value_or("this computer"));
}

// Invalid bytes become U+FFFD, encoded as EF BF BD. A truncated multi-byte sequence becomes one
// replacement character, and the byte that breaks it, like the 'A' after three bytes of a
// four-byte lead, is kept.
TEST(Utf8, ReplacesInvalidSequencesInPathText) {
    EXPECT_EQ(pathText("/srv/caf\xC3\xA9"), "/srv/caf\xC3\xA9");
    EXPECT_EQ(pathText("/srv/a\xFF"
                       "b"),
              "/srv/a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(lossyUtf8("a\xE2\x82"), "a\xEF\xBF\xBD");
    EXPECT_EQ(lossyUtf8("\xF0\x90\x80\x41"), "\xEF\xBF\xBD"
                                             "A");
}

// Errno values map to the system's message, lower-cased and without a final full stop.
TEST(OsErrorText, IsALowerCasePhraseWithoutFullStop) {
    EXPECT_EQ(osErrorText(ENOENT), "no such file or directory");
    EXPECT_EQ(osErrorText(EACCES), "permission denied");
}

// A path with a space, dollar sign or double quote is wrapped in double quotes. Inside them, $ and
// " get a backslash that is itself doubled in the entry text. A percent sign is doubled to %%
// whether quoted or not. The full entry adds --minimized to the Exec line.
TEST(AutostartEntry, QuotesTheExecutableWhenNeeded) {
    const struct {
        std::string executable;
        std::string exec;
    } cases[] = {
        {"/opt/orvaneteam/orvaneteam", "/opt/orvaneteam/orvaneteam"},
        {"/opt/Orvane Team/orvaneteam", "\"/opt/Orvane Team/orvaneteam\""},
        {"/opt/a$b/app", "\"/opt/a\\\\$b/app\""},
        {"/opt/say \"hi\"/app", "\"/opt/say \\\\\"hi\\\\\"/app\""},
        {"/opt/100%/app", "/opt/100%%/app"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(autostartExec(entry.executable), entry.exec) << entry.executable;
    }
    EXPECT_EQ(autostartEntry("/opt/Orvane Team/orvaneteam"),
              "[Desktop Entry]\nType=Application\nName=OrvaneTeam\n"
              "Exec=\"/opt/Orvane Team/orvaneteam\" --minimized\n"
              "X-GNOME-Autostart-enabled=true\n");
}

// With the config home in a temporary folder, the entry lands under cfg/autostart there. enabled()
// is true only when the entry matches this executable: another path reads false while the file
// exists. Disabling removes the file, and disabling again is a quiet no-op.
TEST(Autostart, SetAndGetRoundTripInTheUsersAutostartFolder) {
    const test::TempFolder home;
    const test::ScopedEnv config("XDG_CONFIG_HOME", (home.path() / "cfg").string());
    const auto entry = home.path() / "cfg" / "autostart" / "OrvaneTeam.desktop";
    const Autostart autostart("/opt/Orvane Team/orvaneteam");

    EXPECT_FALSE(autostart.enabled());
    autostart.setEnabled(true);
    EXPECT_TRUE(autostart.enabled());
    EXPECT_EQ(test::readText(entry), autostartEntry("/opt/Orvane Team/orvaneteam"));
    EXPECT_FALSE(Autostart("/usr/bin/other").enabled());
    autostart.setEnabled(false);
    EXPECT_FALSE(autostart.enabled());
    EXPECT_FALSE(std::filesystem::exists(entry));
    autostart.setEnabled(false);
    EXPECT_FALSE(autostart.enabled());
}

// Pointing the config home at a regular file makes creating the autostart folder fail with
// ENOTDIR. The thrown OsError carries just the lower-cased system text.
TEST(Autostart, FailureAnswersTheSystemText) {
    const test::TempFolder home;
    test::writeText(home.path() / "file", "x");
    const test::ScopedEnv config("XDG_CONFIG_HOME", (home.path() / "file").string());
    try {
        Autostart(executablePath()).setEnabled(true);
        FAIL() << "enabled under a regular file";
    } catch (const OsError& error) {
        EXPECT_STREQ(error.what(), "not a directory");
    }
}

// The path is absolute and names the running test binary, which the autostart command tests rely
// on.
TEST(SystemInfo, ExecutablePathIsThisProgram) {
    const auto path = executablePath();
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.filename(), "orvane_core_tests");
}

} // namespace
} // namespace orvane::platform
