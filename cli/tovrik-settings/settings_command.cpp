/*
 * Shared helpers for the tovrik-settings commands: the list of commands in help order, checks on
 * --app, and message formatting. Each helper that wraps a StoreSession call turns its failed
 * Result into a CommandFailure carrying the error's message, so commands need no error branches of
 * their own. A command that writes first takes the lock with takeWriteLock, then calls backUp
 * before changing anything. When the flush fails it calls failWrite with that backup, which
 * decides whether the backup can go.
 */
#include "cli/tovrik-settings/settings_command.h"

#include "cli/common/arguments.h"
#include "cli/common/display_text.h"
#include "settings/program_names.h"
#include "settings/store_backup.h"
#include "text/qt_text.h"

// The push order here is the order the help lists the commands in.
std::vector<std::unique_ptr<SettingsCommand>> settingsCommands()
{
    std::vector<std::unique_ptr<SettingsCommand>> commands;
    commands.push_back(makePathCommand());
    commands.push_back(makeShowCommand());
    commands.push_back(makeSetNamesCommand());
    commands.push_back(makeSetOwnerKeyCommand());
    commands.push_back(makeImportCommand());
    commands.push_back(makeExportCommand());
    commands.push_back(makeBackupsCommand());
    commands.push_back(makeRestoreCommand());
    return commands;
}

std::vector<const QCommandLineOption*> allOptions(const SettingsOptions& options)
{
    // These are all four members of SettingsOptions; only app is taken by every command, as
    // everyCommandTakes says.
    return {&options.revealKey, &options.clear, &options.generate, &options.app};
}

void warn(const CommandInput& input, std::string_view message)
{
    printMessage(input.err, SettingsProgramName, "warning: " + std::string(message));
}

// On success this returns a reference to the store the session owns, so it stays valid only as
// long as the session does.
SettingsStore& checkedStore(StoreSession& session)
{
    const Result<SettingsStore*> store = session.store();
    if (!store)
        throw CommandFailure{store.error().message};
    return *store.value();
}

void takeWriteLock(StoreSession& session)
{
    if (const Result<void> locked = session.lockForWriting(); !locked)
        throw CommandFailure{locked.error().message};
}

StoreBackup backUp(StoreSession& session)
{
    Result<StoreBackup> backup = session.backUp();
    if (!backup)
        throw CommandFailure{backup.error().message};
    // The Result is local, so the backup is moved out of it rather than copied.
    return std::move(backup.value());
}

void failWrite(StoreSession& session, const StoreBackup& backup)
{
    const StoreWrite write = session.lastWrite();
    const std::string where = shownPath(session.location());
    const std::string why = write.why.toStdString();
    // An unchanged store holds the same values as the backup just made, so the backup is removed.
    // An empty why drops the parenthesis, giving "could not write the settings to P; they are
    // unchanged".
    if (write.outcome == StoreWrite::Outcome::Unchanged) {
        if (backup.made)
            session.removeBackup(backup.path);
        throw CommandFailure{"could not write the settings to " + where +
                             (why.empty() ? std::string() : " (" + why + ")") +
                             "; they are unchanged"};
    }
    // The store holds some or all of the new values: the backup may be the
    // only copy of the earlier ones.
    std::string message = write.outcome == StoreWrite::Outcome::Unsynced
                              ? "the settings were written to " + where + ", but " + why
                              : "could not write every setting to " + where + " (" + why +
                                    "), so some may have changed";
    // The backup path is empty when nothing was stored before, and then there is nothing earlier
    // to point to.
    if (!backup.path.isEmpty())
        message += "; the earlier settings are kept in " + shownPath(backup.path);
    throw CommandFailure{message};
}

void reportBackup(std::ostream& out, const StoreBackup& backup)
{
    // This prints nothing when no backup was made, so a write into an empty store reports no copy.
    if (!backup.path.isEmpty())
        out << "The earlier settings are kept in " << shownPath(backup.path) << " (the last "
            << KeptBackups
            << " such copies are kept, and the last of each earlier owner key; older ones "
               "are removed; tovrik-settings backups lists them).\n";
}

void reportSettings(std::ostream& out, const StoredSettings& model)
{
    // The owner key is given only as "empty" or its length, never its text. A setCount of 1 reads
    // "1 character set", and 3 reads "3 character sets".
    out << "Owner name " << quotedDisplayText(model.ownerName) << ", owner key "
        << (model.ownerKey.empty() ? std::string("empty") : characterCount(model.ownerKey)) << ", "
        << model.sets.setCount << (model.sets.setCount == 1 ? " character set" : " character sets")
        << "; tovrik-settings show prints the rest.\n";
}

std::string characterCount(std::u16string_view text)
{
    // toUcs4 joins each surrogate pair into one code point. So "a" followed by an emoji is 3
    // UTF-16 units but "2 characters".
    const qsizetype count = toQ(text).toUcs4().size();
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

std::string shownPath(const QString& path)
{
    return displayText(fromQ(path));
}

std::string fileMessage(const QString& file, int line, const std::string& message)
{
    // Appended piece by piece: GCC 12 warns, wrongly, about a literal
    // joined to a temporary string in optimised builds.
    std::string text = file.toStdString();
    // A line of 0 or less leaves the line part out: "f.ini: msg" rather than "f.ini:12: msg".
    if (line > 0) {
        text += ':';
        text += std::to_string(line);
    }
    text += ": ";
    text += message;
    return text;
}

std::optional<std::u16string> appOption(const QCommandLineParser& parser,
                                        const SettingsOptions& options)
{
    // Without --app the result is empty, and the caller falls back to the window's own program.
    if (!parser.isSet(options.app))
        return std::nullopt;
    const QString name = parser.value(options.app);
    // A bad name is a usage error, not a CommandFailure, since the fault is in the command line.
    if (!isProgramName(name))
        throw UsageError{BadProgramNameMessage};
    return fromQ(name);
}
