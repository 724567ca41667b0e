#include "settings/checked_folder_linux.h"

#include <QFile>
#include <QFileInfo>

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace store_files {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

std::optional<QString> decodedName(const QByteArray& bytes)
{
    QString name = QFile::decodeName(bytes);
    if (QFile::encodeName(name) != bytes)
        return std::nullopt;
    return name;
}

Verdict refused(const QString& path, const QString& why)
{
    return {StoreAccess::Refused, path, why};
}

Verdict unreadable(const QString& path, int error, const QString& subject)
{
    const QString why = QString::fromStdString(reason(error));
    return {StoreAccess::Unreadable, path,
            subject.isEmpty() ? why : subject + QStringLiteral(": ") + why};
}

QString problemOf(const Verdict& verdict, const QString& storePath)
{
    switch (verdict.access) {
    case StoreAccess::Ours:
    case StoreAccess::Absent: return {};
    case StoreAccess::Unreadable:
        return QStringLiteral("cannot read the settings store ") + storePath +
               QStringLiteral(": ") + verdict.why;
    case StoreAccess::Refused:
        return QStringLiteral("refusing to use the settings store ") + storePath +
               QStringLiteral(": ") + verdict.why;
    }
    return {};
}

namespace {

// The path as a shell takes it, for a command a message advises.
QString shellQuoted(const QString& path)
{
    QString quoted = path;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString modeText(mode_t mode)
{
    return QStringLiteral("0%1").arg(mode & 07777, 3, 8, QLatin1Char('0'));
}

QString userName()
{
    const passwd* user = ::getpwuid(::geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(::geteuid());
}

// Refused: a group or others can write to the folder or file that `what`
// names, and the chmod that mends it.
Verdict writableByOthers(const QString& path, const QString& what, const struct stat& info)
{
    return refused(path, what + QStringLiteral(" can be written by others (mode ") +
                             modeText(info.st_mode) +
                             QStringLiteral("), who could change the owner key; run: chmod go-w ") +
                             shellQuoted(path));
}

// Refused: the folder or file belongs to another user, who could change it,
// and how that is mended.
Verdict ownedByAnother(const QString& path, const QString& what, const struct stat& info)
{
    return refused(path, what +
                             QStringLiteral(" belongs to another user (uid %1), who could "
                                            "change the owner key; as root, run: chown ")
                                 .arg(info.st_uid) +
                             userName() + u' ' + shellQuoted(path) +
                             QStringLiteral(", or keep the settings in a folder of your own"));
}

// The folders above a store's folder, up to the home folder (or the root
// when the folder is not in it), as the system resolves them: each must be
// the user's or root's, and writable by nobody else, but for a folder with
// the sticky bit (such as /tmp), in which nobody can rename or remove what
// others made.
Verdict checkFoldersAbove(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    const bool inHome =
        !home.isEmpty() && home != QStringLiteral("/") && canonical.startsWith(home + u'/');
    QString above = canonical;
    while (above != QStringLiteral("/")) {
        const qsizetype slash = above.lastIndexOf(u'/');
        above = slash > 0 ? above.left(slash) : QStringLiteral("/");
        struct stat info {};
        if (::stat(encoded(above).constData(), &info) != 0)
            return unreadable(above, errno, QStringLiteral("the folder ") + above);
        const QString what = QStringLiteral("the folder ") + above;
        if (info.st_uid != 0 && info.st_uid != ::geteuid())
            return ownedByAnother(above, what, info);
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
            return writableByOthers(above, what, info);
        if (inHome && above == home)
            break;
    }
    return {};
}

} // namespace

// Opens a folder that must be the user's and writable by nobody else, as
// must the folders above it. A link to the folder counts only when the user
// made it. With `tighten`, a folder of the user's that others can read is
// made 0700.
Verdict openOwnFolder(const QString& path, bool tighten, Fd& folder)
{
    const QString subject = QStringLiteral("the folder ") + path;
    const QByteArray name = encoded(path);
    Fd fd(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    bool linked = false;
    // With O_DIRECTORY, Linux answers ENOTDIR for a link, other systems ELOOP.
    if (!fd && (errno == ENOTDIR || errno == ELOOP)) {
        const int openError = errno;
        struct stat link {};
        if (::lstat(name.constData(), &link) != 0)
            return unreadable(path, errno, subject);
        if (S_ISLNK(link.st_mode)) {
            if (link.st_uid != ::geteuid())
                return refused(path, subject + QStringLiteral(" is a link made by another user"));
            linked = true;
            fd = Fd(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        } else {
            errno = openError;
        }
    }
    if (!fd) {
        if (errno == ENOENT)
            return {StoreAccess::Absent, path, {}};
        if (errno == ENOTDIR)
            return refused(
                path, path + (linked ? QStringLiteral(" links to something that is not a folder")
                                     : QStringLiteral(" is not a folder")));
        return unreadable(path, errno, subject);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return unreadable(path, errno, subject);
    if (info.st_uid != ::geteuid())
        return ownedByAnother(path, subject, info);
    // Whatever others could have changed is not used, nor mended in
    // silence: the user is told what to run.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return writableByOthers(path, subject, info);
    if (const Verdict above = checkFoldersAbove(path); above.access != StoreAccess::Ours)
        return above;
    // A folder reached through the user's link is one the user chose: it
    // keeps its mode. The store's own folder is kept private.
    if (tighten && !linked && (info.st_mode & 077) != 0 && ::fchmod(fd.get(), S_IRWXU) != 0)
        return refused(path, subject + QStringLiteral(" cannot be made private"));
    folder = std::move(fd);
    return {};
}

// Makes the folder and any missing parent, each open to the owner only.
bool makeOwnerOnlyFolders(const QByteArray& folder)
{
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0 && !makeOwnerOnlyFolders(folder.left(slash)))
        return false;
    return ::mkdir(folder.constData(), S_IRWXU) == 0 || errno == EEXIST;
}

// Opens the file `name` of a checked folder: a regular file of the user's,
// or nothing yet.
Verdict openOwnFile(Place& place, const QString& subject)
{
    const QString path = place.path();
    const QString it = subject.isEmpty() ? QStringLiteral("it") : subject;
    Fd fd(::openat(place.folder.get(), encoded(place.name).constData(),
                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT)
            return {StoreAccess::Absent, path, {}};
        if (errno == ELOOP)
            return refused(path, it + QStringLiteral(" is a link too"));
        if (errno == ENXIO || errno == EISDIR)
            return refused(path, it + QStringLiteral(" is not a regular file"));
        return unreadable(path, errno, subject);
    }
    if (::fstat(fd.get(), &place.info) != 0)
        return unreadable(path, errno, subject);
    if (!S_ISREG(place.info.st_mode))
        return refused(path, it + QStringLiteral(" is not a regular file"));
    if (place.info.st_uid != ::geteuid())
        return ownedByAnother(path, it, place.info);
    if ((place.info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return writableByOthers(path, it, place.info);
    // Another name for the same file, made by anyone who could once reach
    // it, would let them change it still.
    if (place.info.st_nlink > 1)
        return refused(path, it + QStringLiteral(" has %1 names (hard links), through which it "
                                                 "could be changed; remove the others, or run: "
                                                 "cp -p %2 %2.new && mv %2.new %2")
                                      .arg(place.info.st_nlink)
                                      .arg(shellQuoted(path)));
    place.file = std::move(fd);
    return {};
}

// Finds the store file in its folder, following one link that the user
// made. With `create`, a missing store folder is made; the folder of a
// link's target never is.
Verdict locate(const QString& folderPath, const QString& name, bool create, Place& place)
{
    place.folderPath = folderPath;
    place.name = name;
    Verdict verdict = openOwnFolder(folderPath, true, place.folder);
    if (verdict.access == StoreAccess::Absent && create) {
        if (!makeOwnerOnlyFolders(encoded(folderPath)))
            return unreadable(folderPath, errno,
                              QStringLiteral("cannot make the folder ") + folderPath);
        verdict = openOwnFolder(folderPath, true, place.folder);
    }
    if (verdict.access != StoreAccess::Ours)
        return verdict;

    struct stat entry {};
    if (::fstatat(place.folder.get(), encoded(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) ==
            0 &&
        S_ISLNK(entry.st_mode)) {
        const QString linkPath = place.path();
        if (entry.st_uid != ::geteuid())
            return refused(linkPath, QStringLiteral("it is a link made by another user"));
        char target[4096];
        const ssize_t length =
            ::readlinkat(place.folder.get(), encoded(name).constData(), target, sizeof target);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof target)
            return unreadable(linkPath, length < 0 ? errno : ENAMETOOLONG);
        // A name that does not decode would come back as another file's.
        std::optional<QString> targetPath = decodedName(QByteArray(target, length));
        if (!targetPath)
            return refused(linkPath, QStringLiteral("it links to a name that is not valid in the "
                                                    "locale's encoding"));
        if (QFileInfo(*targetPath).isRelative())
            *targetPath = folderPath + u'/' + *targetPath;
        const QFileInfo targetInfo(*targetPath);
        place.folderPath = targetInfo.absolutePath();
        place.name = targetInfo.fileName();
        if (place.name.isEmpty())
            return refused(linkPath, QStringLiteral("the link does not name a file"));
        place.folder = Fd();
        verdict = openOwnFolder(place.folderPath, false, place.folder);
        if (verdict.access != StoreAccess::Ours)
            return verdict;
        return openOwnFile(place, place.path());
    }
    return openOwnFile(place, {});
}

} // namespace store_files
