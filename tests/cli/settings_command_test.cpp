/*
 * Runs the settings program end to end against in-memory fakes and checks its exit status and both
 * output streams. The fixture supplies a recording store, scripted secret input, a counting random
 * source and a session that stands for the window's lock and the store's backups; run() builds a
 * fresh environment from the fixture's fields on each call and passes it to runSettings. The tests
 * cover imports in several encodings, refusals that must leave store and backups untouched,
 * setting, clearing and generating the owner key, show, set-names, export, and an
 * export-then-import round trip over random stores. A few tests also drive the generator to
 * compare passwords and error wording.
 */
#include "cli/tovrik-settings/run_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <random>
#include <sstream>

#include "charsets/char_list.h"
#include "cli/tovrik-gen/gen_command.h"
#include "settings/key_strength.h"
#include "settings/memory_settings_store.h"
#include "settings/program_names.h"
#include "settings/registry_mapping.h"
#include "tests/support/recording_store.h"
#include "tests/support/reg_fixtures.h"
#include "tests/support/text_lines.h"
#include "text/qt_text.h"

namespace {

// Answers in turn; records the prompts.
class FakeSecretInput : public SecretInput {
public:
    // What isTerminal reports. When false, the commands read with readLine, which records no
    // prompt, so the tests expect zero prompts for piped input.
    bool terminal = false;
    // Scripted reads, taken front first; each is either text or a ReadFailure.
    std::deque<SecretRead> answers;
    // Only readHidden appends here, so its size counts hidden prompts shown on a terminal.
    std::vector<std::string> prompts;
    // Runs once the last answer has been taken, as while a user types.
    std::function<void()> afterLastAnswer;

    bool isTerminal() override { return terminal; }
    // Records the prompt, then shares the same queue as readLine.
    SecretRead readHidden(std::string_view prompt) override
    {
        prompts.emplace_back(prompt);
        return next();
    }
    SecretRead readLine() override { return next(); }

private:
    // Pops the front answer; once the queue is empty every further read ends as InputEnded, as at
    // the end of input.
    SecretRead next()
    {
        if (answers.empty())
            return ReadFailure::InputEnded;
        auto answer = answers.front();
        answers.pop_front();
        // The hook runs after the last answer is popped but before it is returned, so fixture
        // state can change between the key being typed and the command acting on it. It fires
        // again after each refill that is drained.
        if (answers.empty() && afterLastAnswer)
            afterLastAnswer();
        return answer;
    }
};

// What one run produced: exit status and the full text of standard output and standard error.
struct Result {
    ExitStatus status;
    std::string out;
    std::string err;
};

// Each TEST_F shares one fixture across its loop of cases, so the loops reset the fields they
// depend on at the top of each case.
class SettingsCommand : public ::testing::Test {
protected:
    // Tests replace its contents with a fresh MemorySettingsStore per case; writes() and
    // flushCount() show what a command wrote and whether it flushed.
    RecordingSettingsStore store;
    FakeSecretInput input;
    // While true, lockForWriting fails, as when the window holds the store.
    bool windowRunning = false;
    // Makes exists() true with no values stored, standing for a file that holds none of the
    // window's settings.
    bool storeFileExists = false;
    std::vector<QString> backups; // made, in order
    // Paths the command asked to remove; expectUntouched requires one removal per backup made.
    std::vector<QString> removed;
    int oldBackupsRemoved = 0; // times asked to
    // Holds the files that import reads and export writes; a QTemporaryDir removes itself when the
    // fixture is destroyed.
    QTemporaryDir folder;
    // Copied into each environment; a generated key is only shown when this is true.
    bool outputIsTerminal = false;
    // The random source: bytes 0, 1, 2, ... unless a test fails it.
    bool randomFails = false;
    // Counts calls to randomBytes, so tests can check that a refusal happens before any random
    // bytes are drawn.
    int randomCalls = 0;

    // The fixture's store, its lock and its backups, for one command.
    class Session : public StoreSession {
    public:
        // Keeps a reference to the fixture, so each call reads the fixture's flags as they are at
        // that moment; this is what lets afterLastAnswer start the window between the prompt and
        // the lock.
        explicit Session(SettingsCommand& test) : test_(test) {}
        QString location() const override
        {
            // A fixed location, printed as is by path and at the top of show.
            return QStringLiteral("/home/u/.config/Ostrel Applications/tovrik.conf");
        }
        bool exists() const override
        {
            // Any stored value counts as an existing store even when storeFileExists is false.
            return test_.storeFileExists || !test_.store.values().empty();
        }
        ::Result<SettingsStore*> store() override { return &test_.store; }
        ::Result<void> lockForWriting() override
        {
            // The tests look for "window is running" in the error, and for "unchanged" after it
            // for set-owner-key.
            if (test_.windowRunning)
                return Error{"the Tovrik window is running"};
            return {};
        }
        ::Result<StoreBackup> backUp() override
        {
            // Nothing is written before the backup.
            EXPECT_TRUE(test_.store.writes().empty());
            // Names backups in order: the first is /backup-1 because size() is 0 before the push,
            // the second /backup-2.
            test_.backups.push_back(QStringLiteral("/backup-%1").arg(test_.backups.size() + 1));
            return StoreBackup{test_.backups.back(), true};
        }
        // Only records the request; nothing is deleted.
        void removeBackup(const QString& path) override { test_.removed.push_back(path); }
        // Counts requests; a failed write must leave this at zero.
        void removeOldBackups() override { ++test_.oldBackupsRemoved; }

    private:
        SettingsCommand& test_;
    };

    // Built anew for each run, so changes to outputIsTerminal or randomFails between runs take
    // effect on the next one.
    SettingsEnvironment env()
    {
        SettingsEnvironment e;
        // Ignores the name it is given and always opens the fixture's store.
        e.openSession = [this](const QString&) { return std::make_unique<Session>(*this); };
        e.seedEntropy = [] { return SeedEntropy{}; };
        e.secretInput = &input;
        e.outputIsTerminal = outputIsTerminal;
        // Fills the buffer with 0, 1, 2, ... even when it reports failure, so a generated key is
        // always the same and the test can expect its exact text and fingerprint.
        e.randomBytes = [this](std::span<std::uint8_t> bytes) {
            ++randomCalls;
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<std::uint8_t>(i);
            return !randomFails;
        };
        return e;
    }

    // The arguments start with the command name; the program name is not included.
    Result run(std::vector<std::string> args)
    {
        std::ostringstream out, err;
        const ExitStatus status = runSettings(args, out, err, env());
        return {status, out.str(), err.str()};
    }

    // Writes the bytes as given, with no conversion, into the temporary folder and returns the
    // full path. QFile's WriteOnly truncates, so cases that reuse "odd.reg" each see only their
    // own bytes.
    std::string file(const char* name, const std::string& bytes)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }

