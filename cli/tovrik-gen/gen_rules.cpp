/*
 * Finds the site rules for a run, either from --rules or from the rules file's line for the run's
 * seed. chosenRules reads and decodes the file and hands its text to rulesFromFile. applyRules
 * sets length, list and complexity from the rules unless options gave them, and refuses options
 * that disagree. After generation, fittingCandidates returns the numbers of the candidates that
 * fit. When none fits, it fails with NoFit, naming the rule broken most often and what to change.
 */
#include "cli/tovrik-gen/gen_rules.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>

#include "cli/common/command_line.h"
#include "engine/numeric_seed.h"
#include "siterules/rule_fit.h"
#include "text/qt_text.h"
#include "text/utf8.h"

namespace {

std::string columnMessage(std::size_t column, RulesProblem problem)
{
    return "column " + std::to_string(column) + ": " + std::string(reasonOf(problem));
}

// "line 3: ..." or "line 3, column 14: ..."
Error lineError(int line, std::size_t column, std::string_view reason)
{
    // A column of 0 means the problem concerns the whole line, so no column is printed.
    std::string message = "line " + std::to_string(line);
    if (column > 0)
        message += ", column " + std::to_string(column);
    message += ": ";
    message += reason;
    return Error{message, line};
}

QByteArray readRulesFile(const QString& file)
{
    const std::string name = file.toStdString();
    const QFileInfo info(file);
    if (!info.exists())
        throw CommandFailure{name + ": no such file"};
    // A FIFO or a device would block or never end.
    if (!info.isFile())
        throw CommandFailure{name + ": not a regular file"};
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw CommandFailure{name + ": cannot read: " + in.errorString().toStdString()};
    // One byte past the limit is read, so a larger file is caught without reading all of it.
    QByteArray bytes = in.read(static_cast<qint64>(MaxRulesFileBytes) + 1);
    if (in.error() != QFileDevice::NoError)
        throw CommandFailure{name + ": cannot read: " + in.errorString().toStdString()};
    if (static_cast<std::size_t>(bytes.size()) > MaxRulesFileBytes)
        throw CommandFailure{name + ": too large for a rules file (more than 1 MiB)"};
    return bytes;
}

// The seed as the report shows it: the text, or the numbers in numeric mode.
std::u16string seedOf(const GenerationRequest& request)
{
    // Rules file lines are matched against this text, so in numeric mode a line's seed must be
    // written as FormatNumericSeed writes the numbers.
    return request.stringSeedMode ? request.seedText : FormatNumericSeed(request.seedNumbers);
}

std::string ruleText(const SiteRules& rules, const BrokenRule& broken)
{
    return "'" + toUtf8(describeRule(rules, broken)) + "'";
}

// What to change when a rule keeps failing.
std::string advice(const BrokenRule& broken, const GenerationRequest& request)
{
    switch (broken.kind) {
    case BrokenRule::Required:
        // With complexity already on, --complex would add nothing, so only a longer length is
        // suggested.
        return request.complexity ? "a longer --length makes it likelier to be met"
                                  : "a longer --length or --complex makes it likelier to be met";
    case BrokenRule::MaxConsecutive:
        return "a shorter --length or a list of more characters makes repeats rarer";
    case BrokenRule::Allowed:
        return "leave out --list and --set to draw from the rules' own characters";
    case BrokenRule::MinLength:
    case BrokenRule::MaxLength: return "give a --length that the rules allow";
    }
    return {};
}

} // namespace

Result<std::optional<SiteRules>> rulesFromFile(std::u16string_view text, std::u16string_view seed)
{
    std::optional<SiteRules> found;
    std::set<std::u16string_view> seeds;
    int lineNumber = 0;
    // The loop runs while start <= size so that a last line without a line feed is still read.
    // Text ending in a line feed yields one more, empty line, which is skipped. Line numbers count
    // every line, comments and blank lines included.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == u'#')
            continue;
        const std::size_t tab = line.find(u'\t');
        if (tab == std::u16string_view::npos) {
            // A line of only spaces, form feeds or carriage returns counts as blank; any other
            // line without a tab is an error.
            if (line.find_first_not_of(u" \f\r") == std::u16string_view::npos)
                continue; // a blank line
            return lineError(lineNumber, 0, "a tab must follow the seed");
        }
        const std::u16string_view lineSeed = line.substr(0, tab);
        // Every line's seed is checked, not only the run's, so a repeat anywhere fails the file.
        // The set holds views into text, which outlives it.
        if (!seeds.insert(lineSeed).second)
            return lineError(lineNumber, 0, "this seed has a line above already");
        ParsedRules parsed = parseSiteRules(line.substr(tab + 1));
        // A rules error on any line fails the file, even on a line for another seed. The column is
        // shifted past the seed and the tab: a rules column of 1 after seed abc becomes 5.
        if (!parsed)
            return lineError(lineNumber, tab + 1 + parsed.error.column,
                             reasonOf(parsed.error.problem));
        if (lineSeed == seed)
            found = std::move(parsed.rules);
    }
    return found;
}

