/*
 * Carries out the descriptor I/O declared in fd_io.h: its read and write loops retry after EINTR
 * and resume after short counts, and errno text is decoded from the locale. replaceFileAt builds
 * the scratch file through newFileAt, checks it by reading it back, and only then renames it over
 * the target name.
 */
#include "platform/fd_io.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Fd::~Fd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A zero count with bytes still left also ends the write as a failure, so the loop cannot
        // spin without making progress.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool readAll(int fd, std::string& bytes)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        // A zero count is end of file, and every earlier chunk has already been appended to bytes.
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string reason(int error)
{
    // The window runs in the user's locale, whose encoding the text is in.
    return QString::fromLocal8Bit(std::strerror(error)).toStdString();
}

namespace {

// A new owner-only file in the folder holding bytes, synced; removed again
// when that fails.
Result<Fd> newFileAt(int folder, const std::string& name, std::string_view bytes)
{
    // O_EXCL makes an existing name fail with EEXIST instead of reusing that file, and O_NOFOLLOW
    // refuses a link there.
    Fd file(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     S_IRUSR | S_IWUSR));
    if (!file)
        return Error{errno == EEXIST ? "it exists already" : "cannot make it: " + reason(errno)};
    // Owner-only whatever the umask: the file holds the owner key.
    if (::fchmod(file.get(), S_IRUSR | S_IWUSR) != 0 || !writeAll(file.get(), bytes) ||
        ::fsync(file.get()) != 0) {
        // errno is saved before unlinkat can overwrite it, so the message names the step that
        // failed.
        const int error = errno;
        ::unlinkat(folder, name.c_str(), 0);
        return Error{"cannot write it: " + reason(error)};
    }
    return file;
}

} // namespace

Result<ReplacedFile> replaceFileAt(int folder, const std::string& name, const std::string& scratch,
                                   std::string_view bytes)
{
    Result<Fd> made = newFileAt(folder, scratch, bytes);
    if (!made)
        return made.error();
    const Fd& file = made.value();
    const auto discard = [&](const std::string& what, int error) {
        ::unlinkat(folder, scratch.c_str(), 0);
        return Error{what + reason(error)};
    };
    std::string readBack;
    // The write left the offset at the end, so it is rewound before the read-back; O_RDWR at
    // creation allows this read.
    if (::lseek(file.get(), 0, SEEK_SET) != 0 || !readAll(file.get(), readBack))
        return discard("cannot read it back: ", errno);
    // A mismatch has no errno of its own, so EIO supplies the reason text.
    if (readBack != bytes)
        return discard("it was not written whole: ", EIO);
    if (::renameat(folder, scratch.c_str(), folder, name.c_str()) != 0)
        return discard("cannot replace it: ", errno);
    ReplacedFile replaced{std::move(made.value()), {}};
    if (::fsync(folder) != 0)
        replaced.unsynced = reason(errno);
    return replaced;
}