    // A refused command wrote nothing and left no backup behind.
    void expectUntouched(const Result& r)
    {
        // Exactly one line on standard error, beginning with the program name and a colon: the
        // refusal message and nothing else.
        EXPECT_EQ(r.status, ExitStatus::Failure) << r.out;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.starts_with(std::string(SettingsProgramName) + ": ")) << r.err;
        EXPECT_TRUE(store.writes().empty());
        EXPECT_EQ(store.flushCount(), 0);
        // A backup may have been made, as long as every one was removed again.
        EXPECT_EQ(backups.size(), removed.size());
    }
};

// A stream whose every write fails, as on a full disk.
class FullStream : public std::streambuf {
protected:
    // Every single-character write reports EOF, so the stream sets badbit at the first output.
    int_type overflow(int_type) override { return traits_type::eof(); }
    // Reports zero characters written for every block, so bulk writes fail too.
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// A Version 5.00 file holding these lines below its header.
std::string regFile(std::u16string_view lines)
{
    return utf16File(u"Windows Registry Editor Version 5.00\n\n" + std::u16string(lines));
}

// The section line for the settings, ending in a line feed; tests prepend it to their value lines.
const std::u16string& Key = SettingsKey;

// Random letters and digits, strong enough not to be warned of.
constexpr const char* StrongKey = "kX9mQ2vL7pR4wZ8dT";
// Differs from StrongKey, which the weak-key test stores as the owner name, so the strong case is
// not warned of for matching the name.
constexpr const char* OtherStrongKey = "Wc4nH8sJ2fB6yP3gV";

// Runs the generator and returns its output, expecting success. With a store it opens a copy made
// by MemorySettingsStore's copy constructor, so the generator cannot change the caller's store;
// with nullptr the arguments must include --no-store.
std::string gen(const MemorySettingsStore* store, std::vector<std::string> args)
{
    GenEnvironment env;
    if (store)
        env.openStore = [store](const QString&) {
            return OpenedStore{
                std::make_unique<MemorySettingsStore>(*store), StoreAccess::Ours, {}};
        };
    std::ostringstream out, err;
    EXPECT_EQ(runGen(args, out, err, env), ExitStatus::Ok) << err.str();
    return out.str();
}

TEST_F(SettingsCommand, EitherWindowsExportImportsAndMakesItsPasswords)
{
    // The same settings given as options, without any store.
    const std::string expected =
        gen(nullptr, {"--no-store", "--owner-name", "山田 太郎", "--owner-key",
                      "表\\ソ \"能\" C:\\鍵", "--numbers", "12-345-6-0-99999-1-2", "--complex",
                      "--length", "16", "--list", "abcdef", "--spread", "2"});
    // Guards against an empty or one-line output making the comparisons below too weak.
    ASSERT_EQ(lines(expected).size(), 4u);

    // Wine's export writes its values in another order and a line break in
    // a text as \r\n; iconv and text editors drop the byte order mark of a
    // Version 5.00 file when they make it UTF-8.
    const std::string unicode = fixtureBytes("windows-unicode.reg");
    // Skips the first two bytes of the UTF-16 fixture, decodes the rest as UTF-16LE and re-encodes
    // it as UTF-8, giving the same export without a byte order mark.
    const std::string utf8 =
        QString::fromStdU16String(unitsFromUtf16Le(std::string_view(unicode).substr(2)))
            .toUtf8()
            .toStdString();
    const struct {
        const char* name;
        std::string bytes;
        // Also whether the import must print that it read the file as UTF-8.
        bool readAsUtf8; // and says so
    } files[] = {
        {"windows-unicode.reg", unicode, false},
        {"windows-ansi.reg", fixtureBytes("windows-ansi.reg"), false},
        {"wine-reg-export.reg", fixtureBytes("wine-reg-export.reg"), false},
        {"utf8-without-bom.reg", utf8, true},
    };
    for (const auto& [fixture, bytes, readAsUtf8] : files) {
        SCOPED_TRACE(fixture);
        // Starts every file from a store whose only value is an older seed1, which the import must
        // replace.
        store = MemorySettingsStore();
        store.put(u"seed1", u"from an earlier start"); // replaced
        const std::string path = file(fixture, bytes);
        const Result r = run({"import", path});
        ASSERT_EQ(r.status, ExitStatus::Ok) << r.err;
        // The output names the imported program section and the backup it made.
        EXPECT_NE(r.out.find("'Tovrik'"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("/backup-"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Read " + path + " as UTF-8 (it has no byte order mark).\n") !=
                      std::string::npos,
                  readAsUtf8)
            << r.out;

        // Converts each fixture value, text or 32-bit number, into a StoredValue so the whole map
        // can be compared with the store.
        std::map<std::u16string, StoredValue, std::less<>> values;
        for (const auto& [name, data] : FixtureValues)
            values[name] = std::holds_alternative<std::u16string>(data)
                               ? StoredValue(std::get<std::u16string>(data))
                               : StoredValue(std::get<std::int32_t>(data));
        EXPECT_EQ(store.values(), values);
        // One flush per import: all values are written and flushed together.
        EXPECT_EQ(store.flushCount(), 1);
        // The generator reading the imported store must print the same passwords as the same
        // settings given as options.
        EXPECT_EQ(gen(&store, {}), expected);
    }
}

// The Windows program keeps a number written as text, and its window reads
// it as the number's default; so does the import, and it says so.
TEST_F(SettingsCommand, ImportTakesANumberOfAnotherTypeAsItsDefault)
{
    // Pre-set numbers show that a text-typed number in the file resets them to the default rather
    // than leaving the old value.
    store.put(u"length", 16);
    store.put(u"spread", 3);
    const std::string path =
        file("windows-text-numbers.reg", fixtureBytes("windows-text-numbers.reg"));
    Result r = run({"import", path});
    ASSERT_EQ(r.status, ExitStatus::Ok) << r.err;
    // length falls back to DefaultPasswordLength and spread to 0, while text values and a proper
    // dword import as written.
    EXPECT_EQ(store.readInt(u"length"), DefaultPasswordLength);
    EXPECT_EQ(store.readInt(u"spread"), 0);
    EXPECT_EQ(store.readText(u"unique key"), u"長い鍵 long key");
    EXPECT_EQ(store.readInt(u"complex"), 1);
    const std::vector<std::string> outLines = lines(r.out);
    const auto said = [&](const std::string& line) {
        return std::find(outLines.begin(), outLines.end(), line) != outLines.end();
    };
    EXPECT_TRUE(said(path + ":6: the number 'length' is a text (REG_SZ), not a dword; imported as "
                            "its default, as the window reads it"))
        << r.out;
    EXPECT_TRUE(said(path + ":10: the number 'spread' is a text (REG_SZ), not a dword; imported "
                            "as its default, as the window reads it"))
        << r.out;

    // A later dword, or a deletion, of the same name is what counts.
    store.clearWrites();
    // A qword for length followed by dword 0x14, which is 20; a text spread followed by a
    // deletion. The later line of each name decides.
    r = run({"import", file("odd.reg", regFile(Key + u"\"length\"=hex(b):14,00,00,00,00,00,00,00\n"
                                                     u"\"length\"=dword:00000014\n"
                                                     u"\"spread\"=\"2\"\n\"spread\"=-\n"))});
    ASSERT_EQ(r.status, ExitStatus::Ok) << r.err;
    EXPECT_EQ(store.readInt(u"length"), 20);
    // No default note is printed, since the later dword and the deletion replace the odd values.
    EXPECT_EQ(r.out.find("default"), std::string::npos) << r.out;
}

TEST_F(SettingsCommand, ImportedValuesAreWhatTheWindowWouldLoad)
{
    struct Case {
        const char* what;
        std::u16string lines;
        std::vector<std::pair<std::u16string, StoredValue>> expected;
    };
    // Each expected value is what start-up makes of the odd input; for example a selected set of 5
    // with only 2 sets comes back as 0.
    const Case cases[] = {
        {"odd values",
         Key + u"\"user name\"=\"\u3000 x \"\n\"mode\"=dword:00000007\n"
               u"\"complex\"=dword:fffffffb\n\"mojisetmax\"=dword:00000002\n"
               u"\"mojisetsel\"=dword:00000005\n\"MS01\"=\"zyxx\"\n\"spread\"=dword:00000007\n"
               u"\"MS05\"=\"left by a larger table\"\n\"Length\"=dword:00000001\n",
         {{u"user name", u"x"},
          {u"length", 4},
          {u"mode", NumericSeedModeCode},
          {u"complex", 1},
          {u"mojisetmax", 2},
          {u"mojisetsel", 0},
          {u"MS01", u"xyz"},
          {u"moji list", u"xyz"},
          {u"MS02_name", u"文字セット_01"},
          {u"spread", 2},
          {u"MS05", u"left by a larger table"},
          {u"seed1", u"kept"}}},
        {"a deleted value reads as its default",
         Key + u"\"seed1\"=-\n\"length\"=dword:00000010\n",
         {{u"seed1", u"TANE"}, {u"length", 16}}},
        {"a text is what the Windows program reads: up to its first NUL; Wine's escapes",
         Key + u"\"unique key\"=hex(1):41,00,00,00,42,00,00,00\n\"seed1\"=\"a\\r\\nb\"\n",
         {{u"unique key", u"A"}, {u"seed1", u"a\r\nb"}}},
        {"a name that the registry does not take for the window's",
         Key + u"\"unique \u212Aey\"=\"kelvin\"\n\"unique key\"=\"plain\"\n"
               u"\"unique \u212Aey\"=-\n",
         {{u"unique key", u"plain"}}},
        {"a deleted key: nothing of the store is kept",
         u"[-HKEY_CURRENT_USER\\Software\\Ostrel Applications\\Tovrik\\setting102]\n" + Key +
             u"\"length\"=dword:00000010\n",
         {{u"seed1", u"TANE"}, {u"length", 16}}},
    };
    // Each case starts from a store with only seed1 "kept"; cases that expect "TANE" show a
    // deletion, or a deleted key, replacing it with its default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store = MemorySettingsStore();
        store.put(u"seed1", u"kept");
        const Result r = run({"import", file("odd.reg", regFile(c.lines))});
        ASSERT_EQ(r.status, ExitStatus::Ok) << r.err;
        // Only the listed names are checked; other values written by the import may be present.
        for (const auto& [name, value] : c.expected) {
            const StoredValue* stored = store.find(name);
            ASSERT_NE(stored, nullptr) << QString::fromStdU16String(name).toStdString();
            EXPECT_EQ(*stored, value) << QString::fromStdU16String(name).toStdString();
        }
    }

    // show then shows what the window shows.
    const Result shown = run({"show"});
    // After the last case, show prints the imported length of 16 with the window's label
    // alignment.
    EXPECT_NE(shown.out.find("length:       16\n"), std::string::npos) << shown.out;
}

TEST_F(SettingsCommand, ImportRefusesAndTouchesNothing)
{
    // A preset owner key that every refused import must leave as it is.
    store.put(u"unique key", u"old");
    // A second section for another program, so the file holds two programs and import cannot
    // choose one without --app.
    const std::u16string two =
        Key + u"[HKEY_CURRENT_USER\\Software\\Ostrel Applications\\tovrik-old\\setting102]\n";
    struct Case {
        const char* what;
        std::vector<std::string> extraArgs;
        std::string bytes;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"several programs", {}, regFile(two), {"'Tovrik', 'tovrik-old'", "--app NAME"}},
        {"an unknown program",
         {"--app", "other"},
         regFile(two),
         {"'other'", "'Tovrik', 'tovrik-old'"}},
        // The store refuses a text of another type too: it may be an owner
        // key, which is never taken as empty.
        {"a dword where a text belongs",
         {},
         regFile(Key + u"\"window\"=hex:01\n\n\"unique key\"=dword:00000010\n"),
         {"odd.reg:6: the value 'unique key' is a dword (REG_DWORD); it must be a text"}},
        {"binary data where a text belongs",
         {},
         regFile(Key + u"\"unique key\"=hex:41,00\n"),
         {"odd.reg:4:", "'unique key' is binary data (REG_BINARY)"}},
        {"a damaged line", {}, regFile(Key + u"\"seed1\"=\"cut"), {"odd.reg:4:", "not closed"}},
        {"a control character in the owner key",
         {},
         regFile(Key + u"\"length\"=dword:10\n\"unique key\"=\"cut\tkey\"\n"),
         {"odd.reg:5: the owner key ('unique key') holds a control character"}},
        {"a file that ends inside a value",
         {},
         regFile(Key + u"\"mode\"=dword:00002431\n\"length\"=dword:000"),
         {"odd.reg:5:", "truncated"}},
        {"two spellings of one name",
         {},
         regFile(Key + u"\"unique key\"=\"a\"\n\"Unique Key\"=\"b\"\n"),
         {"odd.reg:5:", "'unique key' (line 4)", "'Unique Key'", "case"}},
        {"UTF-8 or CP932, no byte order mark to tell",
         {},
         "REGEDIT4\r\n" + toUtf8(Key) + "\"user name\"=\"M\xC3\xBCller\"\r\n",
         {"odd.reg:3:", "UTF-8", "CP932", "Version 5.00"}},
        {"not an export", {}, "junk", {"odd.reg:1:"}},
    };
    // Every case writes to the same "odd.reg", overwritten each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"import", file("odd.reg", c.bytes)};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        const Result r = run(args);
        expectUntouched(r);
        // Stricter than expectUntouched: these refusals come before any backup is made.
        EXPECT_TRUE(backups.empty());
        for (const std::string& part : c.says)
            EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
        // No secret of the file in any message.
        EXPECT_EQ(r.err.find("cut"), std::string::npos);
    }
    // A missing file is a failure, not a usage error.
    EXPECT_EQ(run({"import", folder.filePath("missing.reg").toStdString()}).status,
              ExitStatus::Failure);

