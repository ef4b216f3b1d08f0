/*
 * Pins how an x-archive-path header value becomes safe archive locations. decodeArchivePath
 * percent-decodes the header and checks it, checkedSegments splits the decoded text on slashes and
 * refuses unsafe pieces, and targetPath joins the accepted pieces under the archive folder. Both
 * table-driven suites run each case through outcomeOf, so a result and a thrown CommandError
 * compare as one string, with failures prefixed by "error: ". The last tests chain decoding into
 * splitting: an encoded slash is decoded first and then acts as a separator, so traversal hidden
 * behind %2F is still caught.
 */
#include "archive/path_header.h"
#include "bridge/command_error.h"

#include <gtest/gtest.h>

namespace orvane::archive {
namespace {

// One decode expectation. An absent header stands for a request without it, and when fails is set,
// expected holds the error text instead of the decoded value.
struct DecodeCase {
    std::optional<std::string> header;
    std::string expected;
    bool fails;
};

// Builds a passing case; the header is always present here, so only failing cases exercise the
// missing-header path.
DecodeCase decodes(std::string header, std::string decoded) {
    return {std::move(header), std::move(decoded), false};
}

DecodeCase fails(std::optional<std::string> header, std::string text) {
    return {std::move(header), std::move(text), true};
}

// Answers the step's result, or "error: " plus the message when it throws CommandError; any other
// exception escapes and fails the test by itself.
std::string outcomeOf(const std::function<std::string()>& step) {
    try {
        return step();
    } catch (const bridge::CommandError& error) {
        return std::string("error: ") + error.what();
    }
}

class DecodeArchivePathTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeArchivePathTest, DecodesOrAnswersTheText) {
    const DecodeCase& decode = GetParam();
    // The view points into the parameter's own string, which outlives the call, so turning
    // optional<string> into optional<string_view> needs no copy.
    const std::optional<std::string_view> header =
        decode.header ? std::optional<std::string_view>(*decode.header) : std::nullopt;
    EXPECT_EQ(outcomeOf([&] { return decodeArchivePath(header); }),
              decode.fails ? "error: " + decode.expected : decode.expected);
}

// A percent sign is decoded only when two more characters follow it, so "ab%4", "ab%" and "%%"
// stay literal, while "%%41" fails because "%4" is read as the digits. The pair goes to a hex
// parser that accepts a leading plus, so "%+F" gives byte 0x0F but "%F+" and "%-1" fail. Decoding
// is one pass: "%25%32%46" gives "%2F", not "/". Raw header bytes other than visible ASCII and tab
// (non-ASCII, DEL, newline, NUL) are answered as a missing header, and decoded bytes must form
// valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Headers, DecodeArchivePathTest,
    ::testing::Values(decodes("%41%62c", "Abc"), decodes("%+F", "\x0F"), decodes("a%2Fb", "a/b"),
                      decodes("a%2fb", "a/b"), decodes("ab%4", "ab%4"), decodes("ab%", "ab%"),
                      decodes("%%", "%%"), decodes("a+b", "a+b"), decodes("a\tb", "a\tb"),
                      decodes("caf%C3%A9", "caf\xC3\xA9"), decodes("%25%32%46", "%2F"),
                      decodes("", ""), fails("%zz", "invalid digit found in string"),
                      fails("a%G0", "invalid digit found in string"),
                      fails("%F+", "invalid digit found in string"),
                      fails("%-1", "invalid digit found in string"),
                      fails("%++", "invalid digit found in string"),
                      fails("%%41", "invalid digit found in string"),
                      fails("abc%FF", "invalid utf-8 sequence of 1 bytes from index 3"),
                      fails("%E2%82%28", "invalid utf-8 sequence of 2 bytes from index 0"),
                      fails("%ED%A0%80", "invalid utf-8 sequence of 1 bytes from index 0"),
                      fails("ab%C3", "incomplete utf-8 byte sequence from index 2"),
                      fails(std::nullopt, "missing x-archive-path header"),
                      fails("caf\xC3\xA9", "missing x-archive-path header"),
                      fails("a\x7F", "missing x-archive-path header"),
                      fails("a\nb", "missing x-archive-path header"),
                      fails(std::string("a\0b", 3), "missing x-archive-path header")));

// One split expectation: the decoded path, and either the bracketed segments or the "error: "
// text.
struct SegmentCase {
    std::string decoded;
    std::string expected;
};

// Wraps each segment in brackets so the comparison shows where each one starts and ends; an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& segments) {
    std::string text;
    for (const std::string& segment : segments) {
        text += "[" + segment + "]";
    }
    return text;
}

class CheckedSegmentsTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(CheckedSegmentsTest, AcceptsSafeSegmentsOnly) {
    EXPECT_EQ(outcomeOf([&] { return joined(checkedSegments(GetParam().decoded)); }),
              GetParam().expected);
}

