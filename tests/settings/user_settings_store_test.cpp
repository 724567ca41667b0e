/*
 * Tests the file store that UserSettingsStore keeps on disk: saves write an INI file with one
 * [setting102] section, loads read it back, and anything damaged, foreign or open to other users
 * is refused and left exactly as it was. Each test runs in its own QTemporaryDir, with the
 * configuration home pointed into it, so windowStore() opens a store there and storeFile() names
 * where it lives. Tests follow one pattern: saveSettings through one store, then loadFromDisk
 * through a new one, comparing valuesOf both models. The Linux-only tests go on to file modes,
 * links, killed and obstructed saves, XDG folder rules, scratch-file cleanup and saves that change
 * nothing, using fork, chmod, symlinks and snapshots of the whole temporary folder.
 */
#include "settings/user_settings_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "charsets/char_list.h"
#include "settings/load_save.h"
#include "settings/memory_settings_store.h"
#include "tests/support/config_home.h"
#include "tests/support/reg_fixtures.h"
#include "tests/support/window_store.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Every field that the store keeps, set to unremarkable values.
StoredSettings plainModel()
{
    // The set fields agree with each other: setCount 2 matches the two lists and two names, and
    // currentSet 0 selects "abc", which is also currentList, so loading and saving have nothing to
    // correct.
    StoredSettings model;
    model.ownerName = u"山田";
    model.ownerKey = u"key";
    model.currentList = u"abc";
    model.length = 12;
    model.stringSeedMode = false;
    model.seedText = u"TANE";
    model.numericSeedText = u"1-2-3-4-5-6-7";
    model.complexity = 1;
    model.sets.setCount = 2;
    model.sets.currentSet = 0;
    model.sets.setLists = {u"abc", u"xyz"};
    model.sets.setNames = {u"default", u"web"};
    model.spreadLevel = 3;
    return model;
}

StoredSettings loadFromDisk()
{
    // A new store on each call, so the model comes from what is on disk and not from anything a
    // store that saved earlier still holds.
    const UserSettingsStore store = windowStore();
    StoredSettings model;
    loadSettings(store, model, SeedEntropy{});
    return model;
}

// Each test gets a configuration folder of its own, which does not exist
// until something creates it.
class UserSettingsStoreTest : public ::testing::Test {
protected:
    // Every path below starts from dir_.path(); a failed temporary folder would point the test at
    // some other place.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString storeFolder() const { return storeFolderIn(configHome_); }
    QString storeFile() const { return storeFileIn(configHome_); }

    QByteArray fileBytes() const
    {
        QFile file(storeFile());
        // A missing or unreadable file reads as empty bytes, so checks of its content fail rather
        // than throw.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void putFile(const QByteArray& bytes) const
    {
        // The configuration folder does not exist until something makes it, so the folder is made
        // before the file; WriteOnly replaces any earlier content.
        ASSERT_TRUE(QDir().mkpath(storeFolder()));
        QFile file(storeFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The members are set up in the order they are declared: configHome_ needs dir_ to exist, and
    // scopedHome_ needs configHome_, so this order must be kept.
    QTemporaryDir dir_;
    QString configHome_ = dir_.path() + QStringLiteral("/config");
    // Points the configuration home at configHome_ for as long as the fixture lives;
    // store.location() equals storeFile() only because of it.
    ScopedConfigHome scopedHome_{configHome_};
};

TEST_F(UserSettingsStoreTest, IniFileHoldsTheSectionWithEveryValue)
{
    // The file does not exist yet, so this is a first save into an empty configuration home.
    UserSettingsStore store = windowStore();
    EXPECT_EQ(store.location(), storeFile());
    ASSERT_TRUE(saveSettings(store, plainModel()));

    // A new file lays its keys out by name, as QSettings did; integers
    // appear as bare numbers.
    EXPECT_EQ(QString::fromUtf8(fileBytes()).toStdString(), "[setting102]\n"
                                                            "MS01=abc\n"
                                                            "MS01_name=default\n"
                                                            "MS02=xyz\n"
                                                            "MS02_name=web\n"
                                                            "complex=1\n"
                                                            "length=12\n"
                                                            "mode=9265\n"
                                                            "moji%20list=abc\n"
                                                            "mojisetmax=2\n"
                                                            "mojisetsel=0\n"
                                                            "seed1=TANE\n"
                                                            "seed2=1-2-3-4-5-6-7\n"
                                                            "spread=3\n"
                                                            "unique%20key=key\n"
                                                            "user%20name=山田\n");
    // Reading back through a new store gives every value of plainModel, integers included.
    EXPECT_EQ(valuesOf(loadFromDisk()), valuesOf(plainModel()));
}

// Each text holds characters that INI files treat as comments, separators, quotes, escapes or type
// markers, plus leading and trailing spaces.
TEST_F(UserSettingsStoreTest, TextsThatIniTreatsSpeciallyComeBackUnchanged)
{
    // Units 1 to 0xFF: every one-byte character except NUL, run through normalizeCharList so the
    // list is in the form a load gives back.
    std::u16string everyByte;
    for (char16_t unit = 1; unit < 0x100; ++unit)
        everyByte.push_back(unit);
    StoredSettings model = plainModel();
    model.ownerKey = u" k;e=y,\"@\\ ";
    model.seedText = u"@Variant(x)\t";
    model.numericSeedText = u"";
    // Four sets need four lists and four names, and currentList must equal the list of currentSet
    // 2.
    model.sets.setCount = 4;
    model.sets.currentSet = 2;
    model.sets.setLists = {u"a", u" ,;", normalizeCharList(everyByte), u""};
    model.sets.setNames = {u"", u" （追加） ", u"a, b", u"#x"};
    model.currentList = model.sets.setLists[2];

    UserSettingsStore store = windowStore();
    ASSERT_TRUE(saveSettings(store, model));
    // Equality here shows that none of the odd texts was trimmed, unquoted or decoded on the way.
    EXPECT_EQ(valuesOf(loadFromDisk()), valuesOf(model));
}

TEST_F(UserSettingsStoreTest, DamagedStoresAreReadExactlyOrRefusedAndNeverSavedOver)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<std::u16string> ownerKey; // read exactly; nothing: refused
        QString says;                           // what a refusal names besides the file
    };
    // The length 23 is given so the 0 byte inside does not end the array: ten bytes before the
    // section header and thirteen of "[setting102]\n". The first two cases are read, the other
    // five refused.
    const Case cases[] = {
        {"a text that looks like a list", "[setting102]\nunique%20key=my, key\n", u"my, key", {}},
        {"a hand-edited file with comments and spaces",
         "; mine\n[setting102]\n unique key = \" spaced \" ; note\nlength=abc\n",
         u" spaced ",
         {}},
        {"a byte array", "[setting102]\nunique%20key=@ByteArray(abc)\nseed1=x\n", std::nullopt,
         QStringLiteral("its value 'unique key' is @ByteArray(...), not a text")},
        {"a variant", "[setting102]\nunique%20key=k\nMS03_name=@Variant(\\0\\0\\0\\x2)\n",
         std::nullopt, QStringLiteral("its value 'MS03_name' is @Variant(...), not a text")},
        {"a header left open", "[setting102\nunique%20key=k\n", std::nullopt,
         QStringLiteral("line 1: a section header without its closing ']'")},
        {"binary garbage", QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00\xff\xfe[setting102]\n", 23),
         std::nullopt, QStringLiteral("not UTF-8")},
        {"another program's file", "[General]\nunique%20key=k\n", std::nullopt,
         QStringLiteral("no [setting102] section")},
    };
    // putFile replaces the file for each case, so no case sees what an earlier one left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putFile(c.bytes);
        UserSettingsStore store = windowStore();
        StoredSettings model;
        loadSettings(store, model, SeedEntropy{});
        // The first case has no length and the second an unreadable "abc", so both load the
        // default 10.
        if (c.ownerKey) {
            EXPECT_EQ(store.access(), StoreAccess::Ours) << store.problem().toStdString();
            EXPECT_EQ(model.ownerKey, *c.ownerKey);
            // A number that does not read as one is its default, and the
            // next save writes that, as it always has.
            EXPECT_EQ(model.length, 10);
            // A readable store may be saved over; the save is then checked by reading it back.
            ASSERT_TRUE(saveSettings(store, model));
            EXPECT_EQ(valuesOf(loadFromDisk()), valuesOf(model));
            continue;
        }
        // A refusal starts with the fixed phrase and the file's path, then says what was wrong,
        // and the save is refused.
        EXPECT_EQ(store.access(), StoreAccess::Unreadable);
        EXPECT_TRUE(store.problem().startsWith(QStringLiteral("cannot read the settings store ") +
                                               storeFile()))
            << store.problem().toStdString();
        EXPECT_NE(store.problem().indexOf(c.says), -1) << store.problem().toStdString();
        EXPECT_FALSE(saveSettings(store, model));
        // Byte for byte the file is what the case wrote: a refused store is never saved over.
        EXPECT_EQ(fileBytes(), c.bytes);
    }
}

