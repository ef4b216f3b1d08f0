/*
 * Table-driven checks of the Windows and POSIX absolute-path predicates, where each PathCase pairs
 * an input with the expected verdict. The POSIX table also runs isAbsoluteFolderPath, so the
 * folder check must agree with the POSIX rule in every listed case. That includes treating a
 * Windows drive path as not absolute.
 */
#include "archive/absolute_path.h"

#include <gtest/gtest.h>
#include <string>

namespace orvane::archive {
namespace {

struct PathCase {
    std::string path;
    bool absolute;
};

class WindowsAbsoluteTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(WindowsAbsoluteTest, FollowsWindowsForms) {
    EXPECT_EQ(isWindowsAbsolute(GetParam().path), GetParam().absolute) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WindowsAbsoluteTest,
    ::testing::Values(PathCase{R"(C:\)", true}, PathCase{R"(d:\Archive\Media)", true},
                      PathCase{"C:/Archive", true}, PathCase{R"(\\server\share)", true},
                      PathCase{R"(\\server\share\media)", true},
                      PathCase{R"(\\?\C:\very\long)", true},
                      PathCase{R"(\\.\PhysicalDrive0)", true}, PathCase{"C:", false},
                      PathCase{"C:Archive", false}, PathCase{R"(\Archive)", false},
                      PathCase{"/Archive", false}, PathCase{"Archive", false},
                      PathCase{R"(.\Archive)", false}, PathCase{"", false},
                      PathCase{R"(\\server)", false}, PathCase{R"(\\server\)", false},
                      PathCase{R"(\\\share)", false}, PathCase{R"(1:\Archive)", false}));

class PosixAbsoluteTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PosixAbsoluteTest, StartsAtRoot) {
    EXPECT_EQ(isPosixAbsolute(GetParam().path), GetParam().absolute) << GetParam().path;
    EXPECT_EQ(isAbsoluteFolderPath(GetParam().path), GetParam().absolute) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Forms, PosixAbsoluteTest,
                         ::testing::Values(PathCase{"/", true}, PathCase{"/home/a/Archive", true},
                                           PathCase{"//server/x", true}, PathCase{"home/a", false},
                                           PathCase{"./a", false}, PathCase{"~/Archive", false},
                                           PathCase{"", false}, PathCase{R"(C:\Archive)", false}));

} // namespace
} // namespace orvane::archive
