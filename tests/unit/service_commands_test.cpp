/*
 * Exercises the service commands through a CommandTable filled by addServiceCommands. Each command
 * is dispatched by name with a JSON or raw-body payload, and the test reads the Outcome's result
 * or error. The fixture points XDG_CONFIG_HOME into a temporary folder so the autostart commands
 * write there. Each test that needs an archive folder sets it on the fixture's ArchiveState
 * itself.
 */
#include "bridge/service_commands.h"
#include "platform/autostart.h"
#include "platform/system_info.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace orvane::bridge {
namespace {

// Each test gets a fresh folder, environment scope, archive state and command table, and the
// commands are registered once in the constructor.
class ServiceCommandsTest : public ::testing::Test {
protected:
    ServiceCommandsTest() { addServiceCommands(table, state); }

    // Forwards to the table's dispatch; the default payload is JSON null, standing for a command
    // sent without arguments.
    Outcome call(std::string_view name, Payload payload = nlohmann::json(nullptr)) {
        return table.dispatch(name, payload);
    }

    // Members are built in declaration order, so home exists before config reads its path, and
    // state exists before the constructor registers commands for it.
    test::TempFolder home;
    test::ScopedEnv config{"XDG_CONFIG_HOME", (home.path() / "cfg").string()};
    archive::ArchiveState state;
    CommandTable table;
};

// The names are compared as a whole list, so their order matters as well as which ones are
// present.
TEST_F(ServiceCommandsTest, RegistersEveryCommandButTheFolderDialog) {
    EXPECT_EQ(table.names(), (std::vector<std::string>{"archive_clear_folder", "archive_free_space",
                                                       "archive_get_folder", "archive_set_folder",
                                                       "archive_write_file", "autostart_get",
                                                       "autostart_set", "device_name"}));
}

// Before a folder is set, get answers null and free space fails. Set answers the stored path, and
// get accepts either null or an empty object. A relative path is refused, and clear returns get to
// null.
TEST_F(ServiceCommandsTest, FolderCommandsRoundTrip) {
    EXPECT_EQ(call("archive_get_folder").result(), nullptr);
    EXPECT_EQ(call("archive_free_space").error(), "no archive folder chosen");
    const std::string folder = (home.path() / "archive").string();
    EXPECT_EQ(call("archive_set_folder", nlohmann::json{{"folder", folder}}).result(), folder);
    EXPECT_EQ(call("archive_get_folder", nlohmann::json::object()).result(), folder);
    EXPECT_TRUE(call("archive_free_space").result().is_number_unsigned());
    EXPECT_EQ(call("archive_set_folder", nlohmann::json{{"folder", "relative"}}).error(),
              "choose a full folder path");
    EXPECT_EQ(call("archive_clear_folder").result(), nullptr);
    EXPECT_EQ(call("archive_get_folder").result(), nullptr);
}

// The result is compared as dumped text, so the key order size, sha256, path is part of what is
// checked. The path is the folder joined with the decoded header, where %2F became a separator and
// %20 a space. The hash is the SHA-256 of the three body bytes.
TEST_F(ServiceCommandsTest, WriteFileAnswersSizeShaPathInThatOrder) {
    state.setFolder(home.path());
    const Outcome written =
        call("archive_write_file",
             RawBody{{'a', 'b', 'c'}, {{"x-archive-path", "Recordings%2Fa%20b.mp4"}}});
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(
        written.result().dump(),
        R"({"size":3,"sha256":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad","path":")" +
            home.path().string() + R"(/Recordings/a b.mp4"})");
}

// A JSON payload, even one naming a path, or no payload at all is refused as not raw bytes. A raw
// body without the header reports the decoder's missing-header text.
TEST_F(ServiceCommandsTest, WriteFileNeedsRawBytesAndTheHeader) {
    state.setFolder(home.path());
    EXPECT_EQ(call("archive_write_file", nlohmann::json{{"path", "a"}}).error(),
              "expected raw bytes");
    EXPECT_EQ(call("archive_write_file").error(), "expected raw bytes");
    EXPECT_EQ(call("archive_write_file", RawBody{{'x'}, {}}).error(),
              "missing x-archive-path header");
}

// Each set answers the state read back afterward, and the entry it writes is the one Autostart for
// executablePath() recognises.
TEST_F(ServiceCommandsTest, AutostartAnswersTheStateReadBack) {
    EXPECT_EQ(call("autostart_get").result(), false);
    EXPECT_EQ(call("autostart_set", nlohmann::json{{"enabled", true}}).result(), true);
    EXPECT_EQ(call("autostart_get").result(), true);
    EXPECT_TRUE(platform::Autostart(platform::executablePath()).enabled());
    EXPECT_EQ(call("autostart_set", nlohmann::json{{"enabled", false}}).result(), false);
    EXPECT_EQ(call("autostart_get").result(), false);
}

// COMPUTERNAME set for this test alone decides the answer.
TEST_F(ServiceCommandsTest, DeviceNameAnswersComputerName) {
    const test::ScopedEnv name("COMPUTERNAME", "FRONT-DESK");
    EXPECT_EQ(call("device_name").result(), "FRONT-DESK");
}

} // namespace
} // namespace orvane::bridge