    // --app chooses, without regard to case.
    const Result chosen = run({"import", file("two.reg", regFile(two)), "--app", "TOVRIK-OLD"});
    // The name given to --app matched the section 'tovrik-old' though it was given in upper case.
    EXPECT_EQ(chosen.status, ExitStatus::Ok) << chosen.err;
    EXPECT_NE(chosen.out.find("'tovrik-old'"), std::string::npos);
}

TEST_F(SettingsCommand, AFailedWriteKeepsNoBackup)
{
    // The store's flush fails after the values have been put.
    store.setFlushFails(true);
    const Result r = run({"import", file("ok.reg", regFile(Key + u"\"length\"=dword:10\n"))});
    // Reports failure and says the store is unchanged.
    EXPECT_EQ(r.status, ExitStatus::Failure);
    EXPECT_NE(r.err.find("unchanged"), std::string::npos) << r.err;
    // The one backup made was removed again.
    EXPECT_EQ(removed, backups);
    EXPECT_EQ(backups.size(), 1u);
    // Older backups are left alone until a write has succeeded.
    EXPECT_EQ(oldBackupsRemoved, 0);
}

TEST_F(SettingsCommand, AnImportThatLeavesTheKeyEmptySaysSo)
{
    // The warning's text; it must open standard error when the import empties the owner key.
    const std::string warning =
        std::string(SettingsProgramName) + ": warning: the owner key is now empty";
    const struct {
        const char* what;
        std::u16string lines;
        bool warned;
    } cases[] = {
        {"set empty", Key + u"\"unique key\"=\"\"\n", true},
        {"deleted", Key + u"\"unique key\"=-\n", true},
        {"set", Key + u"\"unique key\"=\"k\"\n", false},
        {"not in the file: the local key stays", Key + u"\"length\"=dword:10\n", false},
    };
    // Each case starts from a local owner key, to tell a key the file sets or deletes from one it
    // leaves alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store = MemorySettingsStore();
        store.put(u"unique key", u"local");
        const Result r = run({"import", file("key.reg", regFile(c.lines))});
        ASSERT_EQ(r.status, ExitStatus::Ok) << r.err;
        EXPECT_EQ(r.err.starts_with(warning), c.warned) << r.err;
        // At most the warning line; a successful import writes nothing else to standard error.
        EXPECT_LE(lines(r.err).size(), 1u);
        // Plain text, as a terminal shows it: no Markdown marks.
        EXPECT_EQ((r.out + r.err).find('`'), std::string::npos) << r.out << r.err;
        // Every successful import prunes old backups; the counter is not reset between cases, so
        // at least one.
        EXPECT_GT(oldBackupsRemoved, 0);
    }
}

