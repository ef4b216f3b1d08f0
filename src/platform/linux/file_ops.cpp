/*
 * Provides the POSIX file operations. FileDescriptor owns each descriptor, and openOrThrow adds
 * O_CLOEXEC and retries interrupted opens. Successful paths close explicitly so that a close error
 * surfaces as an OsError, and every other system failure also becomes an OsError through
 * throwLastOsError.
 */
#include "platform/file_ops.h"

#include "platform/os_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

// Owns a file descriptor; closing in the destructor is only the fallback after a failure,
// successful paths close explicitly to see close's error.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // fd_ is set to -1 before closing, so the destructor never closes the descriptor a second
    // time, even when close fails and throws.
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            throwLastOsError();
        }
    }

private:
    int fd_;
};

// The mode matters only when O_CREAT is in the flags; callers that only read pass the default of
// zero.
FileDescriptor openOrThrow(const std::filesystem::path& path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throwLastOsError();
    }
    return FileDescriptor(fd);
}

void syncOrThrow(const FileDescriptor& file) {
    if (::fsync(file.get()) != 0) {
        throwLastOsError();
    }
}

} // namespace

// The loop handles partial writes and EINTR. fsync runs before close, so the bytes are on disk
// before success is reported. The 0666 mode is further reduced by the process umask.
void writeFileDurably(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    FileDescriptor fd = openOrThrow(file, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwLastOsError();
        }
        written += static_cast<std::size_t>(count);
    }
    syncOrThrow(fd);
    fd.close();
}

void replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        throwLastOsError();
    }
    // A target with no folder part, such as "clip.bin", lives in the current directory, so "." is
    // synced.
    const std::filesystem::path folder = to.has_parent_path() ? to.parent_path() : ".";
    // Syncing the folder after the rename is what makes the new name itself survive a power loss.
    FileDescriptor directory = openOrThrow(folder, O_RDONLY | O_DIRECTORY);
    syncOrThrow(directory);
    directory.close();
}

void readFileInBlocks(const std::filesystem::path& file,
                      const std::function<void(std::span<const std::uint8_t>)>& take) {
    // One 1 MiB buffer is reused for every read, so memory use stays at one block whatever the
    // file size.
    constexpr std::size_t kBlockSize = 1024 * 1024;
    FileDescriptor fd = openOrThrow(file, O_RDONLY);
    std::vector<std::uint8_t> block(kBlockSize);
    while (true) {
        const ssize_t count = ::read(fd.get(), block.data(), block.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwLastOsError();
        }
        // A read returning zero is end of file. A short positive read is simply passed on as a
        // smaller block.
        if (count == 0) {
            break;
        }
        take(std::span<const std::uint8_t>(block.data(), static_cast<std::size_t>(count)));
    }
    fd.close();
}

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes;
    readFileInBlocks(file, [&bytes](std::span<const std::uint8_t> block) {
        bytes.insert(bytes.end(), block.begin(), block.end());
    });
    return bytes;
}

std::uint64_t freeBytes(const std::filesystem::path& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) {
        throwLastOsError();
    }
    // f_bavail counts the blocks available to unprivileged users, and f_frsize is the size of each
    // block. For example, 1000 available blocks of 4096 bytes give 4,096,000.
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

} // namespace orvane::platform
