/*
 * Exercises ArchiveWriter against a temporary folder. Percent-encoded headers are decoded into at
 * most six segments, missing folders are created, and each result reports size, SHA-256 and final
 * path, with no .part file left after success. The fixture shares one ArchiveState between the
 * tests and the writer, so clearing or changing its folder affects later writes. Other tests pin
 * the order of checks (header before folder), the free-space reserve arithmetic, and that
 * file-system errors surface as the system's message text.
 */
#include "archive/archive_writer.h"
#include "bridge/command_error.h"
#include "platform/file_ops.h"
#include "platform/os_error.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace orvane::archive {
namespace {

constexpr std::uint64_t kMiB = 1048576;
constexpr std::uint64_t kGiB = 1024 * kMiB;
const char* const kAliceHeader = "Alice%20(PC-7)%2F2025-01-31%2FRecordings%2F09-30-00_ab12cd34.mp4";

// Recursively collects leftover .part files anywhere under the folder.
std::vector<std::filesystem::path> partFilesUnder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> parts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".part") {
            parts.push_back(entry.path());
        }
    }
    return parts;
}

class ArchiveWriterTest : public ::testing::Test {
protected:
    ArchiveWriterTest() { state.setFolder(folder.path()); }

    // Returns the exception text, or "(written)" on success, so refusals compare as plain strings.
    std::string writeError(std::optional<std::string_view> header, const std::string& body) {
        try {
            writer.write(header, test::bytesOf(body));
        } catch (const std::exception& error) {
            return error.what();
        }
        return "(written)";
    }

    test::TempFolder folder;
    ArchiveState state;
    // Members initialise in declaration order, so state exists before the writer is built from it.
    ArchiveWriter writer{state};
};

TEST_F(ArchiveWriterTest, WritesAliceRecordingCreatingFolders) {
    const struct {
        std::string body;
        std::string sha256;
    } bodies[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    };
    const auto target =
        folder.path() / "Alice (PC-7)" / "2025-01-31" / "Recordings" / "09-30-00_ab12cd34.mp4";
    // The empty body is written second over the same target, which checks that a zero-byte write
    // replaces earlier content and still reports a digest.
    for (const auto& body : bodies) {
        const WriteResult result = writer.write(kAliceHeader, test::bytesOf(body.body));
        EXPECT_EQ(result.size, body.body.size());
        EXPECT_EQ(result.sha256, body.sha256);
        EXPECT_EQ(result.path, folder.path().string() +
                                   "/Alice (PC-7)/2025-01-31/Recordings/09-30-00_ab12cd34.mp4");
        EXPECT_EQ(test::readText(target), body.body);
        EXPECT_TRUE(partFilesUnder(folder.path()).empty());
    }
}

TEST_F(ArchiveWriterTest, ReplacesAnExistingFileAndReusesAStalePart) {
    const auto target = folder.path() / "Recordings" / "clip.mp4";
    std::filesystem::create_directories(target.parent_path());
    test::writeText(target, "old content that is longer");
    // The stale .part is longer than the new body and so is the old target, so both must be
    // replaced, not appended to or partly overwritten.
    test::writeText(target.string() + ".part", "left over from a failed write");
    const WriteResult result = writer.write("Recordings/clip.mp4", test::bytesOf("new"));
    EXPECT_EQ(result.size, 3U);
    EXPECT_EQ(test::readText(target), "new");
    EXPECT_TRUE(partFilesUnder(folder.path()).empty());
}

TEST_F(ArchiveWriterTest, SixSegmentsAreWrittenSevenAreRefused) {
    // The limit counts the file name as a segment: a/b/c/d/e/f.bin has six.
    EXPECT_EQ(writer.write("a/b/c/d/e/f.bin", test::bytesOf("6")).size, 1U);
    EXPECT_EQ(test::readText(folder.path() / "a/b/c/d/e/f.bin"), "6");
    EXPECT_EQ(writeError("a/b/c/d/e/f/g.bin", "7"), "path must have 1 to 6 segments");
}

// A non-ASCII raw header counts as missing, bad escapes and invalid UTF-8 report their parser
// text, and ".." or a segment ending in a dot is unsafe even when it arrives percent-encoded.
TEST_F(ArchiveWriterTest, FailuresBeforeWritingLeaveTheFolderEmpty) {
    const struct {
        std::optional<std::string_view> header;
        std::string text;
    } cases[] = {
        {std::nullopt, "missing x-archive-path header"},
        {"a\x80", "missing x-archive-path header"},
        {"%zz", "invalid digit found in string"},
        {"abc%FF", "invalid utf-8 sequence of 1 bytes from index 3"},
        {"Recordings/..", "unsafe path segment: \"..\""},
        {"Recordings%2F..%2Fescape", "unsafe path segment: \"..\""},
        {"Recordings/clip.", "unsafe path segment: \"clip.\""},
    };
    for (const auto& refused : cases) {
        EXPECT_EQ(writeError(refused.header, "body"), refused.text);
    }
    // A refused header may not create anything, not even an intermediate folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(ArchiveWriterTest, MissingFolderIsReportedAfterTheHeaderChecks) {
    state.clearFolder();
    // A bad header is reported even with no folder chosen, so header checks run before the folder
    // lookup.
    EXPECT_EQ(writeError("Recordings/..", "x"), "no archive folder chosen");
    EXPECT_EQ(writeError(std::nullopt, "x"), "missing x-archive-path header");
}

