/*
 * Runs the tovrik-settings command through runSettings against a real store folder inside a
 * temporary directory, then checks what ends up on disk: the store's bytes, the backups beside it,
 * the window lock and exported files. The SettingsOnDisk fixture points the config home at a
 * folder of its own for each test, plants stores and files there, and runs commands with a NoInput
 * that never yields typed input. The tests cover --app, refusal of damaged .reg files, making and
 * pruning backups, export through links, FIFOs and the store itself, a running window's lock,
 * stores that are not the user's, failed folder syncs, and restore. Some cases run only as root,
 * since only root can make files owned by another uid.
 */
#include "cli/tovrik-settings/run_settings.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "settings/registry_mapping.h"
#include "settings/store_backup.h"
#include "settings/user_settings_store.h"
#include "tests/support/config_home.h"
#include "tests/support/folder_sync_failure.h"
#include "tests/support/forwarding_session.h"
#include "tests/support/reg_fixtures.h"
#include "tests/support/window_store.h"

namespace {

// Secret input for every run: it is not a terminal and both reads report that input ended, so no
// command here can wait on a prompt, and one that needs typed input gets a read failure.
class NoInput : public SecretInput {
public:
    bool isTerminal() override { return false; }
    SecretRead readHidden(std::string_view) override { return ReadFailure::InputEnded; }
    SecretRead readLine() override { return ReadFailure::InputEnded; }
};

// tovrik-settings as the program runs it, on a store in a folder of the
// test's own.
class SettingsOnDisk : public ::testing::Test {
protected:
    // Every other member assumes dir_ exists, so a failed temporary directory stops the test here,
    // before any path inside it is used.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Both paths come from the fixture's config home, and tests compare them with what the
    // commands wrote.
    QString folder() const { return storeFolderIn(configHome_); }
    QString storeFile() const { return storeFileIn(configHome_); }

