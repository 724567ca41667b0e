/*
 * Checks readIniSection and writeIniSection against the INI form QSettings uses. Reading turns one
 * section into a map from decoded name to IniValue, which holds either a text or, for a typed
 * value, only its form, and refuses bytes that are no store with a line and a message. Writing
 * either lays out a new file, which on Linux must match QSettings' own bytes, or edits existing
 * bytes, changing only the lines of the given values. QSettingsFile lets QSettings read and write
 * the same bytes through a temporary file.
 */
#include "settings/ini_section.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "text/qt_text.h"

// For gtest's messages; found by the argument's namespace.
void PrintTo(const IniValue& value, std::ostream* out)
{
    *out << (value.text ? "text '" + toUtf8(*value.text) + "'" : "form " + value.form);
}

namespace {

using namespace std::string_literals;

// The reader, the writer and keyOf all use this one section, so every case's bytes name it as
// [setting102].
constexpr std::u16string_view Section = u"setting102";

using Texts = std::vector<std::pair<std::u16string, std::u16string>>;

// The owner key's name: only its value must be free of control characters.
constexpr std::u16string_view KeyName = u"unique key";

// A refusal becomes a non-fatal failure that carries its line and message, and an empty map is
// returned so the caller's comparison still runs.
IniValues valuesOf(std::string_view bytes)
{
    const Result<IniValues> read = readIniSection(bytes, Section, KeyName);
    if (!read) {
        ADD_FAILURE() << "refused, line " << read.error().line << ": " << read.error().message;
        return {};
    }
    return read.value();
}

// IniValue holds the text first and the form second; a text value leaves the form empty.
IniValue text(std::u16string_view value)
{
    return {std::u16string(value), {}};
}

// A typed value has no text, only the form the reader names it by, such as "@Rect(...)".
IniValue typed(const char* form)
{
    return {std::nullopt, form};
}

TEST(IniSectionTest, ReadsEachValueAsTheOneTextItHolds)
{
    struct Case {
        const char* name;
        const char* bytes;
        IniValues values;
    };
    // In the first case %20 decodes to a space and %U3042 to あ. The escapes give a quote, a
    // backslash, a tab, U+0001 and then '2' (hex 32) before the plain x. A leading @@ keeps one @,
    // and @String(in) gives in.
    const Case cases[] = {
        {"escapes, quotes and %XX names as QSettings writes them",
         "[setting102]\nuser%20name=\\\"\\\\\\t\\x1\\x32x\nunique%20key=\" a, b; c \"\n"
         "moji%20list=\xE3\x81\x82\\0\\x31\nseed1=@@at\nseed2=@String(in)\n%U3042=kana\n",
         {{u"user name", text(u"\"\\\t\x01"
                              u"2x")},
          {u"unique key", text(u" a, b; c ")},
          {u"moji list", text(u"あ\0"
                              u"1"s)},
          {u"seed1", text(u"@at")},
          {u"seed2", text(u"in")},
          {u"あ", text(u"kana")}}},
        {"a comma outside quotes is part of the text, spaces around it too",
         "[setting102]\nunique%20key=my, key\nseed1=  a ,\"b\" , c  \n",
         {{u"unique key", text(u"my, key")}, {u"seed1", text(u"a ,b, c  ")}}},
        {"typed forms are no text; a lone @ is",
         "[setting102]\na=@ByteArray(abc)\nb=@Variant(\\0\\0\\0\\x2)\nc=@Invalid()\n"
         "d=@Rect(1 2 3 4)\ne=@x\nf=@ByteArray(open\n",
         {{u"a", typed("@ByteArray(...)")},
          {u"b", typed("@Variant(...)")},
          {u"c", typed("@Invalid()")},
          {u"d", typed("@Rect(...)")},
          {u"e", text(u"@x")},
          {u"f", text(u"@ByteArray(open")}}},
        {"comments, continuations, blank lines, a byte order mark and CR LF",
         "\xEF\xBB\xBF; comment\r\n\r\n[setting102] \r\nseed1=ab\\\r\ncd\r\n ; tail\r\n"
         "seed2=\"multi\r\nline\"\r\n",
         {{u"seed1", text(u"abcd")}, {u"seed2", text(u"multi\r\nline")}}},
        {"';' and '#' in quotes, and '#' anywhere, are part of the text; a comment may "
         "follow a header or a quoted value",
         "[setting102] ; a comment after a header\nunique%20key=\"abc;def\"\nseed1=a#b\n"
         "seed2=\"x\" \"; y\"\nseed3=\"z\" ;comment\n",
         {{u"unique key", text(u"abc;def")},
          {u"seed1", text(u"a#b")},
          {u"seed2", text(u"x; y")},
          {u"seed3", text(u"z")}}},
        {"other sections do not count; a name set twice, and a section named twice, "
         "have their last value",
         "[General]\nseed1=general\n[setting102]\nseed1=first\n[other]\nseed1=other\n"
         "[setting102]\nseed1=last\nlength= 12 \n",
         {{u"seed1", text(u"last")}, {u"length", text(u"12")}}},
        {"nothing but comments", "; only\n\n", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        // All cases share one loop, so this names the failing case in gtest's output.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valuesOf(c.bytes), c.values);
    }
}

TEST(IniSectionTest, RefusesWhatIsNoStore)
{
    struct Case {
        const char* name;
        std::string bytes;
        int line;
        const char* says;
    };
    // Lines count from 1 in the raw bytes; 0 stands for the file as a whole, here a missing
    // section.
    const Case cases[] = {
        {"another program's file", "[General]\nkey=value\n", 0, "no [setting102] section"},
        {"a header left open", "[setting102]\nseed1=a\n[setting102\nseed1=b\n", 3, "closing ']'"},
        {"bytes that are not UTF-8", "[setting102]\nseed1=\xFF\xFE\n", 2, "not UTF-8"},
        {"a NUL", "[setting102]\nseed1=a\0b\n"s, 2, "NUL"},
        {"a line that is no value", "[setting102]\njunk without an equals sign\n", 2,
         "neither a section header"},
        {"a quote that runs to the end", "[setting102]\nunique%20key=\"abc\nseed1=x\n", 2,
         "quote that is never closed"},
        {"text after a section header", "[setting102]unique%20key=inline\n", 1,
         "text after the section header"},
        {"a ';' that would cut the owner key", "[setting102]\nunique%20key=abc;def\n", 2,
         "a ';' in a value"},
        {"a ';' comment after a value", "[setting102]\n\nlength=16 ; sixteen\n", 3,
         "a ';' in a value"},
        {"a ';' after a quoted part and more text", "[setting102]\nseed1=\"a\" b;c\n", 2,
         "a ';' in a value"},
        {"a ';' after an escaped quote", "[setting102]\nseed1=a\\\" ;c\n", 2, "a ';' in a value"},
        {"a byte order mark within the file", "[setting102]\n\xEF\xBB\xBFunique%20key=k\n", 2,
         "byte order mark"},
        {"a second byte order mark", "\xEF\xBB\xBF\xEF\xBB\xBF[setting102]\n", 1,
         "byte order mark"},
        {"escapes that make a line break and a tab in the owner key",
         "[setting102]\nseed1=C:\\new\nunique%20key=C:\\Users\\new\\tmp\n", 3, "control character"},
        {"a raw tab in the owner key, set last",
         "[setting102]\nunique%20key=ok\nunique%20key=a\tb\n", 3, "control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<IniValues> read = readIniSection(c.bytes, Section, KeyName);
        // ASSERT_FALSE returns from the whole test, so a case that is wrongly accepted hides the
        // cases after it.
        ASSERT_FALSE(read);
        const Error& error = read.error();
        EXPECT_EQ(error.line, c.line);
        // Only a fragment of the message is matched, so the wording around it may change.
        EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    }
}

// Texts that the INI form treats specially, one of each kind.
std::vector<std::u16string> awkwardTexts()
{
    // Units 1 to 0xFF, each once, put every control character and the Latin-1 range in one text;
    // NUL has its own text below.
    std::u16string everyByte;
    for (char16_t unit = 1; unit < 0x100; ++unit)
        everyByte.push_back(unit);
    return {u"",
            u"plain",
            u"山田 太郎",
            u"\U0001F511 key",
            everyByte,
            u" lead",
            u"trail ",
            u"a, b; c = d",
            u"\"quoted\"",
            u"back\\slash",
            u"@",
            u"@@twice",
            u"@ByteArray(abc)",
            u"@Variant(x)",
            u"@String(s)",
            u"@Invalid()",
            u"\x01"
            u"23 after a control character",
            u"nul\0"
            u"7 inside"s,
            u"tab\tline\nbreak\rend"};
}

class QSettingsFile {
public:
    // Each instance has its own temporary directory, removed with the object, so tests never share
    // a file.
    QString path() const { return dir_.path() + QStringLiteral("/store.conf"); }
    std::string bytes() const
    {
        QFile file(path());
        // A file that cannot be opened reads as an empty string rather than failing here.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    void put(const std::string& bytes) const
    {
        QFile file(path());
        // An ASSERT in this void helper returns only from put; the failure is recorded, but the
        // test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

private:
    QTemporaryDir dir_;
};

QString keyOf(std::u16string_view name)
{
    // QSettings addresses a value as section/name, e.g. "setting102/value 3".
    return toQ(Section) + u'/' + toQ(name);
}

TEST(IniSectionTest, WritesFilesThatQSettingsWritesAndReadsAlike)
{
    const std::vector<std::u16string> texts = awkwardTexts();
    // Each awkward text gets a plain name, "value 0", "value 1" and so on, so only the texts are
    // under test.
    Texts named;
    for (std::size_t i = 0; i < texts.size(); ++i)
        named.emplace_back(u"value " + fromQ(QString::number(i)), texts[i]);

    // A new file: the very bytes that QSettings writes on Linux, where the
    // store is such a file (on Windows it writes CR LF, in another order).
    QSettingsFile qt;
    {
        // The scope ends the QSettings object, which writes its values to the file before
        // qt.bytes() reads it.
        QSettings settings(qt.path(), QSettings::IniFormat);
        for (const auto& [name, value] : named)
            settings.setValue(keyOf(name), toQ(value));
    }
    // Empty bytes stand for a new file, so the writer lays out the whole section itself.
    const std::string written = writeIniSection("", Section, named);
#ifdef Q_OS_LINUX
    EXPECT_EQ(written, qt.bytes());
#endif

    // Each reads what the other wrote.
    const IniValues read = valuesOf(qt.bytes());
    QSettingsFile ours;
    ours.put(written);
    const QSettings settings(ours.path(), QSettings::IniFormat);
    for (const auto& [name, value] : named) {
        SCOPED_TRACE(toUtf8(name));
        // at() throws for a missing name, and gtest records that as a failure of this test.
        EXPECT_EQ(read.at(name), text(value));
        const QVariant back = settings.value(keyOf(name));
        // Texts that spell typed forms, such as "@Invalid()", must come back from our file as a
        // QString and not as the type they spell.
        EXPECT_EQ(back.typeId(), QMetaType::QString);
        EXPECT_EQ(fromQ(back.toString()), value);
    }
}

TEST(IniSectionTest, HalfSurrogatePairsAndByteOrderMarksAreWrittenSoThatBothReadersKeepThem)
{
    // UTF-8 cannot hold half pairs, so QSettings' own writer loses them; a
    // U+FEFF written as it is would make the file one that is refused.
    const Texts named = {{u"a", u"k\xD800"},
                         {u"b", u"\xDC00"
                                u"1"},
                         {u"c", u"\xDBFF\xD800"},
                         {u"d", u"\xFEFF"
                                u"1 mark"}};
    const std::string written = writeIniSection("", Section, named);
    QSettingsFile ours;
    ours.put(written);
    const QSettings settings(ours.path(), QSettings::IniFormat);
    // Our own bytes are read, because QSettings' writer would lose the half pairs under test.
    const IniValues read = valuesOf(written);
    for (const auto& [name, value] : named) {
        EXPECT_EQ(read.at(name), text(value));
        EXPECT_EQ(fromQ(settings.value(keyOf(name)).toString()), value);
    }
}

TEST(IniSectionTest, NamesOfAnyCharactersComeBack)
{
    // A "/" as QSettings spells it, a backslash, escaped the "=" after it.
    const Texts named = {{u"ends in/", u"a"}, {u"a=b;c", u"b"},    {u"[x]", u"c"},
                         {u" spaced ", u"d"}, {u"\xD800あ", u"e"}, {u"", u"f"}};
    // The reader keys its map by the decoded name, so each name must come back exactly, the empty
    // one included.
    IniValues expected;
    for (const auto& [name, value] : named)
        expected[name] = text(value);
    EXPECT_EQ(valuesOf(writeIniSection("", Section, named)), expected);
}

TEST(IniSectionTest, ASaveChangesOnlyTheLinesOfItsValues)
{
    // A CR LF file that holds a comment, another section, a spaced line with a comment, a value
    // the save has no text for, and a later section with a key that only looks like ours.
    const std::string before = "; kept comment\r\n"
                               "[General]\r\n"
                               "other=@Variant(\\0\\0\\0\\x2)\r\n"
                               "\r\n"
                               "[setting102]\r\n"
                               "user name = \"old\" ; note\r\n"
                               "foreign=a, b\r\n"
                               "length=10\r\n"
                               "[Other%20App]\r\n"
                               "unique%20key=not ours\r\n";
    const Texts texts = {{u"user name", u"new"}, {u"unique key", u"k, ey"}, {u"length", u"12"}};
    const std::string after = writeIniSection(before, Section, texts);
    // The user name line is rewritten with its name percent-encoded and its value quoted, and
    // keeps its "; note". length changes in place. unique key, which had no line, is added at the
    // end of the section, before [Other%20App], and quoted because of its comma. Every line keeps
    // CR LF.
    EXPECT_EQ(after, "; kept comment\r\n"
                     "[General]\r\n"
                     "other=@Variant(\\0\\0\\0\\x2)\r\n"
                     "\r\n"
                     "[setting102]\r\n"
                     "user%20name=\"new\"; note\r\n"
                     "foreign=a, b\r\n"
                     "length=12\r\n"
                     "unique%20key=\"k, ey\"\r\n"
                     "[Other%20App]\r\n"
                     "unique%20key=not ours\r\n");

    // QSettings reads every other value as it read it before.
    QSettingsFile file;
    file.put(before);
    std::map<QString, QVariant> others;
    {
        const QSettings settings(file.path(), QSettings::IniFormat);
        for (const QString& key : settings.allKeys())
            others[key] = settings.value(key);
    }
    file.put(after);
    const QSettings settings(file.path(), QSettings::IniFormat);
    for (const auto& [name, value] : texts)
        EXPECT_EQ(fromQ(settings.value(keyOf(name)).toString()), value);
    for (const auto& [key, value] : others) {
        // Checks every key outside the section, and foreign, the one value inside it that the save
        // was given no text for.
        if (!key.startsWith(toQ(Section) + u'/') || key == QStringLiteral("setting102/foreign")) {
            EXPECT_EQ(settings.value(key), value) << key.toStdString();
        }
    }
}

TEST(IniSectionTest, TheSectionIsAddedWhereItIsMissing)
{
    const Texts texts = {{u"seed1", u"x"}};
    struct Case {
        std::string before;
        std::string after;
    };
    // The added lines take the first line break the file uses. A file whose first break is a bare
    // CR gets seed1=x and CR, and a file with no break at all gets LF.
    const Case cases[] = {
        {"", "[setting102]\nseed1=x\n"},
        {"; comment only", "; comment only\n[setting102]\nseed1=x\n"},
        {"[setting102]", "[setting102]\nseed1=x\n"},
        {"[setting102]\nlength=4", "[setting102]\nlength=4\nseed1=x\n"},
        {"[setting102]\rlength=4\r[b]\rc=d\r", "[setting102]\rlength=4\rseed1=x\r[b]\rc=d\r"},
        // A backslash at the very end, or an escaped line break there, would
        // join the new line to the value.
        {"[setting102]\nlength=4\\", "[setting102]\nlength=4\\\n\nseed1=x\n"},
        {"[setting102]\nlength=4\\\n", "[setting102]\nlength=4\\\n\nseed1=x\n"},
        {"[setting102]\rlength=4\\\n", "[setting102]\rlength=4\\\n\r\rseed1=x\r"},
        {"[setting102]\nlength=4\\\r", "[setting102]\nlength=4\\\r\n\nseed1=x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // When the last value ends in a backslash, with or without a break after it, an empty line
        // goes before seed1, so the continuation ends there and does not swallow the new value.
        EXPECT_EQ(writeIniSection(c.before, Section, texts), c.after);
    }
}

} // namespace