// 120 bytes is the longest accepted segment, and 121 is the first length refused.
const std::string k120(120, 'a');
const std::string k121(121, 'a');
// Repeats piece the given number of times. With a two-byte UTF-8 character, 60 copies make 120
// bytes and 61 make 122.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Segments, CheckedSegmentsTest,
    ::testing::Values(SegmentCase{"Alice (PC-7)/2025-01-31/Recordings/09-30-00_ab12cd34.mp4",
                                  "[Alice (PC-7)][2025-01-31][Recordings][09-30-00_ab12cd34.mp4]"},
                      SegmentCase{"a/b/c/d/e/f", "[a][b][c][d][e][f]"},
                      SegmentCase{"a/b/c/d/e/f/g", "error: path must have 1 to 6 segments"},
                      SegmentCase{"//////", "error: path must have 1 to 6 segments"},
                      SegmentCase{"x", "[x]"}, SegmentCase{k120, "[" + k120 + "]"},
                      SegmentCase{repeated("\xC3\xA9", 60), "[" + repeated("\xC3\xA9", 60) + "]"},
                      SegmentCase{"a\xC2\xA0"
                                  "b",
                                  "[a\xC2\xA0"
                                  "b]"},
                      SegmentCase{".a", "[.a]"}, SegmentCase{"a..b", "[a..b]"},
                      SegmentCase{k121, "error: unsafe path segment: \"" + k121 + "\""},
                      SegmentCase{repeated("\xC3\xA9", 61), "error: unsafe path segment: \"" +
                                                                repeated("\xC3\xA9", 61) + "\""},
                      SegmentCase{"..", "error: unsafe path segment: \"..\""},
                      SegmentCase{"a/./b", "error: unsafe path segment: \".\""},
                      SegmentCase{"a/../../etc", "error: unsafe path segment: \"..\""},
                      SegmentCase{"name.", "error: unsafe path segment: \"name.\""},
                      SegmentCase{"name ", "error: unsafe path segment: \"name \""},
                      SegmentCase{"C:evil", "error: unsafe path segment: \"C:evil\""},
                      SegmentCase{"", "error: unsafe path segment: \"\""},
                      SegmentCase{"/a", "error: unsafe path segment: \"\""},
                      SegmentCase{"a//b", "error: unsafe path segment: \"\""},
                      SegmentCase{"a/", "error: unsafe path segment: \"\""},
                      SegmentCase{"a<b", "error: unsafe path segment: \"a<b\""},
                      SegmentCase{"a>b", "error: unsafe path segment: \"a>b\""},
                      SegmentCase{"a|b", "error: unsafe path segment: \"a|b\""},
                      SegmentCase{"a?b", "error: unsafe path segment: \"a?b\""},
                      SegmentCase{"a*b", "error: unsafe path segment: \"a*b\""},
                      SegmentCase{"a\"b", "error: unsafe path segment: \"a\\\"b\""},
                      SegmentCase{"a\\b", "error: unsafe path segment: \"a\\\\b\""},
                      SegmentCase{"a\nb", "error: unsafe path segment: \"a\\nb\""},
                      SegmentCase{"a\tb", "error: unsafe path segment: \"a\\tb\""},
                      SegmentCase{"a\rb", "error: unsafe path segment: \"a\\rb\""},
                      SegmentCase{std::string("a\0b", 3), "error: unsafe path segment: \"a\\0b\""},
                      SegmentCase{"\x0F", "error: unsafe path segment: \"\\u{f}\""},
                      SegmentCase{"a\x1F", "error: unsafe path segment: \"a\\u{1f}\""},
                      SegmentCase{"a\x7F", "error: unsafe path segment: \"a\\u{7f}\""},
                      SegmentCase{"a\xC2\x80", "error: unsafe path segment: \"a\\u{80}\""},
                      SegmentCase{"a\xC2\x85", "error: unsafe path segment: \"a\\u{85}\""},
                      SegmentCase{"a\xC2\x9F", "error: unsafe path segment: \"a\\u{9f}\""},
                      SegmentCase{"ok/a:b/c\"d", "error: unsafe path segment: \"a:b\""}));

// Decoding comes first, so %2F becomes a real separator: the clean path splits in two, and the
// traversal form yields a ".." segment that the check refuses.
TEST(PathHeader, EncodedSlashSplitsBeforeTheSegmentCheck) {
    EXPECT_EQ(joined(checkedSegments(decodeArchivePath("Recordings%2Fclip.mp4"))),
              "[Recordings][clip.mp4]");
    EXPECT_EQ(outcomeOf([] { return joined(checkedSegments(decodeArchivePath("a%2F..%2Fb"))); }),
              "error: unsafe path segment: \"..\"");
}

// Segments are appended in order below the folder; with "/" as the folder the result is "/a", with
// no doubled slash.
TEST(PathHeader, TargetJoinsSegmentsUnderTheFolder) {
    EXPECT_EQ(targetPath("/srv/archive", {"Alice (PC-7)", "2025-01-31", "a.mp4"}),
              std::filesystem::path("/srv/archive/Alice (PC-7)/2025-01-31/a.mp4"));
    EXPECT_EQ(targetPath("/", {"a"}), std::filesystem::path("/a"));
}

} // namespace
} // namespace orvane::archive