// After allowOverwrite, the save replaces only the section it could not read and keeps the rest of
// the file in front of it.
TEST_F(UserSettingsStoreTest, StartingAfreshReplacesOnlyWhatCouldNotBeRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray kept; // what stays of the file
    };
    // In the second case the comment and the [other] section parse, so they stay; in the first
    // nothing parses, so nothing is kept.
    const Case cases[] = {
        {"no store", "\xff\xfe junk\n", ""},
        {"a value that is no text", "; mine\n[other]\nx=1\n[setting102]\nunique%20key=@Invalid()\n",
         "; mine\n[other]\nx=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putFile(c.bytes);
        UserSettingsStore store = windowStore();
        ASSERT_EQ(store.access(), StoreAccess::Unreadable);
        store.allowOverwrite();
        ASSERT_TRUE(saveSettings(store, plainModel()));
        // The kept part comes first and the new section follows it directly.
        EXPECT_TRUE(fileBytes().startsWith(c.kept + "[setting102]\n")) << fileBytes().toStdString();
        EXPECT_EQ(valuesOf(loadFromDisk()), valuesOf(plainModel()));
    }
}

TEST_F(UserSettingsStoreTest, HalfSurrogatePairsAreKeptThroughASave)
{
    // UTF-8 cannot hold half a surrogate pair; an escape spells it, and the
    // save writes it so again.
    putFile("[setting102]\nunique%20key=k\\xd800\nlength=12\n");
    UserSettingsStore store = windowStore();
    StoredSettings model;
    loadSettings(store, model, SeedEntropy{});
    EXPECT_EQ(model.ownerKey, u"k\xD800");
    // A changed length makes the save rewrite the file; a save of unchanged values writes nothing,
    // as SaveOfWhatTheStoreHoldsWritesNothing checks, and would not test the escape.
    model.length = 20;
    ASSERT_TRUE(saveSettings(store, model));
    // The reload shows the save spelled the half pair with the escape again.
    EXPECT_EQ(loadFromDisk().ownerKey, u"k\xD800");
}

// A store that a released version wrote through QSettings, with the first
// and the last of the sixteen passwords it made (spread level 4).
struct ReleasedStore {
    // A path under the fixture folder that fixtureBytes reads; the other fields are what loading
    // and generating from it must give.
    const char* fixture;
    std::u16string ownerKey;
    std::int32_t setCount;
    std::u16string first;
    std::u16string last;
};

