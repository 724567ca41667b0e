/*
 * Writes a fish completion script as text from CompletionTables. It turns off file completion for
 * the program, then writes one complete line for each option and for each command argument that
 * takes something. Options that only some commands take, and command arguments, are guarded by -n
 * conditions. Those conditions call the helper functions __ID_command and __ID_at, which are
 * written only when the program has commands and which rebuild the command and argument count from
 * the tokens before the cursor. __ID_set_names runs the settings program's set-names, passing on
 * the store option's value if one was typed.
 */
#include "cli/common/completion_shells.h"

using namespace completion_shells;

namespace {

// Quoted for fish, whose single quotes take \\ and \'.
QString fishQuote(QString text)
{
    // Backslashes are doubled first; done after the quotes, the backslashes added before them
    // would be doubled as well.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + text + u'\'';
}

QString fishValueArguments(CompletionValue value, const QStringList& choices, const QString& id)
{
    switch (value) {
    case CompletionValue::File: return QStringLiteral(" -r -F");
    // -x requires a value and keeps files off; -a takes a command substitution that fish runs each
    // time it completes.
    case CompletionValue::SetName: return QStringLiteral(" -x -a '(__%1_set_names)'").arg(id);
    case CompletionValue::Choice: return QStringLiteral(" -x -a ") + fishQuote(choices.join(u' '));
    case CompletionValue::None: break;
    }
    // A free-text value still gets -x, so fish knows the option takes a value but offers neither
    // words nor files.
    return QStringLiteral(" -x");
}

// The same for an argument, which has no option to require it.
QString fishArgument(CompletionValue value, const QString& id)
{
    // An argument has no option to require it, so -x becomes -f, which only keeps files off. A
    // file argument gets -F, which offers files despite the global -f.
    return value == CompletionValue::File
               ? QStringLiteral(" -F")
               : fishValueArguments(value, {}, id)
                     .replace(QStringLiteral("-x"), QStringLiteral("-f"));
}

} // namespace

namespace completion_shells {

QString fishScript(const CompletionTables& tables)
{
    const QString id = identifier(tables.program);
    const QString c = QStringLiteral("complete -c ") + fishQuote(tables.program);
    QString s = QStringLiteral("# fish completion for %1, made by %1 --completion fish.\n\n")
                    .arg(tables.program);
    // Files only where a file is taken.
    s += c + QStringLiteral(" -f\n\n");

    if (completesSetNames(tables)) {
        s += QStringLiteral("function __%1_set_names\n"
                            "    set -l args set-names\n")
                 .arg(id);
        // Both --name and -name are looked for, with the value either in the next token or after =
        // in the same token; the value is passed on as --name VALUE.
        if (!tables.storeOption.isEmpty())
            s += QStringLiteral("    set -l tokens (commandline -opc)\n"
                                "    for i in (seq (count $tokens))\n"
                                "        switch $tokens[$i]\n"
                                "            case %1 -%2\n"
                                "                set -l next (math $i + 1)\n"
                                "                set -q tokens[$next]; and set -a args %1 "
                                "$tokens[$next]\n"
                                "            case '%1=*' '-%2=*'\n"
                                "                set -a args %1 (string replace -r '^[^=]*=' '' "
                                "-- $tokens[$i])\n"
                                "        end\n"
                                "    end\n")
                     .arg(optionWord(tables.storeOption), tables.storeOption);
        s += QStringLiteral("    command %1 $args 2>/dev/null\n"
                            "end\n\n")
                 .arg(tables.setNamesProgram);
    }

    // Every spelling of a value option is listed. A one-letter name adds an empty string that
    // removeAll drops, so "s" and "seed" end up as -s, --seed and -seed.
    QStringList valueOptions;
    for (const CompletionOption& option : tables.options)
        if (option.takesValue)
            for (const QString& name : option.names)
                valueOptions << optionWord(name) << (name.size() > 1 ? u'-' + name : QString());
    valueOptions.removeAll(QString());

    if (!tables.commands.empty()) {
        // The command word and the number of its arguments before the
        // token completed, one a line; fails before the command word.
        s += QStringLiteral("function __%1_command\n"
                            "    set -l tokens (commandline -opc)\n"
                            "    set -e tokens[1]\n"
                            "    set -l skip 0\n"
                            "    set -l command\n"
                            "    set -l count 0\n"
                            "    for token in $tokens\n"
                            "        if test $skip = 1\n"
                            "            set skip 0\n"
                            "            continue\n"
                            "        end\n"
                            "        switch $token\n")
                 .arg(id);
        // The listed spellings set skip, so the option's value is not taken for the command or
        // counted as an argument; --opt=value in one token falls under '-*'.
        if (!valueOptions.isEmpty())
            s += QStringLiteral("            case %1\n"
                                "                set skip 1\n")
                     .arg(valueOptions.join(u' '));
        s += QStringLiteral("            case '-*'\n"
                            "            case '*'\n"
                            "                if set -q command[1]\n"
                            "                    set count (math $count + 1)\n"
                            "                else\n"
                            "                    set command $token\n"
                            "                end\n"
                            "        end\n"
                            "    end\n"
                            "    set -q command[1]; or return 1\n"
                            "    printf '%s\\n' $command $count\n"
                            "end\n\n"
                            "# Whether the command is argv[1], and argv[2] of its arguments "
                            "precede the token.\n"
                            "function __%1_at\n"
                            "    set -l at (__%1_command); or return 1\n"
                            "    test \"$at[1]\" = \"$argv[1]\"; or return 1\n"
                            "    not set -q argv[2]; or test \"$at[2]\" = \"$argv[2]\"\n"
                            "end\n\n")
                 .arg(id);
        // Command names are offered only while __ID_command finds no command among the earlier
        // tokens.
        for (const CompletionCommand& command : tables.commands)
            s += c + QStringLiteral(" -n 'not __%1_command >/dev/null' -a %2 -d %3\n")
                         .arg(id, fishQuote(command.name), fishQuote(command.description));
        s += u'\n';
    }

    for (const CompletionOption& option : tables.options) {
        QString line = c;
        // An option that some commands list gets a condition of __ID_at NAME for each of them,
        // joined with "; or"; any other option is offered everywhere.
        if (belongsToCommands(tables, option)) {
            QStringList conditions;
            for (const CompletionCommand& command : tables.commands)
                if (command.options.contains(option.names.front()))
                    conditions << QStringLiteral("__%1_at %2").arg(id, command.name);
            line += QStringLiteral(" -n ") + fishQuote(conditions.join(QStringLiteral("; or ")));
        }
        for (const QString& name : option.names)
            line += (name.size() == 1 ? QStringLiteral(" -s ") : QStringLiteral(" -l ")) + name;
        if (option.takesValue)
            line += fishValueArguments(option.value, option.choices, id);
        line += QStringLiteral(" -d ") + fishQuote(option.description);
        s += line + u'\n';
    }
    // The condition __ID_at NAME i holds when the command is NAME and i of its arguments come
    // before the token, so it completes argument i. The second arg call fills %3 with the index.
    for (const CompletionCommand& command : tables.commands)
        for (std::size_t i = 0; i < command.arguments.size(); ++i)
            if (command.arguments[i].value != CompletionValue::None)
                s += c +
                     QStringLiteral(" -n %1").arg(
                         fishQuote(QStringLiteral("__%1_at %2 %3").arg(id, command.name).arg(i))) +
                     fishArgument(command.arguments[i].value, id) + u'\n';
    return s;
}

} // namespace completion_shells
