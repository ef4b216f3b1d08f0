/*
 * Manages the XDG autostart entry in the user's config folder. setEnabled writes or removes the
 * desktop entry file. enabled reports true only if that file contains exactly this executable's
 * Exec line, so an entry pointing at another path counts as disabled. The Exec value is built in
 * two layers: Exec-argument quoting first, then the desktop-entry string escapes on top.
 */
#include "platform/autostart.h"

#include "platform/file_ops.h"
#include "platform/os_error.h"
#include "platform/system_info.h"
#include "platform/utf8.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace orvane::platform {
namespace {

// Any of these characters forces the argument to be wrapped in double quotes.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

std::filesystem::path entryFile() {
    return userConfigFolder() / "autostart" / "OrvaneTeam.desktop";
}

std::string quotedArgument(std::string_view argument) {
    if (argument.find_first_of(kReservedInExec) == std::string_view::npos) {
        return std::string(argument);
    }
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Escapes of the desktop entry string type, applied on top of the Exec quoting.
std::string entryStringValue(std::string_view value) {
    // The layering doubles backslashes twice. The path a\b is first quoted as "a\\b", and this
    // step then turns it into "a\\\\b". A % is doubled so that it is not read as a field code.
    std::string escaped;
    for (const char c : value) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '%':
            escaped += "%%";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string execLine(const std::filesystem::path& executable) {
    // This exact text is both written by autostartEntry and searched for by enabled, so the two
    // always agree on the flag.
    return "Exec=" + autostartExec(executable) + " --minimized";
}

} // namespace

std::string autostartExec(const std::filesystem::path& executable) {
    return entryStringValue(quotedArgument(pathText(executable)));
}

std::string autostartEntry(const std::filesystem::path& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=OrvaneTeam\n" +
           execLine(executable) +
           "\n"
           "X-GNOME-Autostart-enabled=true\n";
}

Autostart::Autostart(std::filesystem::path executable) : executable_(std::move(executable)) {}

bool Autostart::enabled() const {
    const std::filesystem::path file = entryFile();
    std::error_code error;
    // An error while checking existence is thrown rather than reported as a missing file.
    const bool exists = std::filesystem::exists(file, error);
    if (error) {
        throwOsError(error);
    }
    if (!exists) {
        return false;
    }
    const std::vector<std::uint8_t> bytes = readWholeFile(file);
    const std::string text(bytes.begin(), bytes.end());
    const std::string expected = execLine(executable_);
    // Lines are compared whole and exactly. For the text "A\nB", the loop checks "A" (0..1), then
    // "B" (2..3), then stops at start 4. Allowing start to equal the size also checks the empty
    // line after a trailing newline.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (std::string_view(text).substr(start, end - start) == expected) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

void Autostart::setEnabled(bool enabled) const {
    const std::filesystem::path file = entryFile();
    if (!enabled) {
        // A missing file counts as success, so disabling twice does not throw. errno is read only
        // after remove has failed.
        if (std::remove(file.c_str()) != 0 && errno != ENOENT) {
            throwLastOsError();
        }
        return;
    }
    std::error_code error;
    // Creates the autostart folder and any missing parents, since a fresh account may have
    // neither.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        throwOsError(error);
    }
    const std::string entry = autostartEntry(executable_);
    // The entry is written in place with writeFileDurably, overwriting any older entry.
    writeFileDurably(file, {reinterpret_cast<const std::uint8_t*>(entry.data()), entry.size()});
}

} // namespace orvane::platform