TEST_F(UserSettingsStoreTest, StoresOfReleasedVersionsLoadToTheirValuesAndPasswords)
{
    // Made by the released programs: the window's first start, an import
    // with tovrik-settings over a first start, and an import and
    // set-owner-key over a file that held a section of another program.
    const ReleasedStore stores[] = {
        {"ini/first.conf", u"", 1, u"rGhrZfcW(.", u"$9!EE7tD*+"},
        {"ini/numeric.conf", u"", 1, u"zxxxxxxxyx", u"yzyxzzzzyy"},
        {"ini/full.conf", u"@key, with; \"quotes\" \\ back", 10,
         u"*RhaVW(o'?G5foN(TkE/FRdnLk4JTigIh&20Cf@|cU-tKr31jwm/#h3-ppI,cp{L`P9Dvu2vHtPyK=^F`!`*w!l["
         u"H4^`;um+/hB",
         u":-%bi]@EGGbCc#Otr!tD]UOE|yk=V3T-IWlWKFF=LT$99xNPDEV'Hi_WLO$t5AQ:J#x.kYjc:*{^B{M.W3@SuW-"
         u"qTZo;b#LQJsC"},
    };
    // Each fixture is copied into the store file and must load as Ours.
    for (const ReleasedStore& released : stores) {
        SCOPED_TRACE(released.fixture);
        const std::string bytes = fixtureBytes(released.fixture);
        putFile(QByteArray::fromStdString(bytes));
        UserSettingsStore store = windowStore();
        ASSERT_EQ(store.access(), StoreAccess::Ours) << store.problem().toStdString();
        StoredSettings model;
        loadSettings(store, model, SeedEntropy{});
        EXPECT_EQ(model.ownerKey, released.ownerKey);
        EXPECT_EQ(model.sets.setCount, released.setCount);
        // The model's values drive generation, so matching the first and last passwords shows they
        // loaded exactly as the released program read them.
        const std::optional<Passwords> passwords = GeneratePasswords(generationRequestOf(model));
        ASSERT_TRUE(passwords);
        EXPECT_EQ(passwords->front(), released.first);
        EXPECT_EQ(passwords->back(), released.last);

        // The start-up save finds every value in place.
        ASSERT_TRUE(saveSettings(store, model));
        // Saving a released file unchanged leaves its bytes exactly as they were, layout included.
        EXPECT_EQ(fileBytes().toStdString(), bytes);

        // A changed value: QSettings, as the released versions read, sees
        // what this store sees, the other program's section included.
        model.seedText = u"@new, seed";
        ASSERT_TRUE(saveSettings(store, model));
        // QSettings reads the saved file here as an independent reader of the same file.
        const QSettings settings(storeFile(), QSettings::IniFormat);
        for (const NamedValue& value : valuesOf(model)) {
            const QVariant read = settings.value(QStringLiteral("setting102/") + toQ(value.name));
            // Texts must match exactly; integers are compared through toString().toInt(), as the
            // file holds bare numbers.
            if (const auto* text = std::get_if<std::u16string>(&value.value)) {
                EXPECT_EQ(fromQ(read.toString()), *text) << toUtf8(value.name);
            } else {
                EXPECT_EQ(read.toString().toInt(), std::get<std::int32_t>(value.value));
            }
        }
        // Only the full fixture has ten sets; its value outside setting102, read with no group,
        // must survive the save.
        if (released.setCount == 10) {
            EXPECT_EQ(settings.value(QStringLiteral("foreign")).toString(), QStringLiteral("kept"));
        }
    }
}

#ifdef Q_OS_LINUX

// Sets the process umask for one test and restores it however the test
// ends, so a failed assertion leaves no changed umask to later tests.
class UmaskGuard {
public:
    // umask returns the mask it replaces, which the destructor puts back.
    explicit UmaskGuard(mode_t mask) : old_(umask(mask)) {}
    ~UmaskGuard() { umask(old_); }
    // Copying is deleted so the old mask is restored once only.
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t old_;
};