TEST_F(SettingsCommand, WritesAreRefusedWhileAWindowRuns)
{
    // A window that runs from the start, and one started while the key is
    // typed: either holds the lock when the write comes, and its next save
    // would put the old values back.
    const struct {
        std::vector<std::string> args;
        bool startedDuringThePrompt;
    } cases[] = {
        {{"set-owner-key"}, false},
        {{"set-owner-key"}, true},
        {{"import", file("ok.reg", regFile(Key + u"\"length\"=dword:10\n"))}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.startedDuringThePrompt ? ", started during the prompt" : ""));
        // Either the window runs from the start, or the hook starts it once the last typed answer
        // has been taken.
        windowRunning = !c.startedDuringThePrompt;
        input.terminal = true;
        // Two answers for set-owner-key's typed key and its confirmation; import reads no answers,
        // so for it the hook never fires and the window runs from the start.
        input.answers = {StrongKey, StrongKey};
        input.afterLastAnswer = [&] { windowRunning = true; };
        const Result r = run(c.args);
        expectUntouched(r);
        EXPECT_NE(r.err.find("window is running"), std::string::npos) << r.err;
        // set-owner-key also says the key is unchanged, after the lock message.
        if (c.args[0] == "set-owner-key") {
            EXPECT_NE(r.err.find("the owner key is unchanged"), std::string::npos) << r.err;
        }
    }
    // Cleared so later reads in this fixture do not start the window.
    input.afterLastAnswer = nullptr;
    // Reading never waits for the lock.
    EXPECT_EQ(run({"show"}).status, ExitStatus::Ok);
    EXPECT_EQ(run({"path"}).status, ExitStatus::Ok);
}

