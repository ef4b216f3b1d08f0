/*
 * Registers the native commands that need only the archive state or the platform layer. Each entry
 * names a command, the arguments the table checks and a lambda that turns the Payload into a
 * Result. JSON arguments are read through arguments(), while archive_write_file alone sets
 * acceptsRaw and reads a RawBody. The lambdas capture `state` by reference, so it must outlive the
 * table.
 */
#include "service_commands.h"

#include "archive/archive_writer.h"
#include "archive/folder_choice.h"
#include "platform/autostart.h"
#include "platform/device_name.h"
#include "platform/system_info.h"

namespace orvane::bridge {
namespace {

// std::get throws std::bad_variant_access when the payload holds a RawBody instead of JSON.
const nlohmann::json& arguments(const Payload& payload) {
    return std::get<nlohmann::json>(payload);
}

// The archive path comes from the body's x-archive-path header and is passed as nullopt when
// absent. The lookup is in lower case because announced header names are lowercased when the first
// part is parsed. The answer reports the size, SHA-256 and path the writer returned.
Result writeFile(const archive::ArchiveState& state, const Payload& payload) {
    const auto* body = std::get_if<RawBody>(&payload);
    if (body == nullptr) {
        throw CommandError("expected raw bytes");
    }
    std::optional<std::string_view> header;
    if (const auto found = body->headers.find("x-archive-path"); found != body->headers.end()) {
        header = found->second;
    }
    const archive::WriteResult written = archive::ArchiveWriter(state).write(header, body->bytes);
    Result result = Result::object();
    result["size"] = written.size;
    result["sha256"] = written.sha256;
    result["path"] = written.path;
    return result;
}

// Built on each call from the running executable's path, so the entry read or changed is the one
// for the current program.
platform::Autostart thisProgramsAutostart() {
    return platform::Autostart(platform::executablePath());
}

} // namespace

void addServiceCommands(CommandTable& table, archive::ArchiveState& state) {
    table.add({.name = "archive_get_folder", .run = [&state](const Payload&) -> Result {
                   const auto folder = archive::folderText(state);
                   // With no folder set, the page gets JSON null rather than an empty string.
                   return folder ? Result(*folder) : Result(nullptr);
               }});
    table.add({.name = "archive_set_folder",
               .args = {{"folder", ArgType::String}},
               .run = [&state](const Payload& payload) -> Result {
                   const auto folder = arguments(payload).at("folder").get<std::string>();
                   return archive::setFolder(state, folder);
               }});
    table.add({.name = "archive_clear_folder", .run = [&state](const Payload&) -> Result {
                   archive::clearFolder(state);
                   return nullptr;
               }});
    table.add({.name = "archive_free_space", .run = [&state](const Payload&) -> Result {
                   return archive::archiveFreeSpace(state);
               }});
    table.add({.name = "archive_write_file",
               .acceptsRaw = true,
               .run = [&state](const Payload& payload) { return writeFile(state, payload); }});
    table.add({.name = "device_name",
               .run = [](const Payload&) -> Result { return platform::deviceName(); }});
    table.add({.name = "autostart_get",
               .run = [](const Payload&) -> Result { return thisProgramsAutostart().enabled(); }});
    table.add({.name = "autostart_set",
               .args = {{"enabled", ArgType::Boolean}},
               .run = [](const Payload& payload) -> Result {
                   // The value returned is read back after setting it, so the page sees what took
                   // effect rather than what it asked for.
                   const auto autostart = thisProgramsAutostart();
                   autostart.setEnabled(arguments(payload).at("enabled").get<bool>());
                   return autostart.enabled();
               }});
}

} // namespace orvane::bridge
