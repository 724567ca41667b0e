/*
 * Implements the backups command. It first makes checkedStore accept the store, then asks the
 * session for the copies it keeps and prints one line for each copy: its name, when it was made
 * and what the session says of its owner key. When no copies are kept, a single sentence is
 * printed instead. When the listing fails, the command ends with a CommandFailure carrying the
 * session's message. makeBackupsCommand hands the command out as a SettingsCommand.
 */
#include "cli/tovrik-settings/settings_command.h"

namespace {

class BackupsCommand : public SettingsCommand {
public:
    QString name() const override { return QStringLiteral("backups"); }
    QString synopsis() const override { return QStringLiteral("backups"); }
    QString description() const override
    {
        return QStringLiteral("List the copies kept of the store, oldest first: each one's name "
                              "(which restore takes), when it was made, and whether its owner "
                              "key is the current one, another, or cannot be read (never the "
                              "key itself).");
    }

    ExitStatus run(const CommandInput& input, std::ostream& out) const override
    {
        StoreSession& session = input.session;
        // Which key is current is the store's to say: it must be readable.
        checkedStore(session);
        // The session lists the copies oldest first. A store that keeps none gets an empty list
        // from the base StoreSession, not an error.
        const Result<std::vector<BackupEntry>> listed = session.backups();
        if (!listed)
            throw CommandFailure{listed.error().message};
        const std::vector<BackupEntry>& backups = listed.value();
        if (backups.empty()) {
            out << "No copies of " << shownPath(session.location()) << " are kept.\n";
            return ExitStatus::Ok;
        }
        out << "Copies of " << shownPath(session.location()) << ", oldest first:\n";
        for (const BackupEntry& backup : backups) {
            // The name printed is the one that restore takes. A copy whose time is not valid shows
            // "(time unknown)" in place of the formatted time, so every line still has three
            // columns.
            out << "  " << shownPath(backup.name) << "  "
                << (backup.time.isValid()
                        ? backup.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()
                        : std::string("(time unknown)"))
                << "  ";
            switch (backup.key) {
            case BackupEntry::Key::Current: out << "the current owner key"; break;
            case BackupEntry::Key::Other: out << "another owner key"; break;
            case BackupEntry::Key::Unreadable:
                out << "cannot be read ("
                    << (backup.problem.line > 0
                            ? "line " + std::to_string(backup.problem.line) + ": "
                            : std::string())
                    << backup.problem.message << ")";
                break;
            }
            out << '\n';
        }
        return ExitStatus::Ok;
    }
};

} // namespace

std::unique_ptr<SettingsCommand> makeBackupsCommand()
{
    return std::make_unique<BackupsCommand>();
}