TEST_F(UserSettingsStoreTest, ReadingCreatesNothingAndSavingIsOwnerOnly)
{
    // With 022, files would be made 0644 and folders 0755 by default, so the owner-only modes
    // below must be set by the store itself.
    const UmaskGuard mask(022);
    UserSettingsStore store = windowStore();
    StoredSettings model;
    loadSettings(store, model, SeedEntropy{});
    // Loading a store that does not exist must not make the configuration folder.
    EXPECT_FALSE(QFileInfo::exists(configHome_));

    ASSERT_TRUE(saveSettings(store, model));
    const auto mode = [](const QString& path) {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        // & 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(configHome_), 0700u);
    EXPECT_EQ(mode(storeFolder()), 0700u);
    EXPECT_EQ(mode(storeFile()), 0600u);

    // A file loosened since is tightened by the next save.
    ASSERT_EQ(::chmod(QFile::encodeName(storeFile()).constData(), 0644), 0);
    ASSERT_TRUE(saveSettings(store, model));
    EXPECT_EQ(mode(storeFile()), 0600u);
}

// The two ways a save is stopped: a folder it cannot write in, or a file size limit it cannot
// write past.
enum class Obstacle { ReadOnlyFolder, FileSizeLimit };

// Runs in a child process: puts an obstacle in the way of a save, checks
// that the save reports failure and leaves the old file alone, then removes
// the obstacle and checks that the same store saves again. Returns what went
// wrong, or nothing.
std::string saveAgainstObstacle(const QString& tempDir, const QString& folder, const QString& file,
                                Obstacle obstacle, bool handEdited)
{
    const QByteArray folderName = QFile::encodeName(folder);
    // A 0500 folder does not stop root, so that obstacle needs an ordinary user.
    if (obstacle == Obstacle::ReadOnlyFolder && geteuid() == 0) {
        // Permissions do not stop root: carry on as an ordinary user.
        const uid_t nobody = 65534;
        // tempDir goes to uid 65534 first so that user can still make the store there; groups and
        // gid are dropped before uid, as after setuid the process could no longer change them.
        if (::chown(QFile::encodeName(tempDir).constData(), nobody, nobody) != 0 ||
            setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            return "cannot drop root privileges";
    }

    // In the hand-edited case the store is opened before the file exists, and the save must still
    // cope with the file written behind its back.
    UserSettingsStore store = windowStore();
    StoredSettings before = plainModel();
    // The hand-edited file holds a comment, a foreign section and an unknown key, so the failed
    // save must leave more than the store's own values.
    if (handEdited) {
        if (!QDir().mkpath(folder))
            return "cannot make the folder";
        QFile edited(file);
        if (!edited.open(QIODevice::WriteOnly) ||
            edited.write("; edited by hand\n[other]\nx=1\n[setting102]\nfoo=bar\n") < 0)
            return "cannot write the hand-edited file";
    } else if (!saveSettings(store, before)) {
        return "the first save failed";
    }
    // The old bytes are read now so that any change made by the obstructed save shows.
    QFile oldFile(file);
    if (!oldFile.open(QIODevice::ReadOnly))
        return "cannot read the old file";
    const QByteArray oldBytes = oldFile.readAll();
    oldFile.close();

    // The current limit is kept so it can be put back after the obstacle.
    rlimit oldLimit{};
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    if (obstacle == Obstacle::ReadOnlyFolder) {
        // Owner read and search but no write: no file can be made or renamed in the folder.
        if (::chmod(folderName.constData(), 0500) != 0)
            return "cannot make the folder read-only";
    } else {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = oldLimit;
        small.rlim_cur = 512; // room for the lock file, not for the values
        setrlimit(RLIMIT_FSIZE, &small);
    }

    // Ten sets and a longer length make this save larger than the first one.
    StoredSettings after = plainModel();
    after.length = 50;
    after.sets.setCount = 10;
    after.sets.setLists.assign(10, normalizeCharList(DefaultCharList));
    after.sets.setNames.assign(10, u"a longer name");
    // A save that was stopped must report failure.
    if (saveSettings(store, after))
        return "the obstructed save passed for a success";
    // oldFile was closed above, so it is opened again to read what the folder now holds.
    if (!oldFile.open(QIODevice::ReadOnly) || oldFile.readAll() != oldBytes)
        return "the obstructed save changed the file";

    // With the obstacle gone, the same store object must save again: a failed save leaves it
    // usable.
    if (obstacle == Obstacle::ReadOnlyFolder)
        ::chmod(folderName.constData(), 0700);
    else
        setrlimit(RLIMIT_FSIZE, &oldLimit);
    if (!saveSettings(store, after))
        return "the save after the obstacle failed";
    // Length 50 exists only in after, so reading it proves the second save reached the file.
    if (loadFromDisk().length != 50)
        return "the save after the obstacle did not store the values";
    // An empty string is success; the caller prints whatever is returned.
    return {};
}

TEST_F(UserSettingsStoreTest, UnwritableStoreReportsFailureAndKeepsTheOldFile)
{
    // The threadsafe style runs the child by starting the test binary again instead of forking
    // this process, so the child starts fresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Obstacle obstacle : {Obstacle::ReadOnlyFolder, Obstacle::FileSizeLimit}) {
        for (const bool handEdited : {false, true}) {
            SCOPED_TRACE(std::string(obstacle == Obstacle::ReadOnlyFolder ? "read-only folder"
                                                                          : "file size limit") +
                         (handEdited ? ", hand-edited file" : ""));
            // Each child starts with no store folder, so no run sees files left by another.
            QDir(configHome_).removeRecursively();
            // The child prints its problem to stderr and exits 1 if there is one; expecting exit 0
            // and an empty stderr ("^$") shows any problem in the failure. _Exit ends the child
            // without running destructors or exit handlers.
            EXPECT_EXIT(
                {
                    const std::string problem = saveAgainstObstacle(
                        dir_.path(), storeFolder(), storeFile(), obstacle, handEdited);
                    std::fputs(problem.c_str(), stderr);
                    std::_Exit(problem.empty() ? 0 : 1);
                },
                ::testing::ExitedWithCode(0), "^$");
        }
    }
}

// A model whose every value shows which save it came from.
StoredSettings numberedModel(std::uint32_t n)
{
    // Every field comes from n, so a file can be traced back to one save. For n = 7: length 11,
    // numeric seed mode, complexity 1, ten sets named set7x0 to set7x9, spread 2.
    StoredSettings model;
    const std::string number = std::to_string(n);
    const std::u16string text(number.begin(), number.end());
    model.ownerName = u"owner" + text;
    model.ownerKey = u"key" + text;
    // n % 96 keeps the length between 4 and 99.
    model.length = 4 + static_cast<std::int32_t>(n % 96);
    model.stringSeedMode = n % 2 == 0;
    model.seedText = u"save " + text;
    model.numericSeedText = text + u"-1-2-3-4-5-6";
    model.complexity = static_cast<std::int32_t>(n % 2);
    model.sets.setCount = n % 2 == 0 ? 1 : 10;
    for (std::int32_t k = 0; k < model.sets.setCount; ++k) {
        // substr never goes past the end of text, so for one-digit numbers every list ends in that
        // digit.
        model.sets.setLists.push_back(u"abcdefghijklmnopqrstuvwxyz" + text.substr(0, k % 3 + 1));
        // u'0' + k is one digit, as k stays below 10.
        model.sets.setNames.push_back(u"set" + text + u"x" + std::u16string(1, u'0' + k));
    }
    // The last set is current and currentList is its list, as loading expects.
    model.sets.currentSet = model.sets.setCount - 1;
    model.currentList = model.sets.setLists.back();
    model.spreadLevel = static_cast<std::int32_t>(n % 5);
    return model;
}

// The file, read as plain text, holds every value of one complete save.
void expectOneCompleteSave(const QByteArray& bytes)
{
    // A file cut short would lose its header or its final newline.
    ASSERT_TRUE(bytes.startsWith("[setting102]\n")) << bytes.left(40).toStdString();
    ASSERT_TRUE(bytes.endsWith('\n'));
    std::map<std::string, std::string> values;
    // The header line is skipped; every other line must be name=value with a name at least one
    // character long.
    for (const QByteArray& line : bytes.split('\n').mid(1)) {
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf('=');
        ASSERT_GT(equals, 0) << line.toStdString();
        // Only "%20" is turned back into a space, as the numbered model's names need no other
        // escape.
        values[line.left(equals).replace("%20", " ").toStdString()] =
            line.mid(equals + 1).toStdString();
    }
    // The seed text "save N" gives back the n of the save that wrote the file.
    const std::string seed = values["seed1"];
    ASSERT_TRUE(seed.starts_with("save ")) << seed;
    // The expected values are what saving numberedModel(n) puts in a memory store, written out as
    // the file would hold them.
    MemorySettingsStore expected;
    ASSERT_TRUE(saveSettings(
        expected, numberedModel(static_cast<std::uint32_t>(std::stoul(seed.substr(5))))));
    for (const auto& [name, value] : expected.values()) {
        const std::string key(name.begin(), name.end());
        const std::string text =
            std::holds_alternative<std::int32_t>(value)
                ? std::to_string(std::get<std::int32_t>(value))
                : QString::fromStdU16String(std::get<std::u16string>(value)).toStdString();
        // operator[] gives an empty text for a missing name, so a value the file lacks fails here
        // too.
        EXPECT_EQ(values[key], text) << key;
    }
}

TEST_F(UserSettingsStoreTest, KilledDuringSavesLeavesACompleteFile)
{
    // A fixed seed makes every run repeat the same saves and waits.
    std::mt19937 random(11u);
    for (std::uint32_t round = 0; round < 60; ++round) {
        int channel[2];
        // The child writes one mark per save into this pipe, so the parent knows how many saves
        // finished.
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The forked child never returns to the test: it saves until it is killed.
        if (child == 0) {
            // Saves for ever, one mark per save, until it is killed.
            ::close(channel[0]);
            UserSettingsStore store = windowStore();
            // Each round starts at round * 100000, so a file left by one round cannot be taken for
            // another's.
            for (std::uint32_t n = round * 100000u;; ++n) {
                const char mark = saveSettings(store, numberedModel(n)) ? '+' : '!';
                // If the parent has closed its end, the child has nothing more to report and ends.
                if (::write(channel[1], &mark, 1) != 1)
                    std::_Exit(1);
            }
        }
        ::close(channel[1]);
        // One to three saves must finish before the kill.
        const int saves = std::uniform_int_distribution<int>(1, 3)(random);
        std::string marks;
        // Reading stops at the count or when the pipe closes, whichever comes first.
        for (char mark = 0;
             static_cast<int>(marks.size()) < saves && ::read(channel[0], &mark, 1) == 1;)
            marks += mark;
        // Spreads the kills over every stage of a save; nothing here depends
        // on where they land.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(channel[0]);
        // Every finished save must have reported success.
        ASSERT_EQ(marks, std::string(static_cast<std::size_t>(saves), '+')) << "round " << round;
        SCOPED_TRACE("round " + std::to_string(round));
        // The child may have begun more saves than it reported, so the file is checked for any one
        // complete save, found by its seed, rather than a particular one.
        expectOneCompleteSave(fileBytes());
    }

    // The next save clears away what the killed saves left behind.
    UserSettingsStore store = windowStore();
    // This save must remove the scratch and lock files that the killed saves left, hidden ones
    // included.
    ASSERT_TRUE(saveSettings(store, numberedModel(1)));
    EXPECT_EQ(QDir(storeFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{StoreFileName});
}

// ---- A store that is not the user's own ----

mode_t modeOf(const QString& path)
{
    struct stat info {};
    // lstat, so a link reports itself and S_ISLNK can see it.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gets a marker, so snapshots still tell it apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every file under a folder with its bytes, links as their targets.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    // Keys are full paths; links are not followed but kept as their target text, and anything
    // neither file nor link is "<other>". Comparing two snapshots shows any file made, removed,
    // changed or relinked under the folder.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files[info.filePath()] = info.isSymLink() ? ("-> " + info.symLinkTarget().toUtf8())
                                 : info.isFile()  ? readBytes(info.filePath())
                                                  : QByteArray("<other>");
    }
    return files;
}

// The uid the tests give things that must belong to another user; refusal messages name it.
constexpr uid_t Nobody = 65534;

TEST_F(UserSettingsStoreTest, HostileStoresAreRefusedAndNothingElseIsWritten)
{
    // Store content that must never be read as the user's own.
    const QByteArray planted = "[setting102]\nunique%20key=chosen by someone else\n";
    const QString outside = dir_.path() + QStringLiteral("/outside");
    // A file outside the store that a save through a link would overwrite.
    const QString victim = outside + QStringLiteral("/bashrc");
    // Makes the store file itself a link to target.
    const auto link = [&](const QString& target) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(storeFile()).constData()),
                  0);
    };
    const auto chownTo = [](const QString& path, uid_t uid) {
        // lchown changes the owner of a link itself, not of what it points to.
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, uid), 0);
    };
    // The store folder as a link to `outside`.
    const auto linkFolder = [&] {
        // Replaces the real store folder with a link to outside, which holds the planted store
        // file.
        QDir(storeFolder()).removeRecursively();
        writeBytes(outside + u'/' + StoreFileName, planted);
        ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(),
                            QFile::encodeName(storeFolder()).constData()),
                  0);
    };
    struct Case {
        const char* name;
        bool needsRoot; // to make something another user's
        std::function<void()> setUp;
        QString says; // besides the store file's path
    };
    // Cases that need root make something belong to uid 65534; the others use modes, links and
    // file types.
    const Case cases[] = {
        {"folder of another user", true, [&] { chownTo(storeFolder(), Nobody); },
         QStringLiteral("the folder ") + storeFolder() +
             QStringLiteral(" belongs to another user")},
        {"store file of another user", true, [&] { chownTo(storeFile(), Nobody); },
         QStringLiteral("it belongs to another user")},
        {"folder of another user that others can write", true,
         [&] {
             // Writable by all as well as foreign; the refusal must still give the owner as the
             // reason.
             chownTo(storeFolder(), Nobody);
             ::chmod(QFile::encodeName(storeFolder()).constData(), 0777);
         },
         QStringLiteral(" belongs to another user")},
        {"link made by another user", true,
         [&] {
             // The link is made by this user and then given to uid 65534.
             QFile::remove(storeFile());
             link(victim);
             chownTo(storeFile(), Nobody);
         },
         QStringLiteral("it is a link made by another user")},
        {"link into a folder that others can write", false,
         [&] {
             // outside is opened to all before the link is made, so anyone could replace what the
             // link leads to.
             QFile::remove(storeFile());
             ::chmod(QFile::encodeName(outside).constData(), 0777);
             link(victim);
         },
         QStringLiteral("the folder ") + outside + QStringLiteral(" can be written by others")},
        {"link to a file of another user", true,
         [&] {
             // The link itself is ours; only the file it leads to is foreign.
             QFile::remove(storeFile());
             chownTo(victim, Nobody);
             link(victim);
         },
         victim + QStringLiteral(" belongs to another user")},
        {"link to a link", false,
         [&] {
             QFile::remove(storeFile());
             // A relative link to bashrc, so the store's link leads to a second link.
             ASSERT_EQ(::symlink("bashrc", QFile::encodeName(outside + "/again").constData()), 0);
             link(outside + QStringLiteral("/again"));
         },
         outside + QStringLiteral("/again is a link too")},
        {"link to a name that is not valid in the locale's encoding", false,
         [&] {
             // The link's target ends in the byte 0xff, which the locale cannot decode.
             QFile::remove(storeFile());
             // Decoded and encoded again, the name would be another file's.
             ASSERT_EQ(::symlink((QFile::encodeName(outside) + "/\xff").constData(),
                                 QFile::encodeName(storeFile()).constData()),
                       0);
             // U+FFFD is what a decoder puts for a byte it cannot read, so this planted file is
             // where a decoded and encoded name would lead.
             writeBytes(outside + u'/' + QChar(0xFFFD), planted);
         },
         QStringLiteral("not valid in the locale's encoding")},
        {"FIFO", false,
         [&] {
             QFile::remove(storeFile());
             // A FIFO could block a reader that opened it as a file.
             ASSERT_EQ(::mkfifo(QFile::encodeName(storeFile()).constData(), 0600), 0);
         },
         QStringLiteral("it is not a regular file")},
        {"folder where the file should be", false,
         [&] {
             QFile::remove(storeFile());
             // mkpath makes a folder under the store file's own name.
             ASSERT_TRUE(QDir().mkpath(storeFile()));
         },
         QStringLiteral("it is not a regular file")},
        {"file where the folder should be", false,
         [&] {
             QDir(storeFolder()).removeRecursively();
             // A file takes the store folder's name, so the path under it cannot exist.
             writeBytes(storeFolder(), planted);
         },
         storeFolder() + QStringLiteral(" is not a folder")},
        {"folder link made by another user", true,
         [&] {
             // The folder link is ours after linkFolder; lchown gives it to uid 65534.
             linkFolder();
             chownTo(storeFolder(), Nobody);
         },
         QStringLiteral("the folder ") + storeFolder() +
             QStringLiteral(" is a link made by another user")},
        {"folder link to a folder that others can write", false,
         [&] {
             // The link is ours, but the folder it leads to can be written by anyone.
             linkFolder();
             ::chmod(QFile::encodeName(outside).constData(), 0777);
         },
         QStringLiteral("the folder ") + storeFolder() +
             QStringLiteral(" can be written by others")},
        // Nothing that others could have changed is used or mended: the
        // message says what to run.
        {"store folder of ours that others can write", false,
         [&] { ::chmod(QFile::encodeName(storeFolder()).constData(), 0777); },
         QStringLiteral("the folder ") + storeFolder() +
             QStringLiteral(" can be written by others (mode 0777), who could change the owner "
                            "key; run: chmod go-w '") +
             storeFolder() + u'\''},
        {"store file that others can write", false,
         [&] { ::chmod(QFile::encodeName(storeFile()).constData(), 0646); },
         QStringLiteral("it can be written by others (mode 0646)")},
        {"store file that its group can write", false,
         [&] { ::chmod(QFile::encodeName(storeFile()).constData(), 0660); },
         QStringLiteral("run: chmod go-w '") + storeFile() + u'\''},
        {"store file with a second name", false,
         [&] {
             // A second name outside the store folder means the same bytes can be reached from
             // elsewhere.
             ASSERT_EQ(::link(QFile::encodeName(storeFile()).constData(),
                              QFile::encodeName(outside + QStringLiteral("/copy")).constData()),
                       0);
         },
         QStringLiteral("it has 2 names (hard links)")},
        {"folder above that others can write", false,
         [&] { ::chmod(QFile::encodeName(configHome_).constData(), 0777); },
         QStringLiteral("the folder ") + configHome_ +
             QStringLiteral(" can be written by others (mode 0777)")},
        {"folder two above that its group can write", false,
         [&] { ::chmod(QFile::encodeName(dir_.path()).constData(), 0770); },
         QStringLiteral("the folder ") + dir_.path() +
             QStringLiteral(" can be written by others (mode 0770)")},
        {"folder above of another user", true, [&] { chownTo(configHome_, Nobody); },
         QStringLiteral("the folder ") + configHome_ +
             QStringLiteral(" belongs to another user (uid 65534), who could change the owner "
                            "key; as root, run: chown ")},
        {"folder link to a file", false,
         [&] {
             QDir(storeFolder()).removeRecursively();
             ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                                 QFile::encodeName(storeFolder()).constData()),
                       0);
         },
         storeFolder() + QStringLiteral(" links to something that is not a folder")},
    };
    // Cases that need root are reported and skipped, not failed, when the test runs as an ordinary
    // user.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) {
            std::printf("skipped without root: %s\n", c.name);
            continue;
        }
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0700);
        // Each case starts from the same tree: dir_.path() back to 0700 after the case that sets
        // 0770, a fresh store folder and outside, the planted store and the victim's own content.
        QDir(configHome_).removeRecursively();
        QDir(outside).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(storeFolder()));
        ASSERT_TRUE(QDir().mkpath(outside));
        ::chmod(QFile::encodeName(outside).constData(), 0700);
        writeBytes(storeFile(), planted);
        writeBytes(victim, "echo the user's own shell start-up\n");
        c.setUp();
        // Taken after setUp, so any difference afterwards was made by the store.
        const std::map<QString, QByteArray> before = snapshot(dir_.path());

        UserSettingsStore store = windowStore();
        // Refused, unlike Unreadable, is kept for stores that other users could have changed.
        EXPECT_EQ(store.access(), StoreAccess::Refused);
        // The store is named by its own path; what failed, by its own.
        const QString problem = store.problem();
        // The store is named by its path first; c.says then names what failed.
        EXPECT_TRUE(problem.startsWith(QStringLiteral("refusing to use the settings store ") +
                                       storeFile() + QStringLiteral(": ")))
            << problem.toStdString();
        EXPECT_NE(problem.indexOf(c.says), -1) << problem.toStdString();
        EXPECT_NE(problem.indexOf(store.location()), -1) << problem.toStdString();
        // location() names the store or folder at fault, which lies under the configuration home,
        // under outside, or is dir_.path() itself.
        EXPECT_TRUE(store.location().startsWith(configHome_) ||
                    store.location().startsWith(outside) || store.location() == dir_.path())
            << store.location().toStdString();
        StoredSettings model;
        loadSettings(store, model, SeedEntropy{});
        // The planted owner key must not reach the model.
        EXPECT_EQ(model.ownerKey, u""); // nothing of it is read
        // A name that a shell would run, so any save written through the link would be harmful to
        // the victim file.
        model.ownerName = u"x; touch /tmp/owned";
        EXPECT_FALSE(saveSettings(store, model));
        // The whole temporary tree is unchanged: nothing saved, made or removed.
        EXPECT_EQ(snapshot(dir_.path()), before);
    }
}