// A write passes when at least kFreeSpaceReserve remains after the body: reserve+10 free with a
// 10-byte body passes, and reserve+9 fails. The reported MB figure is free bytes divided by 1 MiB,
// rounded down, so 3 GiB gives 3072 and MiB-1 gives 0. The UINT64_MAX pair must still be refused,
// which means body plus reserve cannot wrap around.
TEST(FreeSpace, KeepsTwoGibibytesInReserve) {
    const struct {
        std::uint64_t free;
        std::uint64_t body;
        std::string text;
    } cases[] = {
        {3 * kGiB, 3 * kGiB / 2, "not enough free space in the archive folder (3072 MB left)"},
        {3 * kGiB, kGiB, ""},
        {kFreeSpaceReserve + 10, 10, ""},
        {kFreeSpaceReserve + 9, 10, "not enough free space in the archive folder (2048 MB left)"},
        {kMiB - 1, 0, "not enough free space in the archive folder (0 MB left)"},
        {UINT64_MAX, UINT64_MAX,
         "not enough free space in the archive folder (17592186044415 MB left)"},
    };
    for (const auto& check : cases) {
        std::string text;
        try {
            checkFreeSpace(check.free, check.body);
        } catch (const bridge::CommandError& error) {
            text = error.what();
        }
        EXPECT_EQ(text, check.text) << check.free << " free, " << check.body << " body";
    }
}

TEST_F(ArchiveWriterTest, TooLittleSpaceWritesNothing) {
    std::filesystem::path asked;
    // The injected free-space function records the queried path and reports reserve+3 bytes, so a
    // 4-byte body is refused and a 3-byte one fits.
    const ArchiveWriter tight(state, [&asked](const std::filesystem::path& path) {
        asked = path;
        return kFreeSpaceReserve + 3;
    });
    EXPECT_THROW(
        {
            try {
                tight.write("Recordings/clip.mp4", test::bytesOf("four"));
            } catch (const bridge::CommandError& error) {
                EXPECT_STREQ(error.what(),
                             "not enough free space in the archive folder (2048 MB left)");
                throw;
            }
        },
        bridge::CommandError);
    EXPECT_EQ(asked, folder.path());
    // The refusal comes before any folder or file is created.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_EQ(tight.write("Recordings/clip.mp4", test::bytesOf("thr")).size, 3U);
}

TEST_F(ArchiveWriterTest, FileSystemFailuresAnswerTheSystemText) {
    // A plain file where a folder belongs makes folder creation fail with the not-a-directory
    // text.
    test::writeText(folder.path() / "Recordings", "a file where a folder belongs");
    EXPECT_EQ(writeError("Recordings/clip.mp4", "x"), "not a directory");

    // A directory occupying the .part name blocks the temporary file, and that directory must be
    // left untouched.
    std::filesystem::create_directories(folder.path() / "Screens" / "shot.png.part");
    EXPECT_EQ(writeError("Screens/shot.png", "x"), "is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Screens" / "shot.png.part"));

    std::filesystem::create_directories(folder.path() / "Busy" / "taken.png" / "inside");
    // When the target is itself a non-empty directory, the write fails and no .part file may
    // remain beside it.
    EXPECT_EQ(writeError("Busy/taken.png", "x"), "is a directory");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Busy" / "taken.png.part"));
}

TEST_F(ArchiveWriterTest, FreeSpaceOfTheArchiveFolder) {
    EXPECT_EQ(archiveFreeSpace(state), platform::freeBytes(folder.path()));
    EXPECT_GT(archiveFreeSpace(state), 0U);
    // A folder that no longer exists makes the free-space query throw OsError with the system
    // text, while having no folder at all is a CommandError.
    state.setFolder(folder.path() / "gone");
    EXPECT_THROW(
        {
            try {
                archiveFreeSpace(state);
            } catch (const platform::OsError& error) {
                EXPECT_STREQ(error.what(), "no such file or directory");
                throw;
            }
        },
        platform::OsError);
    state.clearFolder();
    EXPECT_THROW(archiveFreeSpace(state), bridge::CommandError);
}

} // namespace
} // namespace orvane::archive
