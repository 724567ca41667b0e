#pragma once

#include <QString>

#include <vector>

#include "cli/common/completion.h"

// What the scripts of the shells are made with, and the script of each.
namespace completion_shells {

// "-h" for a one-letter name, "--help" for the others.
QString optionWord(const QString& name);
// What stands for the program in the names of shell functions.
QString identifier(const QString& program);
// Quoted for bash and zsh: 'it'\''s'.
QString shQuote(QString text);

// Whether some command lists the option, which is then taken with those
// commands only; the others go with any.
bool belongsToCommands(const CompletionTables& tables, const CompletionOption& option);

// The options taken without a command, or with the command named (empty:
// with any).
std::vector<const CompletionOption*> optionsFor(const CompletionTables& tables,
                                                const CompletionCommand* command);

bool completesSetNames(const CompletionTables& tables);

QString bashScript(const CompletionTables& tables);
QString zshScript(const CompletionTables& tables);
QString fishScript(const CompletionTables& tables);

} // namespace completion_shells
