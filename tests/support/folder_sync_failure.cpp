/*
 * Lets a test make fsync of directories fail with EIO while a FailingFolderSync object lives, and
 * counts those failures; every other fsync call goes through to the kernel.
 */
#include "tests/support/folder_sync_failure.h"

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> failing{false};
std::atomic<int> failures{0};

} // namespace

// Replaces the C library's fsync in this executable.
extern "C" int fsync(int fd)
{
    struct stat info {};
    if (failing && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ++failures;
        errno = EIO;
        return -1;
    }
    // Calls the system call directly, because ::fsync would be this function again.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

FailingFolderSync::FailingFolderSync()
{
    failures = 0;
    failing = true;
}

FailingFolderSync::~FailingFolderSync()
{
    failing = false;
}

int FailingFolderSync::failed() const
{
    return failures;
}
