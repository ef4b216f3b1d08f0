/*
 * Checks the crash safety of ArchiveWriter by forking a child that rewrites the same target
 * forever, alternating two 1 MiB bodies. The parent kills the child with SIGKILL after a random
 * delay of up to 30 ms. After each of 15 rounds, the target must hold one whole body of a single
 * letter, never a mix or a truncated file.
 */
#include "archive/archive_writer.h"
#include "test_support.h"

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orvane::archive {
namespace {

constexpr std::size_t kBodySize = 1 << 20;

[[noreturn]] void writeForever(const ArchiveState& state) {
    const ArchiveWriter writer(state);
    const std::vector<std::uint8_t> bodies[] = {std::vector<std::uint8_t>(kBodySize, 'a'),
                                                std::vector<std::uint8_t>(kBodySize, 'b')};
    // The loop never ends, so the child leaves only by being killed or, if a write throws, through
    // _exit(3).
    for (std::size_t round = 0;; ++round) {
        writer.write("Recordings%2Fclip.mp4", bodies[round % 2]);
    }
}

// The target holds one complete body, whichever write last reached the rename.
bool completeBody(const std::string& content) {
    return content.size() == kBodySize && (content.find_first_not_of('a') == std::string::npos ||
                                           content.find_first_not_of('b') == std::string::npos);
}

TEST(ArchiveWriterKill, AKilledWriteLeavesTheOldOrTheNewCompleteFile) {
    const test::TempFolder folder;
    ArchiveState state;
    state.setFolder(folder.path());
    const auto target = folder.path() / "Recordings" / "clip.mp4";
    // One complete write before any fork makes the target exist even if a child dies before
    // finishing its first write.
    ArchiveWriter(state).write("Recordings%2Fclip.mp4", std::vector<std::uint8_t>(kBodySize, 'a'));

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> killAfterMicroseconds(0, 30000);
    for (int round = 0; round < 15; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // _exit skips destructors and test teardown copied from the parent by fork, so the
            // child cannot run the parent's cleanup.
            try {
                writeForever(state);
            } catch (...) {
                ::_exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that exited through _exit(3) was not signalled, so a throwing write fails the
        // test here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own in round " << round;
        EXPECT_TRUE(completeBody(test::readText(target))) << "round " << round;
    }
}

} // namespace
} // namespace orvane::archive
