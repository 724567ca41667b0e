/*
 * Wraps a QCommandLineParser so that each program answers --help, --version and --completion the
 * same way and reports errors as "program: message". The constructor registers the built-in
 * options, and the program adds its own through addOptions, setCompletionValue, setCommands and
 * setStoreOption before calling parse. Every option not hidden from help is also recorded in
 * options_, which completionTables hands to completionScript. parse returns nothing when the
 * program should go on; otherwise it returns the status to exit with, after finish has checked
 * that the output reached its stream.
 */
#include "cli/common/command_line.h"

#include <QRegularExpression>

#include "cli/common/arguments.h"
#include "cli/common/display_text.h"
#include "engine/version.h"
#include "settings/program_names.h"
#include "text/qt_text.h"

namespace {

// Qt's parser errors in the programs' own style: lower case, no full stop,
// and the same words as their other messages. Qt quotes only an option's
// name here, never its value.
std::string parserError(const QString& text)
{
    // Compiled once and matched against Qt's exact English wording. Any other wording falls
    // through to the generic rewrite below, so "Missing value after 'seed'." becomes "seed needs a
    // value", while an unmatched text only loses its full stop and capital.
    static const QRegularExpression missing(QStringLiteral("^Missing value after '([^']*)'\\.$"));
    static const QRegularExpression unexpected(
        QStringLiteral("^Unexpected value after '([^']*)'\\.$"));
    if (const QRegularExpressionMatch m = missing.match(text); m.hasMatch())
        return m.captured(1).toStdString() + " needs a value";
    if (const QRegularExpressionMatch m = unexpected.match(text); m.hasMatch())
        return m.captured(1).toStdString() + " takes no value";
    QString message = text;
    if (message.endsWith(u'.'))
        message.chop(1);
    // The guard keeps message[0] from indexing an empty string.
    if (!message.isEmpty())
        message[0] = message[0].toLower();
    return message.toStdString();
}

} // namespace

void printMessage(std::ostream& err, std::string_view program, std::string_view message)
{
    err << program << ": " << messageLine(message) << '\n';
}

CommandLine::CommandLine(std::string_view program, std::string_view usage,
                         const QString& description)
    : program_(program), usage_(usage),
      help_(QStringList{QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Show this help and exit.")),
      helpAll_(QStringLiteral("help-all")),
      version_(QStringList{QStringLiteral("v"), QStringLiteral("version")},
               QStringLiteral("Show the version and exit.")),
      completion_(QStringLiteral("completion"),
                  QStringLiteral("Print the script that completes this program's command line "
                                 "in SHELL (%1) and exit.")
                      .arg(ShellNames.join(QStringLiteral(", "))),
                  QStringLiteral("SHELL"))
{
    // "-owner-key" is "--owner-key", never seven one-letter options.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.setApplicationDescription(description);
    // --help-all, which Qt's own help option brings, says the same here.
    helpAll_.setFlags(QCommandLineOption::HiddenFromHelp);
    // addOptions appends each option that is not hidden, so helpAll_ is parsed but never offered.
    // completion_ is then the last entry of options_, which is what the two lines below rely on;
    // they must stay after this call.
    addOptions({help_, helpAll_, version_, completion_});
    options_.back().value = CompletionValue::Choice; // --completion's shells
    options_.back().choices = ShellNames;
}

// Called more than once, this appends each time; options_ keeps the order of the calls, which is
// the order the help lists them in.
void CommandLine::addOptions(const QList<QCommandLineOption>& options)
{
    parser_.addOptions(options);
    for (const QCommandLineOption& option : options)
        if (!(option.flags() & QCommandLineOption::HiddenFromHelp))
            options_.push_back(completionOptionOf(option));
}

// Options are matched by their whole list of names. A hidden option has no entry in options_, so
// calling this for one changes nothing, and calling it before addOptions does the same.
void CommandLine::setCompletionValue(const QCommandLineOption& option, CompletionValue value)
{
    for (CompletionOption& o : options_)
        if (o.names == option.names())
            o.value = value;
}

std::optional<ExitStatus> CommandLine::parse(const std::vector<std::string>& args,
                                             bool argumentsAreUtf8, std::ostream& out,
                                             std::ostream& err)
{
    // A decoding error stops here as a usage error, before the parser sees any argument.
    const Result<QStringList> decoded = decodedArguments(program_.c_str(), args, argumentsAreUtf8);
    if (!decoded)
        return usageError(err, decoded.error().message);
    if (!parser_.parse(*decoded)) {
        // An unknown "option" may be part of a value that was not quoted,
        // or a secret typed in the wrong place: it is not repeated.
        if (!parser_.unknownOptionNames().isEmpty())
            return usageError(err, "unknown option");
        return usageError(err, parserError(parser_.errorText()));
    }
    // When several are given, help wins over version and version over completion; each writes to
    // out and returns finish's status.
    if (parser_.isSet(help_) || parser_.isSet(helpAll_)) {
        out << helpText();
        return finish(out, err);
    }
    if (parser_.isSet(version_)) {
        out << program_ << ' ' << TovrikVersion << '\n';
        return finish(out, err);
    }
    if (parser_.isSet(completion_)) {
        // The parser accepts any word after --completion, so the shell name is checked here; an
        // unknown name is a usage error that lists the names taken.
        const std::optional<Shell> shell = shellNamed(parser_.value(completion_));
        if (!shell)
            return usageError(err, "--completion takes " +
                                       ShellNames.join(QStringLiteral(", ")).toStdString());
        out << completionScript(completionTables(), *shell);
        return finish(out, err);
    }
    return std::nullopt;
}

ExitStatus CommandLine::finish(std::ostream& out, std::ostream& err) const
{
    out.flush();
    // Flushing first makes any earlier failed write show in the stream's state, not just the last
    // one.
    if (out)
        return ExitStatus::Ok;
    printMessage(err, program_, "cannot write to standard output");
    return ExitStatus::OutputFailed;
}

ExitStatus CommandLine::usageError(std::ostream& err, std::string_view message) const
{
    // Every usage error gets the same hint, including the UsageError caught in run.
    printMessage(err, program_, std::string(message) + " (see --help)");
    return ExitStatus::Usage;
}

CompletionTables CommandLine::completionTables() const
{
    CompletionTables tables;
    tables.program = toQ(std::string_view(program_));
    tables.options = options_;
    tables.commands = commands_;
    tables.setNamesProgram = toQ(SettingsProgramName);
    tables.storeOption = storeOption_;
    return tables;
}

// Qt's help under a usage line that names the program whatever argv[0] is.
std::string CommandLine::helpText() const
{
    // Qt's help opens with its own usage line. Everything up to the first newline is replaced; if
    // there is no newline, indexOf gives -1, mid(0) keeps the whole text, and the new usage line
    // is only prepended.
    const QString text = parser_.helpText();
    return "Usage: " + program_ + ' ' + usage_ + '\n' +
           text.mid(text.indexOf(u'\n') + 1).toStdString();
}
