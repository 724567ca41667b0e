#include "cli/common/completion.h"

#include <algorithm>

#include "cli/common/completion_shells.h"

using namespace completion_shells;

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

} // namespace

namespace completion_shells {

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

} // namespace completion_shells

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
