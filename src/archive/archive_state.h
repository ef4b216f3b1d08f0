#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

namespace orvane::archive {

// The chosen archive folder, shared by the window's close rule and the bridge commands.
// The lock is held only to copy or replace the path, never across file or dialog work.
class ArchiveState {
public:
    std::optional<std::filesystem::path> folder() const {
        std::lock_guard lock(mutex_);
        return folder_;
    }
    bool hasFolder() const {
        std::lock_guard lock(mutex_);
        return folder_.has_value();
    }
    void setFolder(std::filesystem::path folder) {
        std::lock_guard lock(mutex_);
        folder_ = std::move(folder);
    }
    void clearFolder() {
        std::lock_guard lock(mutex_);
        folder_.reset();
    }

private:
    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> folder_;
};

} // namespace orvane::archive
