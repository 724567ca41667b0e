/*
 * Runs tovrik-gen. runGen sets up the command line with its help and completion hints, parses it,
 * and hands a GenCommand to the command line's run. GenCommand builds the starting inputs and lays
 * the options over them. It then prints one of four things: the owner key's fingerprint, the
 * candidates that fit site rules, the numbered passwords, or the plain passwords or report.
 * Failures are thrown as UsageError or CommandFailure rather than returned, so run itself only
 * returns Ok.
 */
#include "cli/tovrik-gen/gen_command.h"

#include <cstdio>

#include "cli/common/display_text.h"
#include "cli/common/help_text.h"
#include "cli/common/store_help.h"
#include "cli/tovrik-gen/gen_inputs.h"
#include "cli/tovrik-gen/gen_options.h"
#include "cli/tovrik-gen/gen_rules.h"
#include "engine/key_fingerprint.h"
#include "engine/local_time.h"
#include "engine/report.h"
#include "settings/program_names.h"
#include "settings/user_settings_store.h"
#include "text/qt_text.h"

namespace {

// What --help says before the options: whole sentences, the platform's
// own in paragraphs of their own.
QString applicationDescription()
{
    return helpParagraphs({
        QStringLiteral("Print the passwords that Tovrik makes. The values come from the window's "
                       "settings store, which is read and never written; each option overrides "
                       "its stored value."),
        storePlaceHelp(),
        QStringLiteral("Exit status: %1 on success; %2 if the character list is empty or no "
                       "owner key was read; %3 on bad usage; %4 if the store exists but cannot "
                       "be read; %5 if the output cannot be written; %6 if none of the "
                       "candidates fits the rules (the message names the rule that failed most "
                       "often and what to change).")
            .arg(exitCode(ExitStatus::Ok))
            .arg(exitCode(ExitStatus::Failure))
            .arg(exitCode(ExitStatus::Usage))
            .arg(exitCode(ExitStatus::UnreadableStore))
            .arg(exitCode(ExitStatus::OutputFailed))
            .arg(exitCode(ExitStatus::NoFit)),
        unsafeStoreHelp(exitCode(ExitStatus::Failure)),
    });
}

// One run of tovrik-gen over its parsed command line: the inputs as the
// window would start, the options over them, and the passwords or the
// report on out.
class GenCommand {
public:
    GenCommand(const QCommandLineParser& parser, const GenOptions& options,
               const GenEnvironment& env, std::ostream& out, std::ostream& err)
        : parser_(parser), options_(options), env_(env), out_(out), err_(err)
    {
    }

    ExitStatus run() const
    {
        // Options are checked before startingInputs. applyOptions follows it so that each given
        // option overrides its stored value. The fingerprint needs only the owner key, so it
        // returns before rules and generation.
        checkUsage(parser_, options_);
        GenInputs inputs = startingInputs(parser_, options_, env_);
        applyOptions(parser_, options_, env_, inputs);
        if (parser_.isSet(options_.fingerprint)) {
            printFingerprint(inputs.request.ownerKey);
            return ExitStatus::Ok;
        }
        const std::optional<SiteRules> rules = chosenRules(parser_, options_, inputs.request);
        // Rules change the request's length, list and complexity, so they must be applied before
        // the passwords are generated.
        if (rules)
            applyRules(*rules, parser_, options_, inputs.request);
        const Passwords passwords = generate(inputs.request);
        if (rules)
            printFitting(fittingCandidates(*rules, passwords, inputs.request), passwords);
        else if (parser_.isSet(options_.allFitting))
            printNumbered(passwords);
        else if (parser_.isSet(options_.report))
            printReport(inputs, passwords);
        else
            printPasswords(passwords, inputs.spreadLevel);
        return ExitStatus::Ok;
    }

private:
    // Throws a CommandFailure for an empty list; warns of an empty key.
    Passwords generate(const GenerationRequest& request) const
    {
        // A missing result is taken as an empty character list. An empty owner key only warns,
        // since the passwords can still be made.
        std::optional<Passwords> passwords = GeneratePasswords(request);
        if (!passwords)
            throw CommandFailure{"the character list is empty; give --list some characters"};
        if (request.ownerKey.empty())
            printMessage(err_, GenProgramName,
                         "warning: the owner key is empty, so anyone can work out these "
                         "passwords; set a long random owner key");
        return std::move(*passwords);
    }

