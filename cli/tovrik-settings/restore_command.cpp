/*
 * Implements restore, which puts a kept copy's values back into the store the way import applies a
 * file. In order, the store is checked, the write lock is taken, the session reads the named copy,
 * and an owner key holding a control character is refused. Only then is the current store backed
 * up and the import applied. Failure handling, the removal of old backups and the reports follow
 * import's steps.
 */
#include "cli/tovrik-settings/settings_command.h"
#include "settings/registry_mapping.h"
#include "settings/setting_table.h"
#include "text/control_characters.h"

namespace {

class RestoreCommand : public SettingsCommand {
public:
    QString name() const override { return QStringLiteral("restore"); }
    QString synopsis() const override { return QStringLiteral("restore BACKUP"); }
    QString description() const override
    {
        return QStringLiteral("Put back the settings of a copy that backups lists (its name, or "
                              "its path), as import takes a file: the store is copied first, and "
                              "a copy that cannot be read changes nothing.");
    }
    QStringList argumentNames() const override { return {QStringLiteral("BACKUP")}; }

    ExitStatus run(const CommandInput& input, std::ostream& out) const override
    {
        const QString& name = input.arguments.front();
        StoreSession& session = input.session;
        checkedStore(session);
        takeWriteLock(session);
        // The lock is already held here, so the copy is read while no other tovrik-settings write
        // can change the store or its backups.
        const Result<SectionImport> read = session.backupImport(name);
        if (!read)
            throw CommandFailure{fileMessage(name, read.error().line, read.error().message)};
        const SectionImport& import = read.value();
        // This is the same refusal as import makes, but it names no line, since the session's
        // reading of a copy gives no line for the key.
        const auto key = import.values.find(settingName(Setting::OwnerKey));
        if (key != import.values.end() && key->second &&
            holdsControlCharacters(std::get<std::u16string>(*key->second)))
            throw CommandFailure{fileMessage(name, 0,
                                             "its owner key holds a control character (a tab, a "
                                             "line break, ...), which no owner key may hold")};

        // The settings being replaced are copied first, like any write's, before applyImport
        // changes the store.
        const StoreBackup backup = backUp(session);
        SettingsStore& store = checkedStore(session);
        const SeedEntropy entropy = input.env.seedEntropy ? input.env.seedEntropy() : SeedEntropy{};
        const std::optional<StoredSettings> restored = applyImport(store, import, entropy);
        if (!restored)
            failWrite(session, backup);
        session.removeOldBackups();
        // restored is dereferenced only after the failure branch above.
        if (restored->ownerKey.empty())
            warn(input, "the owner key is now empty, so anyone can work out your passwords; set "
                        "one with tovrik-settings set-owner-key");
        out << "Restored the settings of " << shownPath(name) << ".\n";
        reportSettings(out, *restored);
        reportBackup(out, backup);
        return ExitStatus::Ok;
    }
};

} // namespace

std::unique_ptr<SettingsCommand> makeRestoreCommand()
{
    return std::make_unique<RestoreCommand>();
}
