/*
 * Benchmarks ArchiveWriter::write against a hand-written write, fsync, rename, read and SHA-256
 * sequence, run both with and without a folder sync, at three body sizes. A custom reporter keeps
 * each benchmark's median time, and main prints the Writer-to-baseline ratios for both baselines.
 * The whole scratch folder is deleted once the runs are done.
 */
#include "archive/archive_state.h"
#include "archive/archive_writer.h"
#include "archive/sha256.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

// A folder on the build tree's disk, since /tmp may be memory-backed and hide fsync costs.
std::filesystem::path scratchFolder() {
    // ORVANE_BENCH_DIR overrides the build-time default folder.
    if (const char* folder = std::getenv("ORVANE_BENCH_DIR")) {
        return folder;
    }
    return ORVANE_BENCH_SCRATCH;
}

std::vector<std::uint8_t> bodyOf(std::int64_t size) {
    std::vector<std::uint8_t> body(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < body.size(); ++i) {
        // A fixed byte pattern means every run and every benchmark writes identical content.
        body[i] = static_cast<std::uint8_t>(i * 131U + 7U);
    }
    return body;
}

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    check(fd >= 0 && ::fsync(fd) == 0, "folder fsync");
    ::close(fd);
}

void writeSyncRenameReadHash(const std::filesystem::path& folder,
                             const std::vector<std::uint8_t>& body, bool syncFolderAfterRename) {
    const std::filesystem::path part = folder / "clip.bin.part";
    const std::filesystem::path target = folder / "clip.bin";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    check(fd >= 0, "open");
    // A single write must take the whole body; a short write fails the benchmark rather than
    // looping.
    check(::write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size()), "write");
    check(::fsync(fd) == 0, "fsync");
    check(::close(fd) == 0, "close");
    check(std::rename(part.c_str(), target.c_str()) == 0, "rename");
    if (syncFolderAfterRename) {
        syncFolder(folder);
    }

    std::vector<std::uint8_t> block(1024 * 1024);
    orvane::archive::Sha256 digest;
    const int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    check(in >= 0, "open for reading");
    // Reading continues until read returns zero, and a negative count throws through check.
    for (ssize_t count = 0; (count = ::read(in, block.data(), block.size())) != 0;) {
        check(count > 0, "read");
        digest.update(std::span(block.data(), static_cast<std::size_t>(count)));
    }
    ::close(in);
    benchmark::DoNotOptimize(digest.finishHex());
}

void runBaseline(benchmark::State& state, bool syncFolderAfterRename) {
    const std::filesystem::path folder = scratchFolder() / "baseline";
    std::filesystem::create_directories(folder);
    const auto body = bodyOf(state.range(0));
    for (auto _ : state) {
        writeSyncRenameReadHash(folder, body, syncFolderAfterRename);
    }
    // Bytes processed are iterations times body size, which gives a throughput column next to the
    // times.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Baseline(benchmark::State& state) {
    runBaseline(state, false);
}

// The writer also flushes the folder after the rename; this isolates what that costs.
void BaselineWithFolderSync(benchmark::State& state) {
    runBaseline(state, true);
}

void Writer(benchmark::State& state) {
    const std::filesystem::path folder = scratchFolder() / "writer";
    std::filesystem::create_directories(folder);
    orvane::archive::ArchiveState archive;
    archive.setFolder(folder);
    const orvane::archive::ArchiveWriter writer(archive);
    const auto body = bodyOf(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(writer.write("Recordings%2Fclip.bin", body));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The sizes are 102400 bytes (100 KiB), 1048576 bytes (1 MiB) and 67108864 bytes (64 MiB).
constexpr std::int64_t kSizes[] = {100 << 10, 1 << 20, 64 << 20};

// Collects the median time per write of every benchmark so that the ratios can be printed at the
// end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    // Only median aggregates are kept, keyed by the full run name. Registration asks for
    // aggregates only, so these medians are among the runs reported.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
    }

    void printRatios(const std::string& baselineName) const {
        std::cout << "\nWriter / " << baselineName
                  << " (median time per write, same disk, same run)\n";
        for (const std::int64_t size : kSizes) {
            const auto writer = secondsOf("Writer", size);
            const auto baseline = secondsOf(baselineName, size);
            if (writer && baseline) {
                std::printf("  %9lld bytes: %.3f\n", static_cast<long long>(size),
                            *writer / *baseline);
            }
        }
    }

private:
    std::optional<double> secondsOf(const std::string& benchmark, std::int64_t size) const {
        // The "/" after the name keeps "Baseline/102400/" from matching a BaselineWithFolderSync
        // run of the same size.
        const std::string prefix = benchmark + "/" + std::to_string(size) + "/";
        for (const auto& [name, seconds] : seconds_) {
            if (name.starts_with(prefix)) {
                return seconds;
            }
        }
        return std::nullopt;
    }

    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv) {
    for (const std::int64_t size : kSizes) {
        using Benchmark = void (*)(benchmark::State&);
        // Each size registers all three benchmarks with five repetitions. Real time is used
        // because it includes the time spent blocked in fsync.
        const std::pair<const char*, Benchmark> benchmarks[] = {
            {"Baseline", Baseline},
            {"BaselineWithFolderSync", BaselineWithFolderSync},
            {"Writer", Writer}};
        for (const auto& [name, function] : benchmarks) {
            benchmark::RegisterBenchmark(name, function)
                ->Arg(size)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    // Initialize runs after registration, so command-line filters apply to the benchmarks
    // registered above.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("Baseline");
    reporter.printRatios("BaselineWithFolderSync");
    // This removes the entire scratch folder, including a folder chosen through ORVANE_BENCH_DIR.
    std::filesystem::remove_all(scratchFolder());
    benchmark::Shutdown();
    return 0;
}
