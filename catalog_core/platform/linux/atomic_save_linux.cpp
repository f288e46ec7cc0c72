// The atomic save on POSIX systems: open, write, fsync, rename. The
// temporary file is created 0600 and held under an exclusive lock until it
// has been renamed, so a later save (of this or another process) can tell a
// leftover of a crash, which nobody locks, from a save that is running.
#include "catalog_core/platform/platform.h"
#include "catalog_core/platform/save_file_names.h"

#include <cerrno>
#include <cstdint>
#include <random>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessellor::platform {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error ? error : EIO, std::generic_category()));
}

std::uint64_t random_suffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return rng();
}

int fd_of(void* handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle)) - 1; }
void* handle_of(int fd) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(fd) + 1); }

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// Removes a leftover when no running save holds its lock.
void remove_if_abandoned(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ELOOP) ::unlink(file.c_str());  // a link in our place is no save of ours
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(file.c_str());
    ::close(fd);
}

// Removes the leftovers of earlier saves of file_name in folder (any target
// when file_name is empty), and with recurse those of its subfolders.
void remove_leftovers(const fs::path& folder, std::string_view file_name, bool recurse) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<fs::path> leftovers;
    std::vector<fs::path> folders;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (is_temporary_save_of(name, file_name)) leftovers.push_back(folder / name);
        else if (recurse && entry->d_type == DT_DIR) folders.push_back(folder / name);
    }
    ::closedir(dir);
    for (const auto& file : leftovers) remove_if_abandoned(file);
    for (const auto& sub : folders) remove_leftovers(sub, file_name, recurse);
}

void write_all(int fd, std::string_view content, const fs::path& path) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write temporary file", path, errno);
        }
        done += static_cast<size_t>(n);
    }
}

// True while the name still leads to the open file: a sweep that took the
// file between its creation and its lock leaves the name empty.
bool still_named(int fd, const fs::path& name) {
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::lstat(name.c_str(), &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

// A new temporary file beside target, open for writing and locked.
int create_locked(const fs::path& target, fs::path& temporary) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        temporary = folder_of(target) / temporary_save_name(target.filename().string(), random_suffix());
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            fail("cannot create temporary file", target, errno);
        }
        if (::flock(fd, LOCK_EX) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            ::close(fd);
            fail("cannot lock temporary file", target, error);
        }
        if (still_named(fd, temporary)) return fd;
        ::close(fd);  // swept before it was locked: take another name
    }
    fail("cannot create temporary file", target, EEXIST);
}

// The folder's entry of the rename reaches the disk too.
void sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

StagedSave::StagedSave(const fs::path& target, std::string_view content) : target_(target) {
    if (target.has_parent_path()) create_private_directories(target.parent_path());
    remove_leftovers(folder_of(target), target.filename().string(), false);
    const int fd = create_locked(target, temporary_);
    handle_ = handle_of(fd);
    try {
        write_all(fd, content, target);
        if (::fsync(fd) != 0) fail("cannot flush temporary file", target, errno);
    } catch (...) {
        ::unlink(temporary_.c_str());
        ::close(fd);
        handle_ = nullptr;
        throw;
    }
}

StagedSave::~StagedSave() {
    if (!handle_) return;
    if (!committed_) ::unlink(temporary_.c_str());
    ::close(fd_of(handle_));
}

void StagedSave::commit() {
    if (committed_ || !handle_) return;
    // Renamed while still open and locked: no sweep can take it meanwhile.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail("cannot replace file", target_, errno);
    committed_ = true;
    const int fd = fd_of(handle_);
    handle_ = nullptr;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (closed != 0 && closed != EINTR) fail("cannot close temporary file", target_, closed);
    sync_folder(folder_of(target_));
}

void remove_interrupted_saves(const fs::path& folder) noexcept {
    try {
        remove_leftovers(folder, {}, true);
    } catch (...) {
        // A folder that cannot be listed keeps its leftovers for the next start.
    }
}

}  // namespace tessellor::platform
