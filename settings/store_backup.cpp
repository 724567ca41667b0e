#include "settings/store_backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "platform/file_writes.h"
#include "settings/backup_folder.h"
#include "settings/ini_section.h"
#include "settings/registry_mapping.h"
#include "settings/setting_table.h"
#include "settings/user_settings_store.h"
#include "settings/variant_value.h"
#include "text/qt_text.h"
#include "text/utf16le.h"

namespace {

using namespace std::string_literals;

// The backups' names: the stem, the number, "-", the time, the suffix. The
// stores of windows with other executable names share the backup folder of
// the registry's stores, so there the stem names the program, in the one
// case the registry gives all its spellings.
const QString ExportStemTail = QStringLiteral("-backup-");
const QString ExportSuffix = QStringLiteral(".reg");
const QString FileSuffix = QStringLiteral(".bak");
constexpr int NumberDigits = 6;

// Where the backups of a store go, and how they are named.
struct BackupPlace {
    std::shared_ptr<void> hold; // keeps a checked folder open
    QString folder;             // for file operations
    QString shownFolder;        // for messages
    QString stem;
    QString suffix;
    bool isExport = false; // registry exports, not copies of a file
};

Result<BackupPlace> placeOf(const UserSettingsStore& store)
{
    const Result<std::optional<StoreFolder>> folder = store.folder();
    if (!folder)
        return folder.error();
    if (const std::optional<StoreFolder>& beside = folder.value())
        return BackupPlace{beside->hold, beside->path, beside->shownPath, beside->fileName + u'.',
                           FileSuffix,   false};
    const Result<QString> own = privateBackupFolder(store.identity().organization);
    if (!own)
        return own.error();
    return BackupPlace{nullptr,
                       own.value(),
                       QDir::toNativeSeparators(own.value()),
                       store.identity().application.toLower() + ExportStemTail,
                       ExportSuffix,
                       true};
}

// A backup's name, and its place in the order of making.
struct BackupName {
    QString name;
    bool numbered = false; // the names of earlier versions have no number
    qint64 number = 0;
    QString time;
    int second = 0; // earlier versions: 2, 3, ... for more backups within a second