TEST_F(SettingsCommand, SetOwnerKeyWritesTheKeyOnly)
{
    struct Case {
        bool terminal;
        std::vector<SecretRead> answers;
        // Empty when the command must refuse; otherwise the exact key it must write.
        std::optional<std::u16string> key; // nothing: refused
        const char* says;
    };
    // A terminal needs the key twice; a piped line has a trailing carriage return dropped. Tab and
    // escape are refused as control characters while DEL (0x7F) is accepted and written, and
    // "\xC3(" is not valid UTF-8.
    const Case cases[] = {
        {true, {StrongKey, StrongKey}, fromQ(QString::fromUtf8(StrongKey)), "set (17 characters"},
        {true, {"one", "two"}, std::nullopt, "differ"},
        {true, {"one", ReadFailure::InputEnded}, std::nullopt, "second time"},
        {true, {ReadFailure::InputEnded}, std::nullopt, "no owner key"},
        {true, {ReadFailure::PromptFailed}, std::nullopt, "prompt cannot be written"},
        {true, {"one", ReadFailure::PromptFailed}, std::nullopt, "prompt cannot be written"},
        {true, {ReadFailure::TooLong}, std::nullopt, "longer than 4096 bytes"},
        {false, {std::string(StrongKey) + "\r"}, fromQ(QString::fromUtf8(StrongKey)), "set ("},
        {false, {ReadFailure::InputEnded}, std::nullopt, "standard input is empty"},
        {false, {ReadFailure::TooLong}, std::nullopt, "longer than 4096 bytes"},
        {false, {"\xC3("}, std::nullopt, "UTF-8"},
#ifdef _WIN32
        // 鍵 piped from a console on code page 932.
        {false, {"\x8C\xAE"}, std::nullopt, "chcp 65001"},
#endif
        {false, {std::string("a\0b", 3)}, std::nullopt, "NUL"},
        // An empty line, or Enter twice, does not make every password public.
        {false, {""}, std::nullopt, "--clear"},
        {false, {"\r"}, std::nullopt, "--clear"},
        {true, {"", ""}, std::nullopt, "--clear"},
        // Control characters cannot be typed into the Windows program.
        {false, {"Xq7-vLp2-Rw9z\tKm4"}, std::nullopt, "control characters"},
        {true, {"Xq7-vLp2\x1b[2J", "Xq7-vLp2\x1b[2J"}, std::nullopt, "control characters"},
        {false, {"Xq7-vLp2-Rw9z\x7fKm4-Tn8"}, u"Xq7-vLp2-Rw9z\x7fKm4-Tn8", "set ("},
    };
    // Each case resets the store, backups, prune counter, prompts and answers, so no case sees the
    // previous one's effects.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        store = MemorySettingsStore();
        store.put(u"unique key", u"old");
        store.put(u"length", 16);
        backups.clear();
        oldBackupsRemoved = 0;
        input.terminal = c.terminal;
        input.prompts.clear();
        input.answers.assign(c.answers.begin(), c.answers.end());
        const Result r = run({"set-owner-key"});
        if (c.key) {
            ASSERT_EQ(r.status, ExitStatus::Ok) << r.err;
            // Only the owner key is written; length stays 16.
            EXPECT_EQ(store.writes(), (std::vector<NamedValue>{{u"unique key", *c.key}}));
            EXPECT_EQ(store.flushCount(), 1);
            EXPECT_EQ(store.readInt(u"length"), 16);
            EXPECT_NE(r.out.find("Every password"), std::string::npos);
            EXPECT_EQ(backups.size(), 1u);
            EXPECT_EQ(oldBackupsRemoved, 1);
        } else {
            expectUntouched(r);
            EXPECT_NE(r.err.find("unchanged"), std::string::npos) << r.err;
            EXPECT_EQ(oldBackupsRemoved, 0);
        }
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
        // On a terminal each read up to two shows a hidden prompt: {"one", InputEnded} gives 2,
        // {InputEnded} gives 1; piped input gives 0.
        EXPECT_EQ(input.prompts.size(),
                  c.terminal ? std::min<std::size_t>(c.answers.size(), 2) : 0u);
    }

    // The same key again changes nothing.
    input.terminal = false;
    // The stored key equals the piped one, so the command says unchanged and writes nothing.
    input.answers = {StrongKey};
    store.put(u"unique key", fromQ(QString::fromUtf8(StrongKey)));
    store.clearWrites();
    EXPECT_NE(run({"set-owner-key"}).out.find("unchanged"), std::string::npos);
    EXPECT_TRUE(store.writes().empty());
}

TEST_F(SettingsCommand, ClearEmptiesTheKeyWithoutAskingForOne)
{
    // An owner key that --clear must empty.
    store.put(u"unique key", u"old");
    input.terminal = true;
    const Result r = run({"set-owner-key", "--clear"});
    ASSERT_EQ(r.status, ExitStatus::Ok) << r.err;
    // Even on a terminal, --clear asks for nothing.
    EXPECT_TRUE(input.prompts.empty());
    EXPECT_EQ(store.writes(), (std::vector<NamedValue>{{u"unique key", u""}}));
    EXPECT_NE(r.out.find("now empty"), std::string::npos) << r.out;
    // --clear belongs only to set-owner-key; with show or import it is a usage error.
    EXPECT_EQ(run({"show", "--clear"}).status, ExitStatus::Usage);
    EXPECT_EQ(run({"import", "a.reg", "--clear"}).status, ExitStatus::Usage);
}

