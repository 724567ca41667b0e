/*
 * Imports settings from a registry export file. Everything about the file is checked before the
 * store is touched: its size and type, the parse, the choice of one program's section, and an
 * owner key holding a control character. Only then is the write lock taken, a backup kept and the
 * import applied. A failed write goes to failWrite with that backup. After a write that succeeded,
 * old backups are removed and the result is reported, with warnings for an empty owner key, a
 * guessed encoding and numbers imported as their defaults.
 */
#include <QFile>
#include <QFileInfo>

#include "cli/common/display_text.h"
#include "cli/tovrik-settings/settings_command.h"
#include "settings/registry_mapping.h"
#include "settings/setting_table.h"
#include "text/control_characters.h"
#include "text/qt_text.h"

namespace {

// Larger than any settings export; a bigger file is refused unread.
constexpr qint64 MaxImportBytes = RegistryExportMaxBytes;

// Reads the whole file, refusing a missing, non-regular or oversized one with a CommandFailure
// that names the file.
QByteArray readImportFile(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        throw CommandFailure{fileMessage(file, 0, "no such file")};
    // A FIFO or a device would block or never end.
    if (!info.isFile())
        throw CommandFailure{fileMessage(file, 0, "not a regular file")};
    if (info.size() > MaxImportBytes)
        throw CommandFailure{fileMessage(file, 0, "too large to be a settings export")};
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw CommandFailure{
            fileMessage(file, 0, "cannot read: " + in.errorString().toStdString())};
    // One byte beyond the limit is asked for, so that a file grown since the size check is still
    // caught. For example, a file now one byte over the limit reads MaxImportBytes + 1 bytes and
    // is refused below.
    QByteArray bytes = in.read(MaxImportBytes + 1);
    if (in.error() != QFileDevice::NoError)
        throw CommandFailure{
            fileMessage(file, 0, "cannot read: " + in.errorString().toStdString())};
    if (bytes.size() > MaxImportBytes)
        throw CommandFailure{fileMessage(file, 0, "too large to be a settings export")};
    return bytes;
}

// An owner key that the file sets must be one that can be typed: a control
// character in it is refused, with the line that sets it.
void refuseUntypableOwnerKey(const QString& file, const SectionImport& import,
                             const std::vector<RegistrySection>& sections)
{
    const std::u16string keyName = settingName(Setting::OwnerKey);
    // No entry for the owner key, or an entry with no value, leaves nothing to check.
    const auto set = import.values.find(keyName);
    if (set == import.values.end() || !set->second)
        return;
    if (!holdsControlCharacters(std::get<std::u16string>(*set->second)))
        return;
    int line = 0;
    for (const RegistrySection& section : sections)
        if (registryNameKey(section.name) == registryNameKey(import.app))
            for (const RegistryValue& value : section.values)
                if (registryNameKey(value.name) == registryNameKey(keyName))
                    line = value.line; // the last one sets it
    throw CommandFailure{fileMessage(file, line,
                                     "the owner key ('" + toUtf8(keyName) +
                                         "') holds a control character (a tab, a line break, an "
                                         "escape, ...), which no owner key may hold")};
}

class ImportCommand : public SettingsCommand {
public:
    QString name() const override { return QStringLiteral("import"); }
    QString synopsis() const override { return QStringLiteral("import FILE [--app NAME]"); }
    QString description() const override
    {
        return QStringLiteral("Take the settings from a Windows registry export (.reg); when it "
                              "holds the settings of several programs, NAME chooses one.");
    }
    QStringList argumentNames() const override { return {QStringLiteral("FILE")}; }
    std::vector<const QCommandLineOption*> options(const SettingsOptions& o) const override
    {
        return {&o.app};
    }

    ExitStatus run(const CommandInput& input, std::ostream& out) const override
    {
        const SettingsEnvironment& env = input.env;
        const QString& file = input.arguments.front();
        const std::optional<std::u16string> app = appOption(input.parser, input.options);
        // The file is read, parsed and chosen from before the lock is taken, so a bad file fails
        // without locking, backing up or writing anything.
        const QByteArray bytes = readImportFile(file);
        const Result<RegistryExport> parsed = parseSettingsExport(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (!parsed)
            throw CommandFailure{fileMessage(file, parsed.error().line, parsed.error().message)};
        const RegistryExport& exported = parsed.value();
        const Result<SectionImport> chosen = sectionImport(exported.sections, app);
        if (!chosen)
            throw CommandFailure{fileMessage(file, chosen.error().line, chosen.error().message)};
        const SectionImport& import = chosen.value();
        refuseUntypableOwnerKey(file, import, exported.sections);

        StoreSession& session = input.session;
        // The order follows StoreSession's rule for a write: lock first, which reads the store
        // again, then the backup, then the store as it is under the lock.
        takeWriteLock(session);
        const StoreBackup backup = backUp(session);
        SettingsStore& store = checkedStore(session);
        // An environment without a seedEntropy source gives applyImport a default-constructed
        // SeedEntropy.
        const SeedEntropy entropy = env.seedEntropy ? env.seedEntropy() : SeedEntropy{};
        const std::optional<StoredSettings> imported = applyImport(store, import, entropy);
        // applyImport yields nothing when the write failed, and failWrite gets the backup that was
        // made for this write.
        if (!imported)
            failWrite(session, backup);
        // Old backups are removed only once the import has been written.
        session.removeOldBackups();
        const StoredSettings& model = *imported;
        if (model.ownerKey.empty())
            warn(input, "the owner key is now empty, so anyone can work out your passwords; set "
                        "one with tovrik-settings set-owner-key");
        // Without a byte order mark the bytes alone chose the encoding.
        if (exported.encodingGuessed)
            out << "Read " << shownPath(file) << " as " << registryEncodingName(exported.encoding)
                << " (it has no byte order mark).\n";
        // The app named is the section actually chosen, which may differ from what --app said when
        // the file holds a single program.
        out << "Imported the settings of " << quotedDisplayText(import.app) << " from "
            << shownPath(file) << ".\n";
        // The window reads such a number as its default, so the import
        // takes that too, and says so.
        for (const DefaultedValue& value : import.defaulted)
            out << fileMessage(file, value.line,
                               "the number " + quotedDisplayText(value.name) + " is " + value.type +
                                   ", not a dword; imported as its default, as the window reads it")
                << "\n";
        reportSettings(out, model);
        reportBackup(out, backup);
        return ExitStatus::Ok;
    }
};

} // namespace

std::unique_ptr<SettingsCommand> makeImportCommand()
{
    return std::make_unique<ImportCommand>();
}