    void printFingerprint(std::u16string_view ownerKey) const
    {
        if (ownerKey.empty())
            printMessage(err_, GenProgramName, "warning: the owner key is empty");
        out_ << toUtf8(ownerKeyFingerprint(ownerKey)) << '\n';
    }

    void printPasswords(const Passwords& passwords, int spreadLevel) const
    {
        for (const std::u16string& password : shownPasswords(passwords, spreadLevel)) {
            write(password);
            out_ << '\n';
        }
    }

    // The first candidate that fits; with --all every one, numbered.
    void printFitting(const std::vector<int>& fitting, const Passwords& passwords) const
    {
        if (!parser_.isSet(options_.allFitting)) {
            // fittingCandidates throws when nothing fits, so front() always exists. Candidate
            // numbers count from 1, hence the minus one.
            write(passwords[static_cast<std::size_t>(fitting.front() - 1)]);
            out_ << '\n';
            return;
        }
        for (int number : fitting)
            printNumbered(number, passwords[static_cast<std::size_t>(number - 1)]);
    }

    // Every candidate: without rules, every one fits.
    void printNumbered(const Passwords& passwords) const
    {
        for (int number = 1; number <= PasswordCount; ++number)
            printNumbered(number, passwords[static_cast<std::size_t>(number - 1)]);
    }

    // "%2d: password", numbered as the report numbers its lines.
    void printNumbered(int number, const std::u16string& password) const
    {
        // Eight bytes hold a two-digit number, the colon, the space and the terminator. snprintf
        // cuts a longer number short rather than overflowing.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%2d: ", number);
        out_ << digits;
        write(password);
        out_ << '\n';
    }

    void printReport(const GenInputs& inputs, const Passwords& passwords) const
    {
        const ReportFields fields =
            reportFieldsOf(inputs.request, inputs.setName, passwords, inputs.spreadLevel);
        // Without a clock in the environment, the report time is formatted from an empty value.
        const std::optional<std::tm> now = env_.localTime ? env_.localTime() : std::nullopt;
        write(BuildReport(formatReportTime(now), fields));
    }

    // Control characters shown escaped on a terminal, as they are elsewhere.
    void write(std::u16string_view text) const
    {
        // Only a terminal gets escaped control characters; a file or pipe receives the text
        // unchanged.
        out_ << toUtf8(env_.outputIsTerminal ? escapeControls(text, true) : std::u16string(text));
    }

    const QCommandLineParser& parser_;
    const GenOptions& options_;
    const GenEnvironment& env_;
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace

// The environment keeps a pointer to input, which must outlive it. The opened store is kept only
// when its access may be used, while its access and problem text are reported either way.
GenEnvironment systemGenEnvironment(SecretInput& input)
{
    GenEnvironment env;
    env.secretInput = &input;
    env.openStore = [](const QString& app) {
        std::unique_ptr<UserSettingsStore> store = openWindowStore(app);
        OpenedStore opened;
        opened.access = store->access();
        opened.problem = store->problem().toStdString();
        if (mayBeUsed(opened.access))
            opened.store = std::move(store);
        return opened;
    };
    env.localTime = currentLocalTime;
    return env;
}

ExitStatus runGen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const GenEnvironment& env)
{
    const GenOptions options;
    CommandLine commandLine(GenProgramName, "[options]", applicationDescription());
    QCommandLineParser& parser = commandLine.parser();
    commandLine.addOptions(options.all());
    // --set values complete as stored set names. --app is marked as the store option, the one a
    // completion script passes on when it lists those names.
    commandLine.setCompletionValue(options.set, CompletionValue::SetName);
    commandLine.setStoreOption(options.app);
    // A parse that has already ended with a status, such as after printing help, finishes the run
    // without a GenCommand.
    if (const auto done = commandLine.parse(args, env.argumentsAreUtf8, out, err))
        return *done;
    const GenCommand command(parser, options, env, out, err);
    return commandLine.run(out, err, [&] { return command.run(); });
}