    auto order() const { return std::tie(numbered, number, time, second); }
};

// The backups in the folder, newest first.
std::vector<BackupName> backupsIn(const BackupPlace& place)
{
    const QString stem = QRegularExpression::escape(place.stem);
    const QString suffix = QRegularExpression::escape(place.suffix);
    const QRegularExpression numbered(
        QStringLiteral("^%1(\\d{%3,18})-(\\d{4}-\\d\\d-\\d\\d-\\d{6})%2$")
            .arg(stem, suffix)
            .arg(NumberDigits));
    const QRegularExpression earlier(
        QStringLiteral("^%1(\\d{4}-\\d\\d-\\d\\d-\\d{6})(?:-(\\d{1,2}))?%2$").arg(stem, suffix));
    std::vector<BackupName> backups;
    for (const QString& entry :
         QDir(place.folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (const QRegularExpressionMatch match = numbered.match(entry); match.hasMatch()) {
            backups.push_back({entry, true, match.captured(1).toLongLong(), match.captured(2), 0});
        } else if (const QRegularExpressionMatch old = earlier.match(entry); old.hasMatch()) {
            const QString second = old.captured(2);
            backups.push_back(
                {entry, false, 0, old.captured(1), second.isEmpty() ? 1 : second.toInt()});
        }
    }
    std::sort(backups.begin(), backups.end(),
              [](const BackupName& a, const BackupName& b) { return b.order() < a.order(); });
    return backups;
}

// The file's bytes, or why they cannot be read.
Result<QByteArray> bytesOf(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        return Error{file.errorString().toStdString()};
    return bytes;
}

// The lines of the values that the export writer leaves out, as the
// registry editor writes data of other types: "name"=hex(type):bytes.
std::string otherDataLines(const std::vector<std::pair<std::u16string, ForeignValue>>& values)
{
    std::string lines;
    for (const auto& [name, value] : values) {
        QString line = u'"' + toQ(name) + u'"' + u'=';
        line += value.registryType == 3 ? QStringLiteral("hex:")
                                        : QStringLiteral("hex(%1):").arg(value.registryType, 0, 16);
        line += QString::fromLatin1(value.bytes.toHex(','));
        appendUtf16Le(lines, fromQ(line + QStringLiteral("\r\n")));
    }
    return lines;
}

// The store as a registry export: every value of the window's names that it
// holds, in the order of a save, wrong-typed ones as their own type.
QByteArray exportOf(const UserSettingsStore& store)
{
    std::vector<NamedValue> values;
    std::vector<std::pair<std::u16string, ForeignValue>> others;
    for (const StoredName& stored : storedNames()) {
        const QVariant value = store.heldValue(stored.name);
        if (value.typeId() == QMetaType::QString)
            values.push_back({stored.name, fromQ(value.toString())});
        else if (value.typeId() == QMetaType::Int)
            values.push_back({stored.name, static_cast<std::int32_t>(value.toInt())});
        else if (value.typeId() == qMetaTypeId<ForeignValue>())
            others.emplace_back(stored.name, value.value<ForeignValue>());
    }
    if (values.empty() && others.empty())
        return {};
    std::string bytes =
        writeRegistryExport(store.identity().settingsKeyPath(), registryValues(values));
    // Before the blank line that ends the file.
    const std::string end = "\r\0\n\0"s;
    bytes.insert(bytes.size() - end.size(), otherDataLines(others));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The INI file's values as an import of every value of the window's names:
// a text must be one, a number that is none reads as its default, as the
// window reads it, and a name the file lacks counts as absent.
Result<SectionImport> importOfIni(std::string_view bytes, const StoreIdentity& identity)
{
    const Result<IniValues> values =
        readIniSection(bytes, identity.section, settingName(Setting::OwnerKey));
    if (!values)
        return values.error();
    SectionImport import;
    import.app = fromQ(identity.application);
    import.cleared = true;
    for (const StoredName& stored : storedNames()) {
        const auto found = values->find(stored.name);
        if (found == values->end())
            continue;
        const IniValue& value = found->second;
        if (stored.row->type == SettingType::Text) {
            if (!value.text)
                return Error{"the value '" + toUtf8(stored.name) + "' is " + value.form +
                             ", not a text"};
            import.values[stored.name] = *value.text;
        } else if (const std::optional<std::int32_t> number =
                       value.text ? intOf(toQ(*value.text)) : std::nullopt) {
            import.values[stored.name] = *number;
        } else {
            import.values[stored.name] = std::nullopt;
            import.defaulted.push_back({stored.name, 0, "no number"});
        }
    }
    return import;
}

// What a backup's bytes hold, as an import of them; an error, with the line
// where there is one, when they cannot be read.
Result<SectionImport> importOf(const QByteArray& bytes, bool isExport,
                               const StoreIdentity& identity)
{
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!isExport)
        return importOfIni(view, identity);
    Result<RegistryExport> parsed = parseSettingsExport(view);
    if (!parsed)
        return parsed.error();
    return sectionImport(std::move(parsed->sections), std::nullopt);
}

// The owner key that the window would read from an import.
std::u16string ownerKeyOf(const SectionImport& import)
{
    const auto found = import.values.find(settingName(Setting::OwnerKey));
    if (found == import.values.end() || !found->second)
        return {};
    return std::get<std::u16string>(*found->second);
}

// The owner key that the window would read from a backup's bytes; nothing
// when they cannot be read.
std::optional<std::u16string> ownerKeyIn(const QByteArray& bytes, bool isExport,
                                         const StoreIdentity& identity)
{
    const Result<SectionImport> import = importOf(bytes, isExport, identity);
    if (!import)
        return std::nullopt;
    return ownerKeyOf(import.value());
}

// Writes bytes to a new owner-only file, the first free name from the
// number on. The path as the shown folder names it.
Result<QString> writeNewBackup(const BackupPlace& place, qint64 number, const QDateTime& now,
                               const QByteArray& bytes)
{
    const QString time = now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    for (int attempt = 0; attempt < 100; ++attempt, ++number) {
        const QString name = place.stem +
                             QStringLiteral("%1").arg(number, NumberDigits, 10, QLatin1Char('0')) +
                             u'-' + time + place.suffix;
        const QString path = place.folder + u'/' + name;
        const Result<void> written =
            writeNewFile(path, std::string_view(bytes.constData(), bytes.size()));
        if (written)
            return place.shownFolder + QDir::separator() + name;
        // Taken meanwhile, by a file or a link: the next number.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            continue;
        return Error{"cannot make the backup " +
                     (place.shownFolder + QDir::separator() + name).toStdString() + ": " +
                     written.error().message};
    }
    return Error{"too many backups named " +
                 (place.shownFolder + QDir::separator() + place.stem).toStdString() + "*" +
                 place.suffix.toStdString()};
}

} // namespace

Result<StoreBackup> backupStore(const UserSettingsStore& store, const QDateTime& now)
{
    const Result<BackupPlace> place = placeOf(store);
    if (!place)
        return place.error();
    QByteArray bytes;
    if (place->isExport) {
        bytes = exportOf(store);
        if (bytes.isEmpty())
            return StoreBackup{};
    } else {
        // The stem is the store file's name and a dot.
        const QString file = place->stem.chopped(1);
        if (!QFileInfo::exists(place->folder + u'/' + file))
            return StoreBackup{};
        Result<QByteArray> read = bytesOf(place->folder + u'/' + file);
        if (!read)
            return Error{"cannot read " + (place->shownFolder + u'/' + file).toStdString() + ": " +
                         read.error().message};
        bytes = std::move(read.value());
    }

    const std::vector<BackupName> backups = backupsIn(*place);
    if (!backups.empty()) {
        const Result<QByteArray> newest = bytesOf(place->folder + u'/' + backups.front().name);
        if (newest && newest.value() == bytes)
            return StoreBackup{place->shownFolder + QDir::separator() + backups.front().name,
                               false};
    }
    qint64 number = 1;
    for (const BackupName& backup : backups)
        number = std::max(number, backup.number + 1);
    Result<QString> path = writeNewBackup(*place, number, now, bytes);
    if (!path)
        return path.error();
    return StoreBackup{std::move(path.value()), true};
}

void removeOldBackups(const UserSettingsStore& store)
{
    const Result<BackupPlace> place = placeOf(store);
    if (!place)
        return; // no backups where they would be
    const std::vector<BackupName> backups = backupsIn(*place);
    if (backups.size() <= static_cast<std::size_t>(KeptBackups))
        return;
    const std::optional<std::u16string> storeKey = store.readText(settingName(Setting::OwnerKey));
    const QFileInfo folderInfo(place->folder);
    // The keys of which a newer backup is kept, the store's own among them;
    // nothing stands for a key that cannot be read, which may be another.
    std::set<std::optional<std::u16string>> keysKept;
    if (storeKey)
        keysKept.insert(*storeKey);
    for (std::size_t i = 0; i < backups.size(); ++i) {
        const QString path = place->folder + u'/' + backups[i].name;
        const Result<QByteArray> bytes = bytesOf(path);
        const std::optional<std::u16string> key =
            bytes ? ownerKeyIn(bytes.value(), place->isExport, store.identity()) : std::nullopt;
        if (keysKept.insert(key).second)
            continue;
        if (i < static_cast<std::size_t>(KeptBackups))
            continue;
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isFile() || info.ownerId() != folderInfo.ownerId())
            continue;
        QFile::remove(path);
    }
}

