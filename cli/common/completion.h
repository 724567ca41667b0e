#pragma once

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// The scripts that teach bash, zsh and fish a program's command line. They
// are made from the options and commands that the program parses and its
// help lists, so that an option added there is completed too.

enum class Shell { Bash, Zsh, Fish };

// The shells by the names --completion takes.
std::optional<Shell> shellNamed(const QString& name);
inline const QStringList ShellNames{QStringLiteral("bash"), QStringLiteral("zsh"),
                                    QStringLiteral("fish")};

// What a shell offers for an option's value or a command's argument.
enum class CompletionValue {
    None,    // free text: nothing to offer
    File,    // a file name
    SetName, // the name of a stored character set (from `SETTINGS set-names`)
    Choice,  // one of a fixed list of words
};

// What a value named NAME in the help takes, by that name: FILE (or a name
// ending in FILE) is a file; anything else is free text.
CompletionValue completionValueNamed(const QString& valueName);

struct CompletionOption {
    QStringList names; // as the option has them: "h", "help"
    QString description;
    bool takesValue = false;
    QString valueName;
    CompletionValue value = CompletionValue::None;
    QStringList choices; // for Choice
};

// The option as its help describes it; its value by its value's name.
CompletionOption completionOptionOf(const QCommandLineOption& option);

struct CompletionArgument {
    QString name; // as the help names it: FILE
    CompletionValue value = CompletionValue::None;
};

struct CompletionCommand {
    QString name;
    QString description;
    QStringList options; // the first names of the options that only some commands take
    std::vector<CompletionArgument> arguments;
};

// A program's command line as a shell completes it.
struct CompletionTables {
    QString program;
    // Every option the program parses (the hidden ones left out), each
    // taken with every command unless some command lists it.
    std::vector<CompletionOption> options;
    // The words that name the program's commands, if it has any.
    std::vector<CompletionCommand> commands;
    // The program whose `set-names` prints the stored sets, one a line, and
    // the option of this program whose value is passed on to it to name the
    // store (empty: none).
    QString setNamesProgram;
    QString storeOption;
};

// The script, in UTF-8, that completes the program of tables in shell.
std::string completionScript(const CompletionTables& tables, Shell shell);
