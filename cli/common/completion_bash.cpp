/*
 * Writes a bash completion script as text from CompletionTables. The script defines two functions.
 * _ID_value fills COMPREPLY with file names, a given word list, or the stored set names printed by
 * the settings program. The main _ID function, registered with complete -F, first checks whether
 * the word being completed is the value of an option that takes one. If the program has no
 * commands, it offers every option word. Otherwise it scans the earlier words for the command and
 * counts its arguments, then offers that command's options, the command names, or what the
 * command's argument at that position takes.
 */
#include "cli/common/completion_shells.h"

using namespace completion_shells;

namespace {

// Words for compgen -W, which splits them at the newlines of the script's
// IFS.
QString bashWords(const QStringList& words)
{
    // The $'…' form turns each \n into a newline, and _ID sets IFS to a newline, so compgen -W
    // keeps a word with spaces whole.
    return QStringLiteral("$'") + words.join(QStringLiteral("\\n")) + u'\'';
}

QStringList bashOptionWords(const std::vector<const CompletionOption*>& options)
{
    // Every name of every option is offered; for example, names "h" and "help" give -h and --help.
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
    // None gives an empty call; the callers below only use this for values other than None.
    return {};
}

} // namespace

namespace completion_shells {

QString bashScript(const CompletionTables& tables)
{
    const QString id = identifier(tables.program);
    QString s = QStringLiteral("# bash completion for %1, made by %1 --completion bash.\n\n")
                    .arg(tables.program);

    // What a value or an argument can be; uses the caller's cur.
    s += QStringLiteral("_%1_value()\n{\n    case $1 in\n").arg(id);
    // Any error from compopt is discarded, so the branch still fills COMPREPLY where compopt is
    // unavailable.
    s += QStringLiteral("    file)\n"
                        "        compopt -o filenames 2>/dev/null\n"
                        "        COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
                        "    words) COMPREPLY=($(compgen -W \"$2\" -- \"$cur\")) ;;\n");
    // The sets branch is written only when some option or argument takes a set name, so other
    // scripts never run the settings program.
    if (completesSetNames(tables)) {
        // typed is cur with each backslash-escaped space turned back into a space and one leading
        // quote removed, so it compares with the names as printed.
        s += QStringLiteral("    sets)\n"
                            "        local -a args=(set-names)\n"
                            "        local i name quoted typed=${cur//\\\\ / }\n"
                            "        typed=${typed#[\\\"\\']}\n");
        if (!tables.storeOption.isEmpty()) {
            const QString o = optionWord(tables.storeOption);
            // The earlier words are searched for the store option spelled --name or -name, with
            // its value either in the next word, after a separate "=" word (bash splits at =), or
            // after = in the same word. The value found is passed on, so the names come from the
            // store this command line names.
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
        // Names are kept only if they start with what was typed, then escaped with printf %q so
        // spaces and quotes arrive escaped. stderr is discarded, so a failing program offers
        // nothing.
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
        // The single-dash spelling is added for long names because the parser reads -name as
        // --name; for example, "s" and "seed" give -s|--seed|-seed.
        for (const QString& name : option.names) {
            patterns << optionWord(name);
            if (name.size() > 1)
                patterns << u'-' + name;
        }
        valueOptions << patterns;
        // A free-text value returns with COMPREPLY empty, so nothing at all is offered for it.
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
        // skip makes the loop pass over the value of such an option. A following "=" word keeps
        // skip set, so the value after it is skipped too; --opt=value in one word falls under -*
        // instead.
        if (!valueOptions.isEmpty())
            s += QStringLiteral("        %1) skip=1 ;;\n").arg(valueOptions.join(u'|'));
        // The first word that is not an option becomes the command and every later one raises
        // count, so count is the index of the argument being completed.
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
        // Command names are quoted with shQuote so the case patterns match them literally.
        for (const CompletionCommand& command : tables.commands)
            s += QStringLiteral("        %1) _%2_value words %3 ;;\n")
                     .arg(shQuote(command.name), id,
                          bashWords(bashOptionWords(optionsFor(tables, &command))));
        // Before the command, or after an unknown one, only the options taken with any command are
        // offered.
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
        // The case keys are "command:index". Only arguments with a value kind get a branch; for
        // example, a FILE as the second argument of check gives 'check:1') _id_value file.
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
    // The script registers _ID for the program's name as given in the tables.
    s += QStringLiteral("complete -F _%1 %2\n").arg(id, shQuote(tables.program));
    return s;
}

} // namespace completion_shells