Result<std::vector<BackupEntry>> listBackups(const UserSettingsStore& store)
{
    const Result<BackupPlace> place = placeOf(store);
    if (!place)
        return place.error();
    const std::u16string storeKey = store.readText(settingName(Setting::OwnerKey)).value_or(u"");
    std::vector<BackupName> backups = backupsIn(*place);
    std::reverse(backups.begin(), backups.end());
    std::vector<BackupEntry> entries;
    for (const BackupName& backup : backups) {
        BackupEntry entry;
        entry.name = backup.name;
        entry.path = place->shownFolder + QDir::separator() + backup.name;
        entry.time = QDateTime::fromString(backup.time, QStringLiteral("yyyy-MM-dd-HHmmss"));
        const Result<QByteArray> bytes = bytesOf(place->folder + u'/' + backup.name);
        const Result<SectionImport> import =
            bytes ? importOf(bytes.value(), place->isExport, store.identity())
                  : Result<SectionImport>(bytes.error());
        if (!import) {
            entry.key = BackupEntry::Key::Unreadable;
            entry.problem = import.error();
        } else {
            entry.key = ownerKeyOf(import.value()) == storeKey ? BackupEntry::Key::Current
                                                               : BackupEntry::Key::Other;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

Result<SectionImport> backupImport(const UserSettingsStore& store, const QString& backup)
{
    const Result<BackupPlace> place = placeOf(store);
    if (!place)
        return place.error();
    const std::vector<BackupName> backups = backupsIn(*place);
    const bool listed = std::any_of(backups.begin(), backups.end(),
                                    [&](const BackupName& known) { return known.name == backup; });
    const QString path = listed ? place->folder + u'/' + backup : backup;
    const QFileInfo info(path);
    if (!info.exists())
        return Error{"no such backup; `backups` lists them"};
    // A FIFO or a device would block or never end.
    if (!info.isFile())
        return Error{"not a regular file"};
    if (info.size() > static_cast<qint64>(RegistryExportMaxBytes))
        return Error{"too large to be a backup"};
    const Result<QByteArray> bytes = bytesOf(path);
    if (!bytes)
        return Error{"cannot read: " + bytes.error().message};
    return importOf(bytes.value(), place->isExport, store.identity());
}