TEST_F(SettingsCommand, AWeakKeyIsWarnedOfAndNeedsAYesOnATerminal)
{
    // An estimator that returns no value for any key means this build gives no strength warning,
    // so the test does not apply.
    if (!estimatedKeyBits(u"x", u""))
        GTEST_SKIP() << "this build has no strength estimator";
    // Sixteen different characters, but all of the same low byte: the
    // engine hashes "BBBBBBBBBBBBBBBB".
    std::string sameLowByte;
    // From U+4E42 to U+5D42 in steps of 0x100: 15 steps, 16 characters, each with low byte 0x42.
    for (char16_t unit = u'\u4E42'; unit <= u'\u5D42'; unit += 0x100)
        sameLowByte += QString(QChar(unit)).toStdString();
    struct Case {
        const char* what;
        std::string key;
        bool terminal;
        SecretRead answer; // to "all the same?"
        bool set;
        bool warned;
    };
    // The answer to the question is read only on a terminal and only after a warning; a script
    // with a weak key is warned but the key is set.
    const Case cases[] = {
        {"strong", OtherStrongKey, true, "", true, false},
        {"weak, yes", "password1", true, "y", true, true},
        {"weak, no", "password1", true, "n", false, true},
        {"weak, no answer", "password1", true, ReadFailure::InputEnded, false, true},
        {"weak, a long answer", "password1", true, ReadFailure::TooLong, false, true},
        {"weak, from a script", "password1", false, "", true, true},
        // The window's title shows the owner name.
        {"the owner name", StrongKey, false, "", true, true},
        {"strong only to the eye", sameLowByte, false, "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store = MemorySettingsStore();
        store.put(u"user name", fromQ(QString::fromUtf8(StrongKey)));
        input.terminal = c.terminal;
        input.answers.clear();
        // Queues the key once, again for the terminal's confirmation, then the answer when a
        // question is expected; the final check that the queue is empty shows nothing was left
        // unread and nothing more was asked.
        input.answers.push_back(c.key);
        if (c.terminal)
            input.answers.push_back(c.key);
        if (c.terminal && c.warned)
            input.answers.push_back(c.answer);
        const Result r = run({"set-owner-key"});
        EXPECT_EQ(r.status, c.set ? ExitStatus::Ok : ExitStatus::Failure) << r.err;
        EXPECT_EQ(store.readText(u"unique key").has_value(), c.set);
        // The warning must be the first thing on standard error, at position 0.
        EXPECT_EQ(r.err.find(std::string(SettingsProgramName) +
                             ": warning: this owner key has about ") == 0,
                  c.warned)
            << r.err;
        // The question is asked only on a terminal, and only after a warning.
        EXPECT_EQ(r.err.find("all the same? [y/N]") != std::string::npos, c.warned && c.terminal)
            << r.err;
        if (c.set) {
            // A key that is set is reported with its estimated bits.
            EXPECT_NE(r.out.find(" bits of strength)"), std::string::npos) << r.out;
        } else {
            // A declined or unanswered weak key ends with the unchanged line.
            EXPECT_TRUE(r.err.ends_with(std::string(SettingsProgramName) +
                                        ": the owner key is unchanged\n"))
                << r.err;
        }
        EXPECT_TRUE(input.answers.empty());
    }
}

// A made key is printed once, only to a terminal, and set only after a yes.
TEST_F(SettingsCommand, GeneratedKeyIsShownOnceAndSetOnlyOnceConfirmed)
{
    // The key made from the random bytes 0, 1, 2, ... that the fixture supplies.
    const std::u16string made = u"2345-6789-abcd-efgh-ijkm";
    struct Case {
        const char* what;
        bool outputIsTerminal;
        bool randomFails;
        std::vector<SecretRead> answers;
        bool set;
        const char* says;
    };
    // "no answer" leaves the queue empty, so the read ends; piped output refuses before drawing
    // random bytes; a failed random source refuses after drawing them.
    const Case cases[] = {
        {"confirmed", true, false, {"y"}, true, "fingerprint is 124-604"},
        {"confirmed in full", true, false, {"yes"}, true, "set (24 characters, about 100 bits"},
        {"declined", true, false, {"n"}, false, "not set"},
        {"no answer", true, false, {}, false, "not set"},
        {"into a pipe", false, false, {"y"}, false, "only to a terminal"},
        {"no random source", true, true, {"y"}, false, "random source failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store = MemorySettingsStore();
        store.put(u"unique key", u"old");
        outputIsTerminal = c.outputIsTerminal;
        randomFails = c.randomFails;
        randomCalls = 0;
        input.terminal = true;
        input.prompts.clear();
        input.answers.assign(c.answers.begin(), c.answers.end());
        const Result r = run({"set-owner-key", "--generate"});
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
        // Never asked to type a key; shown only where it may be shown.
        EXPECT_TRUE(input.prompts.empty());
        // The key appears on standard output, indented by four spaces.
        const std::size_t shown = r.out.find("    2345-6789-abcd-efgh-ijkm\n");
        EXPECT_EQ(shown != std::string::npos, c.outputIsTerminal && !c.randomFails) << r.out;
        // The key never goes to standard error.
        EXPECT_EQ(r.err.find("2345"), std::string::npos);
        if (shown != std::string::npos) {
            // shown points at the four spaces, so shown + 8 lies past the "2345" of that line; any
            // later "2345" would be a second showing.
            EXPECT_EQ(r.out.find("2345", shown + 8), std::string::npos) << "shown once";
            EXPECT_NE(r.out.find("Its fingerprint: 124-604\n"), std::string::npos) << r.out;
            EXPECT_NE(r.err.find("written the key down"), std::string::npos) << r.err;
        }
        // Random bytes are drawn once whenever output is a terminal, even when the source fails,
        // and never when it is not.
        EXPECT_EQ(randomCalls, c.outputIsTerminal ? 1 : 0);
        if (c.set) {
            ASSERT_EQ(r.status, ExitStatus::Ok) << r.err;
            EXPECT_EQ(store.writes(), (std::vector<NamedValue>{{u"unique key", made}}));
            EXPECT_EQ(backups.size(), 1u);
        } else {
            // The question, when asked, stands before the error line.
            EXPECT_EQ(r.status, ExitStatus::Failure);
            // A refusal ends with the unchanged message, after any question asked.
            EXPECT_TRUE(r.err.ends_with("; the owner key is unchanged\n")) << r.err;
            EXPECT_NE(r.err.find(std::string(SettingsProgramName) + ": "), std::string::npos);
            EXPECT_TRUE(store.writes().empty());
            EXPECT_TRUE(backups.empty());
        }
        // Cleared so the next case's backup count starts at zero.
        backups.clear();
    }
    // No key is shown that a running window would keep from being set.
    outputIsTerminal = true;
    randomFails = false;
    randomCalls = 0;
    // With the window running the refusal comes before any key is made.
    windowRunning = true;
    input.answers = {"y"};
    const Result refused = run({"set-owner-key", "--generate"});
    expectUntouched(refused);
    // Nothing is printed and no random bytes are drawn, so no key is shown that could not be set.
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(randomCalls, 0);
    windowRunning = false;

    // --generate cannot be combined with --clear and is not an option of show.
    EXPECT_EQ(run({"set-owner-key", "--generate", "--clear"}).status, ExitStatus::Usage);
    EXPECT_EQ(run({"show", "--generate"}).status, ExitStatus::Usage);
}

TEST_F(SettingsCommand, ShowPrintsWhatTheWindowLoads)
{
    // No values and no file: the note says this is a first start.
    const Result first = run({"show"});
    ASSERT_EQ(first.status, ExitStatus::Ok);
    EXPECT_EQ(lines(first.out).at(0),
              "(Nothing is stored yet: these are the values of a first start.)");
    // A file that holds nothing of the window's is no first start.
    storeFileExists = true;
    // A file that exists but holds none of the settings gets the damaged-store note instead.
    EXPECT_EQ(lines(run({"show"}).out).at(0), "(The store holds none of the settings; it may be "
                                              "damaged. These are the values of a first start.)");
    storeFileExists = false;
    // A first start shows an empty owner key, no seed numbers, and set 1 'default' marked current.
    EXPECT_NE(first.out.find("owner key:    (empty)\n"), std::string::npos);
    EXPECT_NE(first.out.find("seed numbers: (none stored"), std::string::npos);
    EXPECT_NE(first.out.find("  * 1 'default': "), std::string::npos) << first.out;

    // The owner name loses its outer spaces and its escape is printed as \x1B. The key counts 3
    // characters: 鍵, the character outside the BMP, and "!". "12-345-6" is shown padded to seven
    // groups, and MS02 "cba" as "abc".
    store.put(u"user name", u" 山田\x1b[2J ");
    store.put(u"unique key", u"鍵\U0001F511!");
    store.put(u"seed2", u"12-345-6");
    store.put(u"mojisetmax", 2);
    store.put(u"MS02", u"cba");
    store.put(u"MS02_name", u"web");
    const Result hidden = run({"show"});
    // Without --reveal-key the key's characters are not printed.
    EXPECT_EQ(hidden.out.find("鍵"), std::string::npos);
    for (const char* part : {"owner name:   山田\\x1B[2J\n",
                             "owner key:    (set, 3 characters)\nfingerprint:  919-528\n",
                             "seed numbers: 12-345-6-0-0-0-0\n", "    1 '文字セット_00'",
                             "  * 2 'web': abc\n", "spread level: 0 (1 password shown)\n"})
        EXPECT_NE(hidden.out.find(part), std::string::npos) << part << "\n" << hidden.out;
    // --reveal-key prints the key itself with the same fingerprint.
    EXPECT_NE(run({"show", "--reveal-key"})
                  .out.find("owner key:    鍵\U0001F511!\nfingerprint:  919-528\n"),
              std::string::npos);
    // Keys that give the same passwords show the same code.
    store.put(u"unique key", u"あいう");
    // A different key shows a different fingerprint.
    EXPECT_NE(run({"show"}).out.find("fingerprint:  709-269\n"), std::string::npos);
    // path prints only the location and a line feed.
    EXPECT_EQ(run({"path"}).out, "/home/u/.config/Ostrel Applications/tovrik.conf\n");
}

TEST_F(SettingsCommand, SetNamesPrintsOnlyNamesThatALineCanGive)
{
    // With nothing stored, only the default set's name is listed.
    EXPECT_EQ(run({"set-names"}).out, "default\n");

    // An owner key that must not appear in the list.
    store.put(u"unique key", u"the-key");
    // Five sets: the first has no stored name and is listed by its default; the names with a line
    // feed or an escape are left out, since one line cannot give them.
    store.put(u"mojisetmax", 5);
    store.put(u"MS02_name", u"web");
    store.put(u"MS03_name", u"my 記号");
    store.put(u"MS04_name", u"two\nlines");
    store.put(u"MS05_name", u"esc\x1b[2J");
    const Result r = run({"set-names"});
    EXPECT_EQ(r.status, ExitStatus::Ok);
    // Only the three names a single line can hold, in set order.
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"文字セット_00", "web", "my 記号"})) << r.out;
    EXPECT_EQ(r.out.find("the-key"), std::string::npos);
    // set-names takes no arguments.
    EXPECT_EQ(run({"set-names", "extra"}).status, ExitStatus::Usage);
}

