/*
 * Builds the tovrik-settings command line from settingsCommands(), so the help, the registered
 * options and the shell completion all come from the same list. runSettings parses the arguments,
 * then inside commandLine.run does the following in order: it picks the command by the first
 * positional word, checks the count of the remaining words, checks that every option given belongs
 * to that command, opens one StoreSession for the --app name and runs the command. UsageError and
 * CommandFailure thrown there propagate out of the lambda into commandLine.run.
 */
#include "cli/tovrik-settings/run_settings.h"

#include <algorithm>

#include "cli/common/help_text.h"
#include "cli/common/store_help.h"
#include "cli/tovrik-settings/settings_command.h"
#include "settings/program_names.h"
#include "settings/store_backup.h"
#include "text/qt_text.h"

namespace {

// The help's text above the options: the commands, and what they keep to,
// in whole sentences, the platform's own in paragraphs of their own.
QString description(const std::vector<std::unique_ptr<SettingsCommand>>& commands)
{
    // Each command contributes its synopsis on one line, followed by its description as wrapped
    // text.
    QString list = QStringLiteral("Commands:\n");
    for (const auto& command : commands)
        list +=
            QStringLiteral("  ") + command->synopsis() + u'\n' + wrapped(command->description(), 6);
    // The exit codes are filled in through exitCode, so the help states the numbers that
    // runSettings really returns.
    return QStringLiteral("Look at and change the settings of the Tovrik window.\n\n") + list +
           u'\n' +
           helpParagraphs({
               QStringLiteral("The commands set-owner-key, import and restore refuse while the "
                              "window runs, since its next save would undo them; export takes "
                              "the same lock, and never writes over the store file. Before a "
                              "command changes the store, a copy of it is kept, numbered in the "
                              "order made (none when the newest copy is the same); the last %1 "
                              "copies are kept, and the last of each earlier owner key; older "
                              "ones are removed.")
                   .arg(KeptBackups),
               storePlaceHelp(),
               QStringLiteral("Exit status: %1 on success; %2 on failure (nothing is changed), "
                              "which includes a store that cannot be read; %3 on bad usage; %4 if "
                              "the output cannot be written.")
                   .arg(exitCode(ExitStatus::Ok))
                   .arg(exitCode(ExitStatus::Failure))
                   .arg(exitCode(ExitStatus::Usage))
                   .arg(exitCode(ExitStatus::OutputFailed)),
               unsafeStoreHelp(exitCode(ExitStatus::Failure)),
           });
}

// The commands as the shell completion offers them: each argument by its
// name, and the options that it alone takes.
std::vector<CompletionCommand>
completionCommands(const std::vector<std::unique_ptr<SettingsCommand>>& commands,
                   const SettingsOptions& options)
{
    std::vector<CompletionCommand> completions;
    for (const auto& command : commands) {
        CompletionCommand completion{command->name(), command->description(), {}, {}};
        // Options that every command takes are left out, so each command's completion lists only
        // its own options.
        for (const QCommandLineOption* option : command->options(options))
            if (!everyCommandTakes(options, option))
                completion.options.push_back(option->names().front());
        for (const QString& name : command->argumentNames())
            completion.arguments.push_back({name, completionValueNamed(name)});
        completions.push_back(std::move(completion));
    }
    return completions;
}

// Joins the names in the order of the commands. For example, the path and restore commands give
// "path, restore".
QString commandNames(const std::vector<std::unique_ptr<SettingsCommand>>& commands)
{
    QStringList names;
    for (const auto& command : commands)
        names.push_back(command->name());
    return names.join(QStringLiteral(", "));
}

} // namespace

ExitStatus runSettings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const SettingsEnvironment& env)
{
    const std::vector<std::unique_ptr<SettingsCommand>> commands = settingsCommands();
    const SettingsOptions options;
    CommandLine commandLine(SettingsProgramName, "COMMAND [OPTION]...", description(commands));
    QCommandLineParser& parser = commandLine.parser();
    // Every option is registered whatever the command. Whether a given option belongs to the
    // command is checked only once the command is known.
    for (const QCommandLineOption* option : allOptions(options))
        commandLine.addOptions({*option});
    commandLine.setCommands(completionCommands(commands, options));
    // A status from parse means the run is already over, so no command is chosen.
    if (const auto done = commandLine.parse(args, env.argumentsAreUtf8, out, err))
        return *done;

    return commandLine.run(out, err, [&] {
        QStringList positional = parser.positionalArguments();
        if (positional.isEmpty())
            throw UsageError{"a command is missing: " + commandNames(commands).toStdString()};
        const QString word = positional.takeFirst();
        // The match uses QString equality, which is exact and case-sensitive, so "Path" is an
        // unknown command.
        const auto found = std::find_if(commands.begin(), commands.end(), [&](const auto& command) {
            return command->name() == word;
        });
        if (found == commands.end())
            throw UsageError{"unknown command; the commands are " +
                             commandNames(commands).toStdString()};
        const SettingsCommand& command = **found;
        const QStringList argumentNames = command.argumentNames();
        // The count must match exactly. For example, "import" alone fails with "import takes
        // FILE", and "path x" fails with "path takes no further argument".
        if (positional.size() != argumentNames.size())
            throw UsageError{command.name().toStdString() +
                             (argumentNames.isEmpty()
                                  ? std::string(" takes no further argument")
                                  : " takes " + argumentNames.join(u' ').toStdString())};
        // For each option set that is not shared by every command and not in this command's list,
        // the error names every command that does list it, joined by " and ".
        for (const QCommandLineOption* option : allOptions(options)) {
            const auto takes = command.options(options);
            if (everyCommandTakes(options, option))
                continue;
            if (parser.isSet(*option) &&
                std::find(takes.begin(), takes.end(), option) == takes.end()) {
                QStringList owners;
                for (const auto& other : commands) {
                    const auto otherTakes = other->options(options);
                    if (std::find(otherTakes.begin(), otherTakes.end(), option) != otherTakes.end())
                        owners.push_back(other->name());
                }
                throw UsageError{"--" + option->names().front().toStdString() + " belongs to " +
                                 owners.join(QStringLiteral(" and ")).toStdString()};
            }
        }
        // One session for the whole command: the store is opened once, and
        // a write holds the lock and the backup through it.
        const std::optional<std::u16string> app = appOption(parser, options);
        // An environment without openSession fails with a message, rather than calling an empty
        // std::function.
        if (!env.openSession)
            throw CommandFailure{"there is no settings store to open"};
        // An empty app string asks openSession for the window's usual store.
        const std::unique_ptr<StoreSession> session = env.openSession(toQ(app.value_or(u"")));
        // input refers to session, which lives in this scope until command.run returns, so one
        // store and one lock serve the whole command.
        const CommandInput input{env, *session, parser, options, positional, err};
        return command.run(input, out);
    });
}