std::optional<SiteRules> chosenRules(const QCommandLineParser& parser, const GenOptions& options,
                                     const GenerationRequest& request)
{
    if (parser.isSet(options.rules)) {
        ParsedRules parsed = parseSiteRules(fromQ(parser.value(options.rules)));
        // Rules given on the command line are a usage error when they do not parse, while a rules
        // file's problems below are command failures.
        if (!parsed)
            throw UsageError{"--rules, " +
                             columnMessage(parsed.error.column, parsed.error.problem)};
        return std::move(parsed.rules);
    }
    if (!parser.isSet(options.rulesFile))
        return std::nullopt;
    const QString file = parser.value(options.rulesFile);
    const QByteArray bytes = readRulesFile(file);
    std::u16string text;
    const std::size_t bad = appendUtf8Units(
        text, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (bad != std::string_view::npos) {
        const auto line = 1 + std::count(bytes.constData(), bytes.constData() + bad, '\n');
        throw CommandFailure{file.toStdString() + ", line " + std::to_string(line) + ": not UTF-8"};
    }
    Result<std::optional<SiteRules>> rules = rulesFromFile(text, seedOf(request));
    if (!rules)
        throw CommandFailure{file.toStdString() + ", " + rules.error().message};
    return std::move(rules.value());
}

void applyRules(const SiteRules& rules, const QCommandLineParser& parser, const GenOptions& options,
                GenerationRequest& request)
{
    // A report, or several spread passwords, cannot be combined with printing the candidates that
    // fit, so both are refused.
    if (parser.isSet(options.report))
        throw UsageError{"--report cannot be used with rules"};
    if (parser.isSet(options.spread))
        throw UsageError{"--spread cannot be used with rules; --all prints every candidate that "
                         "fits"};

    const LengthRange range = ruleLengthRange(rules);
    // An empty range means the rules admit no length Tovrik can make, so no candidate could ever
    // fit.
    if (range.empty())
        throw CommandFailure{"the rules allow no length from " + std::to_string(MinPasswordLength) +
                                 " to " + std::to_string(MaxPasswordLength) +
                                 ", the lengths that Tovrik makes",
                             ExitStatus::NoFit};
    // Without --length the rules choose the length. With it, the given length must lie in the
    // range, so minlength 10 refuses --length 8.
    if (!parser.isSet(options.length))
        request.length = *ruleLength(rules, std::nullopt);
    else if (request.length < range.min || request.length > range.max)
        throw UsageError{"--length must lie within the rules' lengths, " +
                         std::to_string(range.min) + " to " + std::to_string(range.max)};

    if (!parser.isSet(options.list) && !parser.isSet(options.set)) {
        request.charList = ruleCharList(rules);
    } else if (const ListConflict conflict = checkListAgainst(rules, request.charList);
               conflict.broken) {
        const char* option = parser.isSet(options.list) ? "--list" : "--set";
        if (conflict.broken->kind == BrokenRule::Allowed)
            throw UsageError{std::string("the list of ") + option + " holds " +
                             std::to_string(conflict.disallowedCount) +
                             " characters outside the rules' " + ruleText(rules, *conflict.broken) +
                             "; leave it out to draw from "
                             "the rules' own characters"};
        throw UsageError{std::string("the list of ") + option + " has no character for the rule " +
                         ruleText(rules, *conflict.broken)};
    }

    // Complexity is on when the rules ask for it or when --complex is given; neither can turn it
    // off.
    request.complexity = ruleComplexity(rules) || parser.isSet(options.complex);
}

std::vector<int> fittingCandidates(const SiteRules& rules, const Passwords& passwords,
                                   const GenerationRequest& request)
{
    const FitSummary summary = summarizeFit(rules, passwords);
    // The numbers count from 1, as printFitting expects.
    if (!summary.fitting.empty())
        return summary.fitting;
    throw CommandFailure{"none of the " + std::to_string(PasswordCount) +
                             " candidates fits the rules; " + ruleText(rules, *summary.mostBroken) +
                             " failed most often (" + std::to_string(summary.mostBrokenCount) +
                             " of " + std::to_string(PasswordCount) +
                             "): " + advice(*summary.mostBroken, request),
                         ExitStatus::NoFit};
}