TEST_F(SettingsCommand, ExportWritesEveryStoredValueInTheWindowsOrder)
{
    // With nothing stored there is nothing to export, so it fails.
    EXPECT_EQ(run({"export", folder.filePath("none.reg").toStdString()}).status,
              ExitStatus::Failure); // nothing stored yet

    // Stored in an order different from the expected output order below.
    store.put(u"spread", -3);
    store.put(u"MS07_name", u"stale");
    store.put(u"user name", u"@山田");
    store.put(u"length", u"not a number"); // the window reads it as absent
    const std::string path = folder.filePath("out.reg").toStdString();
    const Result r = run({"export", path, "--app", "Tovrik"});
    ASSERT_EQ(r.status, ExitStatus::Ok) << r.err;
    // Three values: length, stored as text, is left out.
    EXPECT_NE(r.out.find("Exported 3 values"), std::string::npos) << r.out;
#ifndef _WIN32 // Windows files take their access from the folder's.
    // Outside Windows the file is readable and writable by its owner only.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(path)),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
#endif
    QFile written(QString::fromStdString(path));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Reads back the written file with the import's own parser.
    const ::Result<RegistryExport> parsed = parseSettingsExport(written.readAll().toStdString());
    ASSERT_TRUE(parsed) << parsed.error().message;
    const std::vector<RegistrySection>& sections = parsed->sections;
    ASSERT_EQ(sections.size(), 1u);
    // The section is named by --app as given.
    EXPECT_EQ(sections[0].name, u"Tovrik");
    // In the window's order, not the order stored; the third field of each value counts 4, 5, 6,
    // one per line below the section line.
    const std::vector<RegistryValue> expected = {
        {u"user name", u"@山田", 4}, {u"MS07_name", u"stale", 5}, {u"spread", -3, 6}};
    EXPECT_EQ(sections[0].values, expected);
}

// A store as the window leaves it, from a random model, now and then with
// pairs of a larger table left behind; or, raw, with any values at all.
MemorySettingsStore randomStore(std::mt19937& random, bool raw)
{
    // Texts with quotes, backslashes, leading @, separators, brackets and CRLF, to exercise
    // escaping in both directions.
    const std::u16string texts[] = {
        u"",    u"山田 太郎", u"\"quoted\"",  u"C:\\back\\", u"@Invalid()",
        u"@",   u"@@x",       u"表ソ能",      u" spaced ",   u"a;b,c=d",
        u"[x]", u"zyx!!",     u"two\r\nlines"};
    // Each draw picks one of the texts by taking random() modulo their count.
    const auto text = [&] { return texts[random() % std::size(texts)]; };
    // An import refuses an owner key with a control character in it.
    const auto key = [&] {
        // Redraws until there is no CR or LF, since an import refuses an owner key with a control
        // character.
        std::u16string drawn;
        do
            drawn = text();
        while (drawn.find_first_of(u"\r\n") != std::u16string::npos);
        return drawn;
    };
    // Any 32-bit value, negatives included.
    const auto number = [&] { return static_cast<std::int32_t>(random()); };
    MemorySettingsStore store;
    // Raw: each stored name is kept with chance 3 in 4; texts by the row's type, numbers either
    // any 32-bit value or random() % 12 - 2, giving -2 to 9.
    if (raw) {
        for (const StoredName& name : storedNames())
            if (random() % 4 != 0)
                store.put(
                    name.name,
                    name.row->type == SettingType::Text
                        ? StoredValue(name.name == u"unique key" ? key() : text())
                        : StoredValue(random() % 2 ? number() : std::int32_t(random() % 12) - 2));
        return store;
    }
    // Model: random settings are saved, loaded and saved again, so the store holds only what the
    // window would leave after a start.
    StoredSettings model;
    model.ownerName = text();
    model.ownerKey = key();
    // Includes lengths out of the window's range, for loadSettings to bring in.
    model.length = std::uniform_int_distribution(-10, 120)(random);
    model.stringSeedMode = random() % 2 == 0;
    model.seedText = text();
    model.numericSeedText = text();
    model.complexity = number();
    model.sets.setCount = std::uniform_int_distribution(1, MaxCharSets)(random);
    for (int i = 0; i < model.sets.setCount; ++i) {
        model.sets.setNames.push_back(text());
        model.sets.setLists.push_back(text());
    }
    model.sets.currentSet = std::uniform_int_distribution(0, model.sets.setCount - 1)(random);
    model.currentList = text();
    model.spreadLevel = std::uniform_int_distribution(0, 4)(random);
    MemorySettingsStore first;
    saveSettings(first, model);
    StoredSettings loaded;
    loadSettings(first, loaded, SeedEntropy{});
    saveSettings(store, loaded);
    // Leaves list values for sets past setCount, continuing to the next set with chance 1 in 3
    // each time, up to MaxCharSets.
    for (int k = loaded.sets.setCount + 1; k <= MaxCharSets && random() % 3 == 0; ++k)
        store.put(settingName(Setting::SetList, k), text());
    return store;
}

