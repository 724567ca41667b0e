/*
 * Writes a zsh completion script for a program from its completion tables, returned as one string.
 * zshScript builds the #compdef header and, where set names are completed, a helper that lists
 * them by running a program. It then writes a function named after identifier(tables.program). The
 * anonymous helpers turn each option into an _arguments spec and escape its texts. A program
 * without commands gets a single _arguments call. One with commands gets a state machine that
 * first completes the command name, then that command's own options and numbered arguments.
 */
#include "cli/common/completion_shells.h"

#include <QRegularExpression>

using namespace completion_shells;

namespace {

// Escaped for the [description] and the messages of an _arguments tables.
QString zshArgumentsText(QString text)
{
    // Puts a backslash before each backslash, bracket and colon, which _arguments would otherwise
    // read as the end of the description or as a field separator. In the replacement the first
    // backslash is literal and \1 brings back the matched character.
    static const QRegularExpression special(QStringLiteral("([\\\\\\[\\]:])"));
    return text.replace(special, QStringLiteral("\\\\1"));
}

QString zshAction(CompletionValue value, const QStringList& choices, const QString& id)
{
    switch (value) {
    case CompletionValue::File: return QStringLiteral("_files");
    case CompletionValue::SetName: return QStringLiteral("_%1_set_names").arg(id);
    case CompletionValue::Choice: return u'(' + choices.join(u' ') + u')';
    case CompletionValue::None: break;
    }
    // A single space is the _arguments action that shows the message but offers no completions; it
    // is used for values with no completion kind.
    return QStringLiteral(" ");
}

// The _arguments lines of the options, one a line.
QString zshOptionLines(const std::vector<const CompletionOption*>& options, const QString& id,
                       const QString& indent)
{
    QString s;
    for (const CompletionOption* option : options)
        for (const QString& name : option->names) {
            // Each name of an option gets a spec of its own. A value-taking option becomes
            // word=[description]:value name:action, and the '=' lets its value follow in the same
            // word or the next.
            QString line = optionWord(name);
            if (option->takesValue)
                line += u'=';
            line += u'[' + zshArgumentsText(option->description) + u']';
            if (option->takesValue)
                line += u':' + zshArgumentsText(option->valueName) + u':' +
                        zshAction(option->value, option->choices, id);
            s += QStringLiteral(" \\\n") + indent + shQuote(line);
        }
    return s;
}

} // namespace

namespace completion_shells {

QString zshScript(const CompletionTables& tables)
{
    const QString id = identifier(tables.program);
    QString s = QStringLiteral("#compdef %1\n\n"
                               "# zsh completion for %1, made by %1 --completion zsh.\n\n")
                    .arg(tables.program);
    // The helper is defined only when no function of that name exists yet, so one already loaded
    // wins. It runs the set-names program with the set-names argument. Where the command line
    // already holds the store option, it also passes that option and its value, with the shell's
    // quoting removed by (Q). It then offers each output line as a name.
    if (completesSetNames(tables)) {
        s += QStringLiteral("(( $+functions[_%1_set_names] )) ||\n"
                            "_%1_set_names() {\n"
                            "  local -a args names expl\n"
                            "  args=(set-names)\n")
                 .arg(id);
        if (!tables.storeOption.isEmpty())
            s += QStringLiteral("  local store=${opt_args[%1]}\n"
                                "  [[ -n $store ]] && args+=(%1 ${(Q)store})\n")
                     .arg(optionWord(tables.storeOption));
        s += QStringLiteral("  names=(${(f)\"$(command %1 $args 2>/dev/null)\"})\n"
                            "  _wanted set-names expl 'character set' compadd -a names\n"
                            "}\n\n")
                 .arg(tables.setNamesProgram);
    }

    s += QStringLiteral("_%1() {\n").arg(id);
    if (tables.commands.empty()) {
        s += QStringLiteral("  _arguments -S :") +
             zshOptionLines(optionsFor(tables, nullptr), id, "    ") + u'\n';
    } else {
        s += QStringLiteral("  local curcontext=$curcontext state state_descr line ret=1\n"
                            "  typeset -A opt_args\n"
                            "  _arguments -C -S :") +
             zshOptionLines(optionsFor(tables, nullptr), id, "    ") +
             QStringLiteral(" \\\n    ': :->command' \\\n    '*:: :->argument' && ret=0\n"
                            "  case $state in\n"
                            "  (command)\n"
                            "    local -a commands\n"
                            "    commands=(\n");
        // A colon in a command name is escaped because _describe splits each entry at its first
        // unescaped colon into name and description.
        for (const CompletionCommand& command : tables.commands)
            s += QStringLiteral("      %1\n")
                     .arg(shQuote(QString(command.name).replace(u':', QStringLiteral("\\:")) +
                                  u':' + command.description));
        s += QStringLiteral("    )\n"
                            "    _describe -t commands command commands && ret=0\n"
                            "    ;;\n"
                            "  (argument)\n"
                            "    curcontext=${curcontext%:*:*}:%1-$words[1]:\n"
                            "    case $words[1] in\n")
                 .arg(id);
        // After '*::', words holds only the command and what follows it, so $words[1] is the
        // command name. Each case completes that command's options and its arguments, numbered
        // from 1.
        for (const CompletionCommand& command : tables.commands) {
            s += QStringLiteral("    (%1)\n      _arguments -S :").arg(shQuote(command.name)) +
                 zshOptionLines(optionsFor(tables, &command), id, "        ");
            for (std::size_t i = 0; i < command.arguments.size(); ++i)
                s += QStringLiteral(" \\\n        ") +
                     shQuote(QString::number(i + 1) + u':' +
                             zshArgumentsText(command.arguments[i].name) + u':' +
                             zshAction(command.arguments[i].value, {}, id));
            s += QStringLiteral(" && ret=0\n      ;;\n");
        }
        s += QStringLiteral("    esac\n"
                            "    ;;\n"
                            "  esac\n"
                            "  return ret\n");
    }
    s += QStringLiteral("}\n\n_%1 \"$@\"\n").arg(id);
    return s;
}

} // namespace completion_shells