TEST_F(UserSettingsStoreTest, DeliberateLinksAreReadAndWrittenThrough)
{
    // As dotfile managers make them: the store file, or the whole store
    // folder, linked into a folder of the user's that others cannot write.
    const QString dotfiles = dir_.path() + QStringLiteral("/dotfiles");
    struct Case {
        const char* name;
        mode_t mode; // of the folder the link leads into
        QString link;
        QByteArray target;
    };
    // The file link's target is relative, resolved from the folder that holds the link; the folder
    // link's target is absolute.
    const Case cases[] = {
        {"store file linked", 0755, storeFile(),
         QFile::encodeName(QStringLiteral("../../dotfiles/") + StoreFileName)},
        {"store folder linked", 0700, storeFolder(), QFile::encodeName(dotfiles)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(configHome_).removeRecursively();
        QDir(dotfiles).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dotfiles));
        ASSERT_TRUE(QDir().mkpath(storeFolder()));
        // A link can only take the folder's name once the real folder is gone; mkpath above has
        // still made the folders above it.
        if (c.link == storeFolder()) {
            ASSERT_TRUE(QDir(storeFolder()).removeRecursively());
        }
        ::chmod(QFile::encodeName(dotfiles).constData(), c.mode);
        // This file sits in dotfiles and is reached only through the link.
        writeBytes(dotfiles + u'/' + StoreFileName, "[setting102]\nunique%20key=mine\n");
        ASSERT_EQ(::symlink(c.target.constData(), QFile::encodeName(c.link).constData()), 0);

        UserSettingsStore store = windowStore();
        ASSERT_EQ(store.access(), StoreAccess::Ours) << store.problem().toStdString();
        StoredSettings model;
        loadSettings(store, model, SeedEntropy{});
        EXPECT_EQ(model.ownerKey, u"mine");
        model.length = 33;
        ASSERT_TRUE(saveSettings(store, model));
        // The save wrote through the link instead of replacing it with a plain file.
        EXPECT_TRUE(S_ISLNK(modeOf(c.link)));
        EXPECT_EQ(loadFromDisk().length, 33);
        // A folder the store did not make keeps its mode.
        EXPECT_EQ(modeOf(dotfiles) & 07777, c.mode);
        // No scratch or lock file is left next to the real store file.
        EXPECT_EQ(QDir(dotfiles).entryList(QDir::Files | QDir::Hidden), QStringList{StoreFileName});
    }
}