TEST_F(SettingsCommand, ExportThenImportGivesTheSameStore)
{
    // A fixed seed makes every run draw the same 60 stores.
    std::mt19937 random(1210);
    const std::string path = folder.filePath("round.reg").toStdString();
    for (int round = 0; round < 60; ++round) {
        // Every third round, rounds 2, 5, 8 and so on, uses a raw store.
        const bool raw = round % 3 == 2;
        const MemorySettingsStore original = randomStore(random, raw);
        store = original;
        // Exports the store, empties it, then imports the same file back.
        ASSERT_EQ(run({"export", path}).status, ExitStatus::Ok);

        store = MemorySettingsStore();
        ASSERT_EQ(run({"import", path}).status, ExitStatus::Ok);
        if (!raw) {
            // Model stores must return exactly, value for value.
            EXPECT_EQ(store.values(), original.values()) << "round " << round;
            continue;
        }
        // Odd values come back as the window's start-up would leave them.
        MemorySettingsStore started = original;
        // Raw stores are compared with a copy of the original after a load and a save over it, so
        // values the save does not write stay as they were.
        StoredSettings model;
        loadSettings(original, model, SeedEntropy{});
        saveSettings(started, model);
        EXPECT_EQ(store.values(), started.values()) << "round " << round;
    }
}

TEST_F(SettingsCommand, BadUsageIsStatusTwo)
{
    // No command, unknown commands, extra or missing arguments, app names with a slash, a
    // backslash or nothing, options of other commands, an invalid byte, and control characters
    // inside an option.
    const std::vector<std::string> bad[] = {
        {},
        {"frobnicate"},
        {"path", "extra"},
        {"show", "--app", "a/b"},
        {"import"},
        {"import", "a.reg", "b.reg"},
        {"export", "a.reg", "--app", "a\\b"},
        {"export", "a.reg", "--app", ""},
        {"set-owner-key", "--reveal-key"},
        {"show", "--bogus"},
        {"show", "\xff"},
        {"show", "--bogus\n\x1b[2J"},
        {"--completion", "ksh"},
        {"--completion"},
    };
    for (const auto& args : bad) {
        const Result r = run(args);
        // Usage errors exit with status 2, print nothing on standard output and exactly one line
        // on standard error.
        EXPECT_EQ(r.status, ExitStatus::Usage) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        // Carriage returns and escapes from the arguments must not reach standard error.
        EXPECT_EQ(r.err.find_first_of("\r\x1b"), std::string::npos) << r.err;
    }
    // A file name is quoted in a failure: its control characters must not
    // reach the terminal either.
    const Result missing = run({"import", "missing\n\x1b[2Jfile.reg"});
    // A missing file is a failure, not a usage error, yet its message stays one line without
    // control characters.
    EXPECT_EQ(missing.status, ExitStatus::Failure);
    EXPECT_EQ(lines(missing.err).size(), 1u) << missing.err;
    EXPECT_EQ(missing.err.find_first_of("\r\x1b"), std::string::npos) << missing.err;
    const std::string program(SettingsProgramName);
    // Both spellings print the usage line naming the program.
    for (const char* help : {"--help", "-h"})
        EXPECT_NE(run({help}).out.find("Usage: " + program), std::string::npos) << help;
    // Both spellings print the program name and version and nothing else.
    for (const char* version : {"--version", "-v"})
        EXPECT_EQ(run({version}).out, program + " 1.02\n") << version;
}

TEST_F(SettingsCommand, FailedOutputIsAFailure)
{
    store.put(u"unique key", u"k");
    // Each of these writes only to standard output, so every one must fail on the full stream.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"show"},
                                                 {"show", "--reveal-key"},
                                                 {"path"},
                                                 {"--help"},
                                                 {"-v"}}) {
        FullStream full;
        std::ostream out(&full);
        std::ostringstream err;
        // Standard error is still writable, so the failure is reported there in one line.
        EXPECT_EQ(runSettings(args, out, err, env()), ExitStatus::OutputFailed) << args[0];
        EXPECT_EQ(err.str(),
                  std::string(SettingsProgramName) + ": cannot write to standard output\n");
    }
}

// Both programs word the parser's errors alike, and never repeat a value.
TEST(CommandLines, ErrorsHaveOneStyleAndQuoteNoValue)
{
    // Each message is compared whole, so "Hunter2Secret" given as a value or inside an option name
    // cannot appear in it.
    const struct {
        bool gen;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {false, {"import", "a.reg", "--app"}, "--app needs a value"},
        {true, {"--seed"}, "--seed needs a value"},
        {false, {"show", "--reveal-key=Hunter2Secret"}, "--reveal-key takes no value"},
        {true, {"--complex=Hunter2Secret"}, "--complex takes no value"},
        {false, {"set-owner-key", "-Hunter2Secret"}, "unknown option"},
        {true, {"-Hunter2Secret"}, "unknown option"},
        {false, {"set-owner-key", "--Hunter2Secret=x"}, "unknown option"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        const ExitStatus status = c.gen ? runGen(c.args, out, err, GenEnvironment{})
                                        : runSettings(c.args, out, err, SettingsEnvironment{});
        EXPECT_EQ(status, ExitStatus::Usage);
        // Both programs prefix their own name and end with the same hint to see --help.
        EXPECT_EQ(err.str(), std::string(c.gen ? GenProgramName : SettingsProgramName) + ": " +
                                 c.message + " (see --help)\n");
    }
}

TEST(TovrikGenAskOwnerKey, ReadsTheKeyInsteadOfTheCommandLine)
{
    // Adds --no-store so the generator reads no store and only the read key is used.
    const auto run = [](FakeSecretInput& input, std::vector<std::string> args) {
        GenEnvironment env;
        env.secretInput = &input;
        std::ostringstream out, err;
        args.push_back("--no-store");
        const ExitStatus status = runGen(args, out, err, env);
        return Result{status, out.str(), err.str()};
    };
    // The passwords that giving the same key on the command line produces.
    const std::string expected = gen(nullptr, {"--no-store", "--owner-key", "鍵 key"});
    FakeSecretInput terminal;
    terminal.terminal = true;
    terminal.answers = {"鍵 key"};
    // On a terminal the key is asked once, unlike set-owner-key, which asks twice.
    EXPECT_EQ(run(terminal, {"--ask-owner-key"}).out, expected);
    EXPECT_EQ(terminal.prompts.size(), 1u); // asked once
    FakeSecretInput piped;
    // A piped line gives the same key, its carriage return dropped.
    piped.answers = {"鍵 key\r"};
    EXPECT_EQ(run(piped, {"--ask-owner-key"}).out, expected);

    FakeSecretInput empty;
    // Empty input fails and prints no passwords.
    const Result none = run(empty, {"--ask-owner-key"});
    EXPECT_EQ(none.status, ExitStatus::Failure);
    EXPECT_EQ(none.out, "");
    // --ask-owner-key and --owner-key together are a usage error.
    EXPECT_EQ(run(empty, {"--ask-owner-key", "--owner-key", "x"}).status, ExitStatus::Usage);
    // The help mentions "can see it" in describing the option.
    EXPECT_NE(run(empty, {"--help"}).out.find("can see it"), std::string::npos);
}

} // namespace