    // Returns an empty array when the file cannot be opened, so a missing store compares unequal
    // to OldStore instead of failing here.
    QByteArray bytesOf(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Creates the folder first, because a fresh config home has none. In a void helper a failed
    // ASSERT returns only from the helper, and the test goes on.
    void putStore(const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile file(storeFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QStringList folderEntries() const
    {
        // Hidden is included so that a leftover hidden file would also show up when a test
        // compares listings taken before and after a command.
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Writes the bytes to a named file in the temporary directory, not in the store folder, and
    // returns its path for a command line. EXPECT is used because ASSERT cannot return from a
    // function that returns a value. WriteOnly truncates, so writing the same name again replaces
    // the earlier content.
    std::string file(const char* name, const std::string& bytes) const
    {
        QFile out(dir_.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return out.fileName().toStdString();
    }

    // Runs one command the way the program does, with the system environment over a NoInput, and
    // returns its status. Output and errors are copied out only when a pointer is given, so a
    // string reused across runs holds only the latest run's text.
    ExitStatus run(std::vector<std::string> args, std::string* out = nullptr,
                   std::string* err = nullptr)
    {
        NoInput input;
        std::ostringstream o, e;
        const ExitStatus status = runSettings(args, o, e, systemSettingsEnvironment(input));
        if (out)
            *out = o.str();
        if (err)
            *err = e.str();
        return status;
    }

    // Declaration order matters: configHome_ is built from dir_ and scopedHome_ from configHome_,
    // and members initialize in this order, so the config home is in place before any test body
    // runs.
    QTemporaryDir dir_;
    QString configHome_ = dir_.filePath(QStringLiteral("config"));
    ScopedConfigHome scopedHome_{configHome_};
};

// A small store in the INI form the window reads, with the space in a key name written as %20.
// Failing commands must leave exactly these bytes.
const QByteArray OldStore = "[setting102]\nunique%20key=old key\nlength=16\nmojisetmax=1\n";

// A window copied under another executable name keeps a store of its own;
// --app reaches it, and leaves the usual window's alone.
TEST_F(SettingsOnDisk, AppChoosesTheStoreOfAnotherExecutableName)
{
    putStore(OldStore);
    // Another executable name maps to a store file of that name in the same folder, and the import
    // is expected to create it.
    const QString other = folder() + QStringLiteral("/Tovrik2.conf");
    const std::u16string key =
        u"[HKEY_CURRENT_USER\\Software\\Ostrel Applications\\Tovrik2\\setting102]\n";
    // The registry key names Tovrik2 to match --app. A dword is hexadecimal, so 00000014 is stored
    // as length=20.
    const std::string reg = file(
        "tovrik2.reg", utf16File(u"Windows Registry Editor Version 5.00\n\n" + key +
                                 u"\"unique key\"=\"second key\"\n\"length\"=dword:00000014\n"));
    std::string out;
    ASSERT_EQ(run({"import", reg, "--app", "Tovrik2"}, &out), ExitStatus::Ok) << out;
    // The usual store keeps its bytes: --app switched the target rather than adding a second one.
    EXPECT_EQ(bytesOf(storeFile()), OldStore);
    EXPECT_TRUE(bytesOf(other).contains("length=20\n")) << bytesOf(other).toStdString();

    ASSERT_EQ(run({"path", "--app", "Tovrik2"}, &out), ExitStatus::Ok);
    EXPECT_NE(out.find(other.toStdString()), std::string::npos) << out;
    ASSERT_EQ(run({"show", "--reveal-key", "--app", "Tovrik2"}, &out), ExitStatus::Ok);
    EXPECT_NE(out.find("second key"), std::string::npos) << out;
    ASSERT_EQ(run({"show", "--reveal-key"}, &out), ExitStatus::Ok);
    EXPECT_NE(out.find("old key"), std::string::npos) << out;

    std::string err;
    // Names that could reach outside the folder, through a separator or a parent step, are usage
    // errors, and the message names the option.
    for (const char* bad : {"../tovrik", "a/b", ".."}) {
        EXPECT_EQ(run({"show", "--app", bad}, &out, &err), ExitStatus::Usage) << bad;
        EXPECT_NE(err.find("--app"), std::string::npos) << err;
    }
}

// Each damaged .reg file must fail with one error line that names the file and the place. It must
// print nothing and leave both the store's bytes and the folder's listing as they were.
TEST_F(SettingsOnDisk, DamagedFilesLeaveTheStoreAsItWasByteForByte)
{
    putStore(OldStore);
    const QStringList entries = folderEntries();
    const std::string unicode = fixtureBytes("windows-unicode.reg");
    const std::string ansi = fixtureBytes("windows-ansi.reg");
    const std::u16string header = u"Windows Registry Editor Version 5.00\n\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* where; // after the file name
    };
    // The cut cases truncate the real fixtures. cut-in-a-string ends the UTF-16 file just before
    // the two-byte form of C:, leaving a quoted value unclosed. cut-in-a-character ends the ANSI
    // file right after the first \x95 byte. The dword pattern puts a zero byte after each letter,
    // so dword: takes 12 bytes; adding 6 more keeps three digits, and the 19th byte is half of the
    // fourth character. odd-byte-count drops the final byte.
    const Case cases[] = {
        {"no-header.reg", utf16File(SettingsKey + u"\"length\"=dword:00000010\n"), ":1: "},
        {"cut-in-a-string.reg", unicode.substr(0, unicode.find(std::string("C\0:\0", 4))), ":9: "},
        {"cut-in-a-character.reg", ansi.substr(0, ansi.find('\x95') + 1), ":9: "},
        {"bad-dword.reg", utf16File(header + SettingsKey + u"\"length\"=dword:0000001g\n"), ":4: "},
        {"no-settings-key.reg",
         utf16File(header + u"[HKEY_CURRENT_USER\\Software\\Ostrel Applications\\Tovrik]\n"
                            u"\"length\"=dword:00000010\n"),
         ": no key"},
        {"odd-byte-count.reg", unicode.substr(0, unicode.size() - 1), ":31: "},
        // "length"=dword:000 and half of the next character.
        {"cut-in-a-dword.reg",
         unicode.substr(0, unicode.find(std::string("d\0w\0o\0r\0d\0:\0", 12)) + 19), ":11: "},
        {"cut-after-a-digit.reg",
         unicode.substr(0, unicode.find(std::string("d\0w\0o\0r\0d\0:\0", 12)) + 18), ":11: "},
        {"binary-junk.reg", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), ":1: "},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(run({"import", file(c.name, c.bytes)}, &out, &err), ExitStatus::Failure)
            << c.name;
        // The place is given as the file name followed by a line number, or by ": no key" for a
        // file without the settings key.
        EXPECT_NE(err.find(std::string(c.name) + c.where), std::string::npos) << err;
        // Exactly one newline, so the whole error is one line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(out, "");
        EXPECT_EQ(bytesOf(storeFile()), OldStore) << c.name;
        EXPECT_EQ(folderEntries(), entries) << c.name; // no backup, no lock left
    }
}

// A successful import copies the store it replaces to a .bak beside it that only the user can read
// or write. It names that copy on standard output and removes its lock afterwards.
TEST_F(SettingsOnDisk, ImportKeepsTheEarlierStoreBesideIt)
{
    putStore(OldStore);
    std::string out, err;
    ASSERT_EQ(run({"import", TOVRIK_TEST_FIXTURES "/windows-ansi.reg"}, &out, &err), ExitStatus::Ok)
        << err;
    // The StoreFileName prefix with .*.bak matches only this store's backups, not other files in
    // the folder.
    QStringList backups = QDir(folder()).entryList({StoreFileName + QStringLiteral(".*.bak")});
    ASSERT_EQ(backups.size(), 1) << folderEntries().join(u' ').toStdString();
    const QString backup = folder() + u'/' + backups[0];
    EXPECT_EQ(bytesOf(backup), OldStore);
    // Masking with 0x0FFF drops Qt's owner bits and keeps the user, group and other bits, of which
    // only user read and write may be set.
    EXPECT_EQ(QFile::permissions(backup) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
    EXPECT_NE(out.find(backup.toStdString()), std::string::npos) << out;
    EXPECT_FALSE(QFile::exists(storeFile() + QStringLiteral(".window-lock")));

    const UserSettingsStore store = windowStore();
    // The ANSI fixture's text arrives in the store as Unicode, with its backslashes and quotes
    // intact.
    EXPECT_EQ(store.readText(u"unique key"), u"表\\ソ \"能\" C:\\鍵");
    EXPECT_EQ(store.readInt(u"length"), 16);

    // A second import in the same second gets a backup of its own.
    ASSERT_EQ(run({"import", TOVRIK_TEST_FIXTURES "/windows-unicode.reg"}), ExitStatus::Ok);
    // The second import backs up the store the first one wrote, which differs from the first
    // backup. That makes a second file, even within one clock second.
    EXPECT_EQ(QDir(folder()).entryList({StoreFileName + QStringLiteral(".*.bak")}).size(), 2);
}

// The system's session, with another program's save just before the lock
// is taken: between the command's first read and its write.
class SavedBeforeTheLock : public ForwardingSession {
public:
    SavedBeforeTheLock(std::unique_ptr<StoreSession> session, std::function<void()> save)
        : ForwardingSession(std::move(session)), save_(std::move(save))
    {
    }
    // Runs the save first and only then takes the lock. The write therefore lands after the
    // command's first read but before anything it does under the lock.
    Result<void> lockForWriting() override
    {
        save_();
        return ForwardingSession::lockForWriting();
    }

private:
    std::function<void()> save_;
};

// An import reads the store once more under the lock: a key that another
// program saved after the command began is neither undone nor left out of
// the backup.
TEST_F(SettingsOnDisk, ASaveBeforeTheLockIsKeptAndBackedUp)
{
    putStore(OldStore);
    const QByteArray saved = "[setting102]\nunique%20key=newer key\nlength=16\nmojisetmax=1\n";
    const std::string reg =
        file("length.reg", utf16File(u"Windows Registry Editor Version 5.00\n\n" + SettingsKey +
                                     u"\"length\"=dword:00000014\n"));
    NoInput input;
    SettingsEnvironment env = systemSettingsEnvironment(input);
    // The system opener is captured by value before env.openSession is overwritten. Capturing env
    // instead would make the lambda call itself. Each session therefore still comes from the real
    // opener, with the planted save running as it locks.
    env.openSession = [this, open = env.openSession, saved](const QString& app) {
        return std::make_unique<SavedBeforeTheLock>(open(app), [this, saved] { putStore(saved); });
    };
    std::ostringstream out, err;
    ASSERT_EQ(runSettings({"import", reg}, out, err, env), ExitStatus::Ok) << err.str();

    const UserSettingsStore store = windowStore();
    // The key from the other save survives, and the import's length (dword 14, so 20) is applied
    // on top of it.
    EXPECT_EQ(store.readText(u"unique key"), u"newer key");
    EXPECT_EQ(store.readInt(u"length"), 20);
    const QStringList backups =
        QDir(folder()).entryList({StoreFileName + QStringLiteral(".*.bak")});
    ASSERT_EQ(backups.size(), 1) << folderEntries().join(u' ').toStdString();
    // The backup holds the bytes saved just before the lock, not OldStore, because it was taken
    // from the reread made under the lock.
    EXPECT_EQ(bytesOf(folder() + u'/' + backups[0]), saved);
}

TEST_F(SettingsOnDisk, OnlyTheLastFiveBackupsAreKept)
{
    putStore(OldStore);
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Six earlier backups, the oldest first; "-2" is the second of its second.
    const QStringList earlier = {
        StoreFileName + QStringLiteral(".2020-01-01-120000.bak"),
        StoreFileName + QStringLiteral(".2020-01-01-120000-2.bak"),
        StoreFileName + QStringLiteral(".2020-01-01-120000-10.bak"),
        StoreFileName + QStringLiteral(".2021-06-30-235959.bak"),
        StoreFileName + QStringLiteral(".2022-02-03-040506.bak"),
        StoreFileName + QStringLiteral(".2023-02-03-040506.bak"),
    };
    // Their content does not matter; only their names and the order they imply are checked.
    for (const QString& name : earlier)
        put(name, "old");
    // Named like a backup but not one to remove: a link (to a file of the
    // user's elsewhere), and names that backups never have.
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere"));
    // Creates the link's target so the link is not dangling and its survival can be checked
    // afterwards.
    QFile(elsewhere).open(QIODevice::WriteOnly);
    // A link named exactly like a backup: pruning must leave both the link and the file it points
    // to.
    ASSERT_TRUE(QFile::link(elsewhere, folder() + u'/' + StoreFileName +
                                           QStringLiteral(".2019-01-01-000000.bak")));
    // kept[0] matches the .*.bak filter but lacks the time part of a backup name. The other two
    // fail the filter or the store-name prefix.
    const QStringList kept = {StoreFileName + QStringLiteral(".2019-01-01.bak"),
                              StoreFileName + QStringLiteral(".2019-01-01-000000.bak.mine"),
                              QStringLiteral("other.conf.2019-01-01-000000.bak")};
    for (const QString& name : kept)
        put(name, "mine");
    // Nor is a file of another user's (only root can make one here).
    const bool foreign = ::geteuid() == 0;
    if (foreign) {
        const QByteArray path = QFile::encodeName(folder() + u'/' + earlier[1]);
        // Giving earlier[1] to another uid makes it a file pruning must not remove, so as root it
        // is expected to survive.
        ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
    }

    std::string out, err;
    ASSERT_EQ(run({"import", TOVRIK_TEST_FIXTURES "/windows-ansi.reg"}, &out, &err), ExitStatus::Ok)
        << err;
    EXPECT_NE(out.find("the last 5 such copies are kept"), std::string::npos) << out;
    // Files only, without links, so the planted link is not counted. kept[0] matches the filter
    // and is taken out by hand.
    QStringList left = QDir(folder()).entryList({StoreFileName + QStringLiteral(".*.bak")},
                                                QDir::Files | QDir::System | QDir::NoSymLinks);
    left.removeAll(kept[0]);
    // With the new backup there are seven, and five are kept, so earlier[0] and earlier[1] go.
    // earlier[2]'s -10 counts as newer than -2, although it sorts before it as text, so the suffix
    // is ordered as a number. As root earlier[1] stays, leaving six.
    ASSERT_EQ(left.size(), foreign ? 6 : 5) << left.join(u' ').toStdString();
    // The new one, and the four newest of before.
    EXPECT_FALSE(left.contains(earlier[0]));
    EXPECT_EQ(left.contains(earlier[1]), foreign);
    for (const QString& name : earlier.mid(2))
        EXPECT_TRUE(left.contains(name)) << name.toStdString();
    EXPECT_TRUE(
        QFileInfo(folder() + u'/' + StoreFileName + QStringLiteral(".2019-01-01-000000.bak"))
            .isSymLink());
    EXPECT_TRUE(QFile::exists(elsewhere));
    for (const QString& name : kept)
        EXPECT_EQ(bytesOf(folder() + u'/' + name), "mine") << name.toStdString();
}

TEST_F(SettingsOnDisk, ImportsThatChangeNothingMakeNoBackup)
{
    putStore(OldStore);
    // Each of the five imports reads the same file, so only the first one changes the store's
    // values.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(run({"import", TOVRIK_TEST_FIXTURES "/windows-ansi.reg"}), ExitStatus::Ok);
    // The store before the first import, and after it: the later imports
    // found the newest backup holding what the store held.
    QStringList backups = QDir(folder()).entryList({StoreFileName + QStringLiteral(".*.bak")});
    ASSERT_EQ(backups.size(), 2) << backups.join(u' ').toStdString();
    EXPECT_EQ(bytesOf(folder() + u'/' + backups.front()), OldStore);
    EXPECT_EQ(bytesOf(folder() + u'/' + backups.back()), bytesOf(storeFile()));
}

TEST_F(SettingsOnDisk, TheLastBackupOfAnotherOwnerKeyIsNeverRemoved)
{
    putStore(OldStore);
    // Eight imports with a new key, each changing something else.
    for (int i = 0; i < 8; ++i) {
        // The file is rewritten under one name each time. seed1 changes with i, so every import
        // alters the store and makes a backup.
        const std::string path = file(
            "import.reg",
            utf16File(u"Windows Registry Editor Version 5.00\n\n"
                      u"[HKEY_CURRENT_USER\\Software\\Ostrel Applications\\tovrik\\setting102]\n"
                      u"\"unique key\"=\"new key\"\n\"seed1\"=\"seed " +
                      fromQ(QString::number(i)) + u"\"\n\n"));
        ASSERT_EQ(run({"import", path}), ExitStatus::Ok);
    }
    const QStringList backups = QDir(folder()).entryList({StoreFileName + QStringLiteral(".*.bak")},
                                                         QDir::Files, QDir::Name);
    // The five newest, and the only one that holds the earlier key.
    ASSERT_EQ(backups.size(), KeptBackups + 1) << backups.join(u' ').toStdString();
    // Names sort in the order the backups were made, so front is the earliest, taken before the
    // first import.
    EXPECT_EQ(bytesOf(folder() + u'/' + backups.front()), OldStore);
}

TEST_F(SettingsOnDisk, BackupsArePrunedInTheOrderTheyWereMadeWhateverTheClock)
{
    putStore(OldStore);
    const UserSettingsStore store = windowStore();
    // The clock goes back a day between two backups.
    QDateTime now = QDateTime::currentDateTime();
    // Each pass moves the time given to backupStore one day back, so later backups carry earlier
    // times.
    for (int i = 1; i <= 7; ++i, now = now.addDays(-1)) {
        // A different length on each pass makes every store differ from the previous backup, so
        // each call makes a new one.
        putStore("[setting102]\nunique%20key=k\nlength=" + QByteArray::number(i) + "\n");
        const Result<StoreBackup> backup = backupStore(store, now);
        ASSERT_TRUE(backup) << backup.error().message;
        ASSERT_TRUE(backup->made);
    }
    // Pruning is called directly here, not through a command.
    removeOldBackups(store);
    const QStringList left = QDir(folder()).entryList({StoreFileName + QStringLiteral(".*.bak")},
                                                      QDir::Files, QDir::Name);
    ASSERT_EQ(left.size(), KeptBackups);
    // Their names sort in the order made; the last made holds length 7.
    for (int i = 0; i < KeptBackups; ++i)
        EXPECT_TRUE(left[i].startsWith(StoreFileName + QStringLiteral(".00000%1-").arg(i + 3)))
            << left[i].toStdString();
    EXPECT_TRUE(bytesOf(folder() + u'/' + left.back()).contains("length=7"));
}

TEST_F(SettingsOnDisk, ExportReplacesALinkAndNeverWritesThroughIt)
{
    putStore(OldStore);
    const QString victim = dir_.filePath(QStringLiteral("victim"));
    // Each plant removes whatever is at the path, refills the victim with known bytes and links
    // the path to it. Every check can then see whether an export wrote through the link.
    const auto plant = [&](const QString& at) {
        QFile::remove(at);
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious\n");
        file.close();
        ASSERT_TRUE(QFile::link(victim, at));
    };
    const QString exported = dir_.filePath(QStringLiteral("tovrik.reg"));

    // The user's own link: the export takes its place.
    plant(exported);
    ASSERT_EQ(run({"export", exported.toStdString()}), ExitStatus::Ok);
    // The victim keeps its bytes because the export put a new file where the link was instead of
    // writing through it.
    EXPECT_EQ(bytesOf(victim), "precious\n");
    EXPECT_FALSE(QFileInfo(exported).isSymLink());
    EXPECT_TRUE(bytesOf(exported).startsWith("\xFF\xFE"));
    // User read and write only, as for backups.
    EXPECT_EQ(QFile::permissions(exported) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);

    // A link that someone else planted in a shared folder is refused.
    if (::geteuid() == 0) {
        plant(exported);
        const QByteArray link = QFile::encodeName(exported);
        ASSERT_EQ(::lchown(link.constData(), 65534, 65534), 0);
        std::string err;
        EXPECT_EQ(run({"export", exported.toStdString()}, nullptr, &err), ExitStatus::Failure);
        EXPECT_NE(err.find("link that another user made"), std::string::npos) << err;
        EXPECT_EQ(bytesOf(victim), "precious\n");
        EXPECT_TRUE(QFileInfo(exported).isSymLink());
    }

    // Neither a folder nor a FIFO is replaced; nothing is left beside them.
    const QString fifo = dir_.filePath(QStringLiteral("fifo.reg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // System is included so that the FIFO and any leftover special file appear in the listing.
    const QStringList before =
        QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    // A FIFO, a folder and a path under a missing folder each must fail with a one-line error.
    for (const QString& target :
         {fifo, dir_.path(), dir_.filePath(QStringLiteral("no/such.reg"))}) {
        std::string err;
        EXPECT_EQ(run({"export", target.toStdString()}, nullptr, &err), ExitStatus::Failure)
            << target.toStdString();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // An unchanged listing shows that a failed export leaves no temporary file in dir_.
    EXPECT_EQ(QDir(dir_.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
              before);
    // The FIFO is still there and is still not a regular file.
    EXPECT_TRUE(QFileInfo(fifo).isFile() == false && QFileInfo(fifo).exists());
}

// Texts starting with @ are ones QSettings reads back as typed values, such as @Variant(...),
// @ByteArray(...) and @Invalid(). Stored as plain text, they must survive an export followed by an
// import into an empty store.
TEST_F(SettingsOnDisk, TextsThatQSettingsGivesAMeaningRoundTrip)
{
    {
        UserSettingsStore store = windowStore();
        StoredSettings model;
        loadSettings(store, model, SeedEntropy{});
        model.ownerName = u"@Invalid()";
        model.ownerKey = u"@@鍵\\\"";
        model.seedText = u"@ByteArray(x)";
        model.numericSeedText = u"";
        model.sets.setNames[0] = u"@Variant(y)";
        ASSERT_TRUE(saveSettings(store, model));
    }
    const std::vector<NamedValue> before = storedValues(windowStore());
    const std::string exported = dir_.filePath(QStringLiteral("out.reg")).toStdString();
    ASSERT_EQ(run({"export", exported}), ExitStatus::Ok);
    // With the store removed, the import writes where nothing is, so there is no earlier store to
    // back up.
    ASSERT_TRUE(QFile::remove(storeFile()));
    ASSERT_EQ(run({"import", exported}), ExitStatus::Ok);
    EXPECT_EQ(storedValues(windowStore()), before);
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.bak")}).size(), 0); // nothing to keep
}

TEST_F(SettingsOnDisk, ARunningWindowsLockRefusesTheImport)
{
    putStore(OldStore);
    // Holds the lock file a running window would hold; tryLock(0) keeps the test from ever
    // waiting.
    QLockFile window(storeFile() + QStringLiteral(".window-lock"));
    ASSERT_TRUE(window.tryLock(0));
    std::string err;
    EXPECT_EQ(run({"import", TOVRIK_TEST_FIXTURES "/windows-unicode.reg"}, nullptr, &err),
              ExitStatus::Failure);
    EXPECT_NE(err.find("window is running"), std::string::npos) << err;
    EXPECT_EQ(bytesOf(storeFile()), OldStore);
    // The refusal comes before any backup is made.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.bak")}).size(), 0);
    // Reading goes on.
    EXPECT_EQ(run({"show"}), ExitStatus::Ok);
}

TEST_F(SettingsOnDisk, AStoreThatIsNotOursIsNeitherReadNorWritten)
{
    // A store file linked into a folder that others can write, and a FIFO
    // in place of the store: each command stops with one line naming the
    // path, and nothing is made beside the store.
    const QString shared = dir_.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    // Other users may write to this folder, which is the case the commands must not read or write
    // through.
    ASSERT_TRUE(QFile::setPermissions(shared, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                                  QFile::WriteOther | QFile::ReadOther |
                                                  QFile::ExeOther));
    const QString planted = shared + QStringLiteral("/tovrik.conf");
    // Clears both paths, then makes either a FIFO in place of the store or a link from the store
    // to the planted file. The folder is recreated because an earlier round may have removed it.
    const auto hostile = [&](bool fifo) {
        QFile::remove(storeFile());
        QFile::remove(planted);
        ASSERT_TRUE(QDir().mkpath(folder()));
        if (fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(storeFile()).constData(), 0600), 0);
        } else {
            QFile file(planted);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(OldStore);
            file.close();
            ASSERT_TRUE(QFile::link(planted, storeFile()));
        }
    };
    const std::string exported = dir_.filePath(QStringLiteral("out.reg")).toStdString();
    // Reading and writing commands alike must stop.
    const std::vector<std::string> commands[] = {
        {"path"},
        {"show"},
        {"set-owner-key"},
        {"import", TOVRIK_TEST_FIXTURES "/windows-ansi.reg"},
        {"export", exported}};
    for (const bool fifo : {false, true}) {
        hostile(fifo);
        const QStringList entries = folderEntries();
        for (const std::vector<std::string>& args : commands) {
            std::string out, err;
            EXPECT_EQ(run(args, &out, &err), ExitStatus::Failure) << args[0] << ' ' << fifo;
            // For a link the error names the shared folder it leads into; for a FIFO it names the
            // store path itself.
            EXPECT_NE(err.find(fifo ? storeFile().toStdString() : shared.toStdString()),
                      std::string::npos)
                << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_EQ(out, "");
            EXPECT_EQ(folderEntries(), entries) << args[0];
            // The shared folder still holds only the planted file, with nothing written beside it.
            EXPECT_EQ(QDir(shared).entryList(QDir::Files | QDir::Hidden | QDir::System),
                      fifo ? QStringList() : QStringList{QStringLiteral("tovrik.conf")});
            EXPECT_FALSE(QFile::exists(QString::fromStdString(exported)));
        }
        if (!fifo) {
            // The planted file behind the link keeps its bytes through all five commands.
            EXPECT_EQ(bytesOf(planted), OldStore);
        }
    }
}

// Once the new file is renamed over the store, a folder that cannot be synced
// leaves the store changed: that is said, and the backup, the earlier key's
// only copy, stays.
TEST_F(SettingsOnDisk, AFolderSyncThatFailsAfterTheRenameIsToldAndKeepsTheBackup)
{
    const std::string reg =
        file("new.reg", utf16File(u"Windows Registry Editor Version 5.00\n\n" + SettingsKey +
                                  u"\"unique key\"=\"new key\"\n"));
    // Two commands that rewrite the store, each checked on its own.
    const std::vector<std::string> commands[] = {{"import", reg}, {"set-owner-key", "--clear"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        // Each command starts from a fresh folder holding only OldStore, so the backup count below
        // belongs to that command alone.
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        putStore(OldStore);
        std::string err;
        {
            const FailingFolderSync failing;
            EXPECT_EQ(run(command, nullptr, &err), ExitStatus::Failure);
            // failed() reports how many folder syncs were made to fail, so more than zero shows
            // the command reached one.
            EXPECT_GT(failing.failed(), 0);
        }
        // The error must say the settings were written but not synced, and must not call the store
        // unchanged, because the rename already happened.
        EXPECT_NE(err.find("were written to"), std::string::npos) << err;
        EXPECT_NE(err.find("could not be synced"), std::string::npos) << err;
        EXPECT_EQ(err.find("unchanged"), std::string::npos) << err;
        EXPECT_FALSE(bytesOf(storeFile()).contains("old key"));
        const QStringList backups = QDir(folder()).entryList({QStringLiteral("*.bak")});
        ASSERT_EQ(backups.size(), 1);
        EXPECT_EQ(bytesOf(folder() + u'/' + backups.front()), OldStore);
        // The error names the backup, the one place the old key is still kept.
        EXPECT_NE(err.find(backups.front().toStdString()), std::string::npos) << err;
    }
}

// An export over the store would leave a registry export where the window
// reads an INI file: every name of the store is refused.
TEST_F(SettingsOnDisk, ExportRefusesTheStoreItselfByAnyNameAndTakesTheLock)
{
    putStore(OldStore);
    const QString link = dir_.filePath(QStringLiteral("store-link"));
    ASSERT_TRUE(QFile::link(storeFile(), link));
    // Four spellings of one file: its plain path, with /./, through the parent and back, and a
    // link to it.
    const QString names[] = {storeFile(), folder() + QStringLiteral("/./") + StoreFileName,
                             folder() + QStringLiteral("/../") + QFileInfo(folder()).fileName() +
                                 u'/' + StoreFileName,
                             link};
    const QStringList entries = folderEntries();
    for (const QString& name : names) {
        std::string out, err;
        EXPECT_EQ(run({"export", name.toStdString()}, &out, &err), ExitStatus::Failure)
            << name.toStdString();
        EXPECT_NE(err.find("the settings store itself"), std::string::npos) << err;
        EXPECT_EQ(bytesOf(storeFile()), OldStore);
        EXPECT_EQ(folderEntries(), entries);
        // The link was neither followed for writing nor replaced.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }

    // The export also takes the window lock, so a running window refuses it.
    QLockFile window(storeFile() + QStringLiteral(".window-lock"));
    ASSERT_TRUE(window.tryLock(0));
    const QString exported = dir_.filePath(QStringLiteral("out.reg"));
    std::string err;
    EXPECT_EQ(run({"export", exported.toStdString()}, nullptr, &err), ExitStatus::Failure);
    EXPECT_NE(err.find("window is running"), std::string::npos) << err;
    EXPECT_FALSE(QFile::exists(exported));
    // After unlocking, the same export succeeds, which shows the lock alone caused the refusal.
    window.unlock();
    EXPECT_EQ(run({"export", exported.toStdString()}), ExitStatus::Ok);
}

// Keys A to H, then changes that keep H: the last backup of every earlier
// key stays, duplicates of one key go as before; backups lists them without
// a key, and restore puts one back as import would.
TEST_F(SettingsOnDisk, EveryEarlierKeyKeepsItsLastBackupAndOneCanBeRestored)
{
    // The store starts with key secret-0.
    putStore("[setting102]\nunique%20key=secret-0\n");
    const auto importKey = [&](const std::u16string& key, int seed) {
        const std::string path =
            file("import.reg", utf16File(u"Windows Registry Editor Version 5.00\n\n" + SettingsKey +
                                         u"\"unique key\"=\"" + key + u"\"\n\"seed1\"=\"seed " +
                                         fromQ(QString::number(seed)) + u"\"\n\n"));
        ASSERT_EQ(run({"import", path}), ExitStatus::Ok);
    };
    // Importing A to H changes the key each time, so each import backs up the previous store, from
    // secret-0 to secret-G.
    for (char16_t key = u'A'; key <= u'H'; ++key)
        importKey(u"secret-" + std::u16string(1, key), 0);
    // Seven more imports with key H and seeds 1 to 7 back up H with seeds 0 to 6, and pruning
    // keeps five of those.
    for (int seed = 1; seed <= 7; ++seed)
        importKey(u"secret-H", seed);

    const auto backups = [&] {
        return QDir(folder()).entryList({StoreFileName + QStringLiteral(".*.bak")}, QDir::Files,
                                        QDir::Name);
    };
    QStringList keys;
    for (const QString& backup : backups()) {
        const QByteArray bytes = bytesOf(folder() + u'/' + backup);
        const qsizetype at = bytes.indexOf("secret-");
        // Takes the eight characters starting at secret-, such as secret-C, out of each backup.
        keys.push_back(QString::fromLatin1(bytes.mid(at, 8)));
    }
    // The five newest hold H; before them, the last of 0 and of A to G.
    EXPECT_EQ(keys.join(u' '), QStringLiteral("secret-0 secret-A secret-B secret-C secret-D "
                                              "secret-E secret-F secret-G secret-H secret-H "
                                              "secret-H secret-H secret-H"));

    // A hand-damaged backup, numbered as the newest.
    const QString damaged = StoreFileName + QStringLiteral(".000099-2026-01-02-030405.bak");
    {
        QFile out(folder() + u'/' + damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The third line has no equals sign, which makes this backup unreadable. Its counter
        // 000099 sorts after all thirteen real backups.
        out.write("[setting102]\nunique%20key=secret-Z\noops a line without equals\n");
    }
    std::string out, err;
    ASSERT_EQ(run({"backups"}, &out, &err), ExitStatus::Ok) << err;
    // The listing never shows key text.
    EXPECT_EQ(out.find("secret"), std::string::npos) << out;
    // One more line than the fourteen backups: thirteen real ones and the damaged one.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1 + 14) << out;
    const auto lineOf = [&](const QString& name) {
        const std::size_t at = out.find(name.toStdString());
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    const QStringList listed = backups();
    // listed[0] is the secret-0 backup, a key other than the store's H. listed[12] is the newest
    // real backup, holding H, and listed[13] is the damaged one.
    EXPECT_NE(lineOf(listed.front()).find("another owner key"), std::string::npos) << out;
    EXPECT_NE(lineOf(listed[12]).find("the current owner key"), std::string::npos) << out;
    EXPECT_NE(lineOf(damaged).find("2026-01-02 03:04:05  cannot be read (line 3: "),
              std::string::npos)
        << out;

    // The damaged one is refused with its line; the store stays as it is.
    const QByteArray before = bytesOf(storeFile());
    EXPECT_EQ(run({"restore", damaged.toStdString()}, &out, &err), ExitStatus::Failure);
    // The error places the fault at the damaged third line, and neither the store nor the number
    // of backups changes.
    EXPECT_NE(err.find(damaged.toStdString() + ":3: "), std::string::npos) << err;
    EXPECT_EQ(bytesOf(storeFile()), before);
    EXPECT_EQ(backups().size(), listed.size());

    // Key C comes back, the rest of the backup with it, after a backup.
    ASSERT_EQ(run({"restore", listed[3].toStdString()}, &out, &err), ExitStatus::Ok) << err;
    EXPECT_NE(out.find("The earlier settings are kept in"), std::string::npos) << out;
    const UserSettingsStore store = windowStore();
    EXPECT_EQ(store.readText(u"unique key"), u"secret-C");
    EXPECT_EQ(store.readText(u"seed1"), u"seed 0");
    // Restore first backs up the store it replaces, which holds H, as the newest backup.
    EXPECT_TRUE(bytesOf(folder() + u'/' + backups().back()).contains("secret-H"));
    ASSERT_EQ(run({"show", "--reveal-key"}, &out), ExitStatus::Ok);
    EXPECT_NE(out.find("secret-C"), std::string::npos) << out;

    // A running window refuses it, as it refuses import.
    QLockFile window(storeFile() + QStringLiteral(".window-lock"));
    ASSERT_TRUE(window.tryLock(0));
    // With the lock held, restoring listed[0] fails and the key stays secret-C.
    EXPECT_EQ(run({"restore", listed[0].toStdString()}, nullptr, &err), ExitStatus::Failure);
    EXPECT_NE(err.find("window is running"), std::string::npos) << err;
    EXPECT_EQ(windowStore().readText(u"unique key"), u"secret-C");
}

} // namespace