TEST_F(UserSettingsStoreTest, UnreadableStoreIsNeitherReadNorOverwritten)
{
    // Root reads a mode-0 file anyway, so the test cannot make it unreadable.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    putFile("[setting102]\nunique%20key=mine\n");
    // Mode 0: the owner can neither read nor write the file.
    ASSERT_EQ(::chmod(QFile::encodeName(storeFile()).constData(), 0), 0);
    UserSettingsStore store = windowStore();
    // A file of ours that cannot be read is Unreadable, not Refused.
    EXPECT_EQ(store.access(), StoreAccess::Unreadable);
    EXPECT_NE(store.problem().indexOf(storeFile()), -1);
    EXPECT_FALSE(saveSettings(store, plainModel()));
    ::chmod(QFile::encodeName(storeFile()).constData(), 0600);
    // The mode is put back first only so the test can read the bytes and check that they are the
    // original ones.
    EXPECT_EQ(readBytes(storeFile()), "[setting102]\nunique%20key=mine\n");
}

TEST_F(UserSettingsStoreTest, AStoreReplacedWhileItIsReadIsReadAgain)
{
    // Another window saves, replacing the file, while this one starts:
    // every start reads one whole save, and none takes the store for
    // unreadable.
    const QByteArray saves[] = {"[setting102]\nunique%20key=first\n",
                                "[setting102]\nunique%20key=second\n"};
    putFile(saves[0]);
    std::atomic<bool> writing{true};
    // Writes each save to a scratch file and renames it over the store, so a reader sees either
    // the old file or the new one.
    std::thread writer([&] {
        const QByteArray scratch = QFile::encodeName(storeFile() + QStringLiteral(".new"));
        const QByteArray target = QFile::encodeName(storeFile());
        for (int n = 1; n <= 60; ++n) {
            // n % 2 swaps between the two saves, so the file changes on every round.
            const QByteArray& bytes = saves[n % 2];
            const int fd =
                ::open(scratch.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            const bool written =
                fd >= 0 && ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
            if (fd >= 0)
                ::close(fd);
            // A failed write or rename ends the writer early, which also ends the reader's loop
            // below.
            if (!written || ::rename(scratch.constData(), target.constData()) != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Set last, so the reader goes on reading until the final rename is done.
        writing = false;
    });
    int reads = 0;
    std::vector<std::string> problems;
    while (writing) {
        const UserSettingsStore store = windowStore();
        ++reads;
        // Each read opens a new store, so each start is tested separately.
        const std::optional<std::u16string> key = store.readText(u"unique key");
        // A start that takes the store for unreadable, or reads anything other than one whole
        // save, is a problem.
        if (store.access() != StoreAccess::Ours || !(key == u"first" || key == u"second"))
            problems.push_back(store.problem().toStdString());
    }
    writer.join();
    // The streamed message is built only when the check fails, so front() is reached only when
    // there is at least one problem.
    EXPECT_EQ(problems.size(), 0u) << problems.front() << " (in " << reads << " reads)";
}

// Runs the test in a folder of its own, and goes back where it was.
class ScopedCurrentFolder {
public:
    // The current path is saved before the change and put back by the destructor, however the test
    // ends.
    explicit ScopedCurrentFolder(const QString& path) : old_(QDir::currentPath())
    {
        EXPECT_TRUE(QDir::setCurrent(path));
    }
    ~ScopedCurrentFolder() { QDir::setCurrent(old_); }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    QString old_;
};

TEST_F(UserSettingsStoreTest, ConfigFolderFollowsTheXdgRules)
{
    const QString home = dir_.path() + QStringLiteral("/home");
    const QString work = dir_.path() + QStringLiteral("/work");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(work));
    // Working from work, a relative folder would be made there, which the first case checks does
    // not happen.
    const ScopedCurrentFolder inWork(work);
    // Bytes that the case names call not valid in the locale's encoding.
    const QByteArray notText = QFile::encodeName(dir_.path()) + "/\xff\xfe";
    struct Case {
        const char* name;
        QByteArray configHome;
        QByteArray home;
        QString storeFile;    // where the store is; empty when it is refused
        QString refusalNames; // the variable a refusal names
    };
    // Only the first case gives a store file; the other two must be refused, naming the variable
    // at fault.
    const Case cases[] = {
        {"relative XDG_CONFIG_HOME, ignored",
         "config",
         QFile::encodeName(home),
         storeFileIn(home + QStringLiteral("/.config")),
         {}},
        {"XDG_CONFIG_HOME not valid in the locale's encoding",
         notText,
         QFile::encodeName(home),
         {},
         QStringLiteral("XDG_CONFIG_HOME")},
        {"HOME not valid in the locale's encoding, in use",
         "config",
         notText,
         {},
         QStringLiteral("HOME")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case's save makes home/.config, so it is removed before every case and
        // snapshot.
        QDir(home + QStringLiteral("/.config")).removeRecursively();
        const std::map<QString, QByteArray> before = snapshot(dir_.path());
        // Both variables are set for this case only and go back when the loop ends the iteration.
        const ScopedConfigHome configHome(c.configHome);
        const ScopedEnvironment homeVariable("HOME", c.home);

        UserSettingsStore store = windowStore();
        // The relative XDG_CONFIG_HOME is ignored, so the store goes under HOME/.config.
        if (!c.storeFile.isEmpty()) {
            EXPECT_EQ(store.location(), c.storeFile);
            ASSERT_TRUE(saveSettings(store, plainModel()));
            EXPECT_TRUE(QFileInfo(c.storeFile).isFile());
            // The relative value "config" must not have been used under the current folder.
            EXPECT_TRUE(QDir(work).isEmpty());
            continue;
        }
        EXPECT_EQ(store.access(), StoreAccess::Refused);
        EXPECT_NE(store.problem().indexOf(c.refusalNames +
                                          QStringLiteral(" is not valid in the locale's encoding")),
                  -1)
            << store.problem().toStdString();
        EXPECT_NE(store.problem().indexOf(store.location()), -1);
        EXPECT_FALSE(saveSettings(store, plainModel()));
        // folder() fails with the very message that problem() gives.
        const Result<std::optional<StoreFolder>> folder = store.folder();
        ASSERT_FALSE(folder);
        EXPECT_EQ(folder.error().message, store.problem().toStdString());
        // A refused folder is never made: the tree is as it was.
        EXPECT_EQ(snapshot(dir_.path()), before);
    }
}

// A process id that no process has now.
pid_t goneProcess()
{
    // The child exits at once and is reaped, so its process id no longer names a running process.
    const pid_t child = fork();
    if (child == 0)
        std::_Exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(UserSettingsStoreTest, OnlyOurOwnAbandonedScratchFilesAreRemoved)
{
    const QString host = QSysInfo::machineHostName();
    const QString gone = QString::number(goneProcess());
    // Scratch names are the store file name, ".save-", host, process id and a dash; the process
    // here has gone.
    const QString scratch = StoreFileName + QStringLiteral(".save-") + host + u'-' + gone + u'-';
    // Four suffixes after the dash; each must be removed as abandoned.
    const QStringList abandoned = {scratch + u'1', scratch + QStringLiteral("2-checked"),
                                   scratch + QStringLiteral("3.lock"),
                                   scratch + QStringLiteral("4.aB3dE9")};
    // Each kept name differs from an abandoned one in one part: no host part, another host, an
    // extra suffix, another program name, a prefix, or a process that is still alive.
    const QStringList kept = {
        StoreFileName + QStringLiteral(".save-20250101"),                       // the user's backup
        StoreFileName + QStringLiteral(".save-") + gone + QStringLiteral("-1"), // no host
        StoreFileName + QStringLiteral(".save-otherhost-") + gone + QStringLiteral("-1"),
        scratch + QStringLiteral("1.bak"),
        // A glob made of the name "t?vrik" would match it.
        QStringLiteral("tXvrik.conf.save-") + host + u'-' + gone + QStringLiteral("-1"),
        u'x' + StoreFileName + QStringLiteral(".save-") + host + u'-' + gone + QStringLiteral("-1"),
        StoreFileName + QStringLiteral(".save-") + host + u'-' + QString::number(::getppid()) +
            QStringLiteral("-1"), // a save in progress
    };
    ASSERT_TRUE(QDir().mkpath(storeFolder()));
    for (const QString& name : abandoned + kept)
        writeBytes(storeFolder() + u'/' + name, "x");
    // Named like scratch files, but not regular files.
    ASSERT_TRUE(QDir().mkpath(storeFolder() + u'/' + scratch + QStringLiteral("5")));
    ASSERT_EQ(::symlink(QFile::encodeName(StoreFileName + QStringLiteral(".save-20250101")),
                        QFile::encodeName(storeFolder() + u'/' + scratch + u'6').constData()),
              0);

    UserSettingsStore store = windowStore();
    // The ordinary save does the cleanup for its own store name.
    ASSERT_TRUE(saveSettings(store, plainModel()));
    // A store whose name holds pattern characters matches its own name only.
    UserSettingsStore patterned(StoreIdentity::ofWindow(QStringLiteral("t?vrik")));
    // The patterned store saves into the same folder; its '?' must match only a literal '?', so
    // tXvrik's file must survive.
    ASSERT_TRUE(saveSettings(patterned, plainModel()));

    QStringList expected = kept;
    // The folder must hold the kept names, both stores' files and the two non-file entries,
    // nothing more.
    expected << StoreFileName << QStringLiteral("t?vrik.conf") << scratch + QStringLiteral("5")
             << scratch + u'6';
    expected.sort();
    // Sorted names joined by newlines, so a failure shows the differing entries line by line.
    EXPECT_EQ(QDir(storeFolder())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name)
                  .join(u'\n')
                  .toStdString(),
              expected.join(u'\n').toStdString());
}

// ---- Saves that change nothing ----

struct FileState {
    // A rename replaces the inode, so an unchanged inode means the file was not rewritten.
    ino_t inode;
    timespec modified;
    mode_t mode;
};

FileState stateOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // st_mtim keeps nanoseconds, so even a rewrite within the same second shows.
    return {info.st_ino, info.st_mtim, info.st_mode & 07777};
}

TEST_F(UserSettingsStoreTest, SaveOfWhatTheStoreHoldsWritesNothing)
{
    {
        // Inside its own scope so that this store is gone before the others open.
        UserSettingsStore first = windowStore();
        ASSERT_TRUE(saveSettings(first, plainModel()));
    }
    const FileState saved = stateOf(storeFile());
    const QByteArray bytes = fileBytes();
    // Same inode, same time to the nanosecond and same bytes: the file was not touched.
    const auto unchanged = [&](const FileState& now) {
        return now.inode == saved.inode && now.modified.tv_sec == saved.modified.tv_sec &&
               now.modified.tv_nsec == saved.modified.tv_nsec && fileBytes() == bytes;
    };

    // A start-up: load, then save the cleaned-up values, which are the same.
    UserSettingsStore store = windowStore();
    StoredSettings model;
    loadSettings(store, model, SeedEntropy{});
    // The model's values equal what is stored, so this save must leave the file alone.
    ASSERT_TRUE(saveSettings(store, model));
    EXPECT_TRUE(unchanged(stateOf(storeFile())));
    // Every later save too.
    ASSERT_TRUE(saveSettings(store, model));
    EXPECT_TRUE(unchanged(stateOf(storeFile())));

    // A file readable by others is still made owner-only.
    ASSERT_EQ(::chmod(QFile::encodeName(storeFile()).constData(), 0644), 0);
    ASSERT_TRUE(saveSettings(store, model));
    EXPECT_EQ(stateOf(storeFile()).mode, 0600u);
    EXPECT_EQ(fileBytes(), bytes);

    // Another program changed the store since: the same values are
    // written again.
    {
        UserSettingsStore other = windowStore();
        StoredSettings changed = plainModel();
        changed.length = 44;
        ASSERT_TRUE(saveSettings(other, changed));
    }
    // store's save writes again because the file differs from the model; its bytes come out as
    // before.
    ASSERT_TRUE(saveSettings(store, model));
    EXPECT_EQ(fileBytes(), bytes);

    // A value written the loose way a hand edit may leave it reads the same
    // but is rewritten.
    putFile(QByteArray(bytes).replace("length=12", "length=012"));
    UserSettingsStore edited = windowStore();
    ASSERT_TRUE(saveSettings(edited, model));
    EXPECT_EQ(fileBytes(), bytes);
}

#endif

} // namespace
