#include "cli/common/completion.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A description short enough for a menu: its first sentence or clause
// (outside parentheses), on one line, without the full stop.
QString shortDescription(const QString& text)
{
    QString line = text.simplified();
    int depth = 0;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QChar c = line[i];
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        if (depth == 0 && (c == u'.' || c == u';') && line[i + 1] == u' ') {
            line.truncate(i);
            break;
        }
    }
    if (line.endsWith(u'.'))
        line.chop(1);
    return line;
}

// "-h" for a one-letter name, "--help" for the others.
QString optionWord(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// What stands for the program in the names of shell functions.
QString identifier(const QString& program)
{
    QString id = program;
    for (QChar& c : id)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80))
            c = u'_';
    return id;
}

// Quoted for bash and zsh: 'it'\''s'.
QString shQuote(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// Quoted for fish, whose single quotes take \\ and \'.
QString fishQuote(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + text + u'\'';
}

// Whether some command lists the option, which is then taken with those
// commands only; the others go with any.
bool belongsToCommands(const CompletionTables& tables, const CompletionOption& option)
{
    return std::any_of(tables.commands.begin(), tables.commands.end(), [&](const auto& command) {
        return command.options.contains(option.names.front());
    });
}

// The options taken without a command, or with the command named (empty:
// with any).
std::vector<const CompletionOption*> optionsFor(const CompletionTables& tables,
                                                const CompletionCommand* command)
{
    std::vector<const CompletionOption*> options;
    for (const CompletionOption& option : tables.options)
        if (!belongsToCommands(tables, option) ||
            (command && command->options.contains(option.names.front())))
            options.push_back(&option);
    return options;
}

bool completesSetNames(const CompletionTables& tables)
{
    if (std::any_of(tables.options.begin(), tables.options.end(),
                    [](const auto& o) { return o.value == CompletionValue::SetName; }))
        return true;
    return std::any_of(tables.commands.begin(), tables.commands.end(), [](const auto& c) {
        return std::any_of(c.arguments.begin(), c.arguments.end(),
                           [](const auto& a) { return a.value == CompletionValue::SetName; });
    });
}

// bash ----------------------------------------------------------------

// Words for compgen -W, which splits them at the newlines of the script's
// IFS.
QString bashWords(const QStringList& words)
{
    return QStringLiteral("$'") + words.join(QStringLiteral("\\n")) + u'\'';
}

QStringList bashOptionWords(const std::vector<const CompletionOption*>& options)
{
    QStringList words;
    for (const CompletionOption* option : options)
        for (const QString& name : option->names)
            words.push_back(optionWord(name));
    return words;
}

// The call of the value function for a value or an argument.
QString bashValue(CompletionValue value, const QStringList& choices)
{
    switch (value) {
    case CompletionValue::File: return QStringLiteral("file");
    case CompletionValue::SetName: return QStringLiteral("sets");
    case CompletionValue::Choice: return QStringLiteral("words ") + bashWords(choices);
    case CompletionValue::None: break;
    }
    return {};
}

QString bashScript(const CompletionTables& tables)
{
    const QString id = identifier(tables.program);
    QString s = QStringLiteral("# bash completion for %1, made by %1 --completion bash.\n\n")
                    .arg(tables.program);

    // What a value or an argument can be; uses the caller's cur.
    s += QStringLiteral("_%1_value()\n{\n    case $1 in\n").arg(id);
    s += QStringLiteral("    file)\n"
                        "        compopt -o filenames 2>/dev/null\n"
                        "        COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
                        "    words) COMPREPLY=($(compgen -W \"$2\" -- \"$cur\")) ;;\n");
    if (completesSetNames(tables)) {
        s += QStringLiteral("    sets)\n"
                            "        local -a args=(set-names)\n"
                            "        local i name quoted typed=${cur//\\\\ / }\n"
                            "        typed=${typed#[\\\"\\']}\n");
        if (!tables.storeOption.isEmpty()) {
            const QString o = optionWord(tables.storeOption);
            s += QStringLiteral("        for ((i = 1; i < COMP_CWORD; i++)); do\n"
                                "            case ${COMP_WORDS[i]} in\n"
                                "            %1|-%2)\n"
                                "                if [[ ${COMP_WORDS[i+1]} == = ]]; then\n"
                                "                    args+=(%1 \"${COMP_WORDS[i+2]}\")\n"
                                "                else\n"
                                "                    args+=(%1 \"${COMP_WORDS[i+1]}\")\n"
                                "                fi ;;\n"
                                "            %1=*|-%2=*) args+=(%1 \"${COMP_WORDS[i]#*=}\") ;;\n"
                                "            esac\n"
                                "        done\n")
                     .arg(o, tables.storeOption);
        }
        s += QStringLiteral("        while IFS= read -r name; do\n"
                            "            if [[ $name && $name == \"$typed\"* ]]; then\n"
                            "                printf -v quoted %q \"$name\"\n"
                            "                COMPREPLY+=(\"$quoted\")\n"
                            "            fi\n"
                            "        done < <(command %1 \"${args[@]}\" 2>/dev/null) ;;\n")
                 .arg(tables.setNamesProgram);
    }
    s += QStringLiteral("    esac\n}\n\n");

    s += QStringLiteral("_%1()\n{\n").arg(id);
    s += QStringLiteral(
        "    local cur=${COMP_WORDS[COMP_CWORD]} option= word command= count=0 skip= i\n"
        "    local IFS=$'\\n'\n"
        "    COMPREPLY=()\n"
        "    # The option whose value is completed: --option VALUE, or --option=VALUE,\n"
        "    # which bash may have split at the =.\n"
        "    if [[ $cur == -*=* ]]; then\n"
        "        option=${cur%%=*} cur=${cur#*=}\n"
        "    elif [[ $cur == = ]] && ((COMP_CWORD > 1)); then\n"
        "        option=${COMP_WORDS[COMP_CWORD-1]} cur=\n"
        "    elif ((COMP_CWORD > 2)) && [[ ${COMP_WORDS[COMP_CWORD-1]} == = ]]; then\n"
        "        option=${COMP_WORDS[COMP_CWORD-2]}\n"
        "    elif ((COMP_CWORD > 1)); then\n"
        "        option=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    fi\n"
        "    case $option in\n");
    QStringList valueOptions;
    for (const CompletionOption& option : tables.options) {
        if (!option.takesValue)
            continue;
        QStringList patterns;
        for (const QString& name : option.names) {
            patterns << optionWord(name);
            if (name.size() > 1)
                patterns << u'-' + name;
        }
        valueOptions << patterns;
        if (option.value == CompletionValue::None)
            s += QStringLiteral("    %1) return ;;\n").arg(patterns.join(u'|'));
        else
            s += QStringLiteral("    %1)\n        _%2_value %3\n        return ;;\n")
                     .arg(patterns.join(u'|'), id, bashValue(option.value, option.choices));
    }
    s += QStringLiteral("    esac\n");

    if (tables.commands.empty()) {
        s += QStringLiteral("    _%1_value words %2\n}\n")
                 .arg(id, bashWords(bashOptionWords(optionsFor(tables, nullptr))));
    } else {
        // The command word, and how many of its arguments precede cur.
        s += QStringLiteral("    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                            "        word=${COMP_WORDS[i]}\n"
                            "        if [[ $skip ]]; then\n"
                            "            [[ $word == = ]] || skip=\n"
                            "            continue\n"
                            "        fi\n"
                            "        case $word in\n");
        if (!valueOptions.isEmpty())
            s += QStringLiteral("        %1) skip=1 ;;\n").arg(valueOptions.join(u'|'));
        s += QStringLiteral("        -*) ;;\n"
                            "        *)\n"
                            "            if [[ $command ]]; then\n"
                            "                count=$((count + 1))\n"
                            "            else\n"
                            "                command=$word\n"
                            "            fi ;;\n"
                            "        esac\n"
                            "    done\n"
                            "    if [[ $cur == -* ]]; then\n"
                            "        case $command in\n");
        for (const CompletionCommand& command : tables.commands)
            s += QStringLiteral("        %1) _%2_value words %3 ;;\n")
                     .arg(shQuote(command.name), id,
                          bashWords(bashOptionWords(optionsFor(tables, &command))));
        s += QStringLiteral("        *) _%1_value words %2 ;;\n"
                            "        esac\n")
                 .arg(id, bashWords(bashOptionWords(optionsFor(tables, nullptr))));
        QStringList names;
        for (const CompletionCommand& command : tables.commands)
            names << command.name;
        s += QStringLiteral("    elif [[ -z $command ]]; then\n"
                            "        _%1_value words %2\n"
                            "    else\n"
                            "        case $command:$count in\n")
                 .arg(id, bashWords(names));
        for (const CompletionCommand& command : tables.commands)
            for (std::size_t i = 0; i < command.arguments.size(); ++i)
                if (command.arguments[i].value != CompletionValue::None)
                    s += QStringLiteral("        %1) _%2_value %3 ;;\n")
                             .arg(shQuote(command.name + u':' + QString::number(i)), id,
                                  bashValue(command.arguments[i].value, {}));
        s += QStringLiteral("        esac\n"
                            "    fi\n"
                            "}\n");
    }
    s += QStringLiteral("complete -F _%1 %2\n").arg(id, shQuote(tables.program));
    return s;
}

// zsh -----------------------------------------------------------------

// Escaped for the [description] and the messages of an _arguments tables.
QString zshArgumentsText(QString text)
{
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
    return QStringLiteral(" ");
}

// The _arguments lines of the options, one a line.
QString zshOptionLines(const std::vector<const CompletionOption*>& options, const QString& id,
                       const QString& indent)
{
    QString s;
    for (const CompletionOption* option : options)
        for (const QString& name : option->names) {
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

QString zshScript(const CompletionTables& tables)
{
    const QString id = identifier(tables.program);
    QString s = QStringLiteral("#compdef %1\n\n"
                               "# zsh completion for %1, made by %1 --completion zsh.\n\n")
                    .arg(tables.program);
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

// fish ----------------------------------------------------------------

QString fishValueArguments(CompletionValue value, const QStringList& choices, const QString& id)
{
    switch (value) {
    case CompletionValue::File: return QStringLiteral(" -r -F");
    case CompletionValue::SetName: return QStringLiteral(" -x -a '(__%1_set_names)'").arg(id);
    case CompletionValue::Choice: return QStringLiteral(" -x -a ") + fishQuote(choices.join(u' '));
    case CompletionValue::None: break;
    }
    return QStringLiteral(" -x");
}

// The same for an argument, which has no option to require it.
QString fishArgument(CompletionValue value, const QString& id)
{
    return value == CompletionValue::File
               ? QStringLiteral(" -F")
               : fishValueArguments(value, {}, id)
                     .replace(QStringLiteral("-x"), QStringLiteral("-f"));
}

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
        for (const CompletionCommand& command : tables.commands)
            s += c + QStringLiteral(" -n 'not __%1_command >/dev/null' -a %2 -d %3\n")
                         .arg(id, fishQuote(command.name), fishQuote(command.description));
        s += u'\n';
    }

    for (const CompletionOption& option : tables.options) {
        QString line = c;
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
    for (const CompletionCommand& command : tables.commands)
        for (std::size_t i = 0; i < command.arguments.size(); ++i)
            if (command.arguments[i].value != CompletionValue::None)
                s += c +
                     QStringLiteral(" -n %1").arg(
                         fishQuote(QStringLiteral("__%1_at %2 %3").arg(id, command.name).arg(i))) +
                     fishArgument(command.arguments[i].value, id) + u'\n';
    return s;
}

} // namespace

std::optional<Shell> shellNamed(const QString& name)
{
    const qsizetype at = ShellNames.indexOf(name);
    if (at < 0)
        return std::nullopt;
    return static_cast<Shell>(at);
}

CompletionValue completionValueNamed(const QString& valueName)
{
    return valueName.endsWith(QStringLiteral("FILE")) ? CompletionValue::File
                                                      : CompletionValue::None;
}

CompletionOption completionOptionOf(const QCommandLineOption& option)
{
    CompletionOption o;
    o.names = option.names();
    o.description = shortDescription(option.description());
    o.valueName = option.valueName();
    o.takesValue = !o.valueName.isEmpty();
    o.value = completionValueNamed(o.valueName);
    return o;
}

std::string completionScript(const CompletionTables& tables, Shell shell)
{
    CompletionTables shown = tables;
    for (CompletionCommand& command : shown.commands)
        command.description = shortDescription(command.description);
    switch (shell) {
    case Shell::Bash: return bashScript(shown).toStdString();
    case Shell::Zsh: return zshScript(shown).toStdString();
    case Shell::Fish: return fishScript(shown).toStdString();
    }
    return {};
}
