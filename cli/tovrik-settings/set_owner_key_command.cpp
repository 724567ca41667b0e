#include <cmath>

#include "cli/tovrik-settings/settings_command.h"
#include "engine/generated_key.h"
#include "engine/key_fingerprint.h"
#include "settings/key_strength.h"
#include "settings/setting_table.h"
#include "text/control_characters.h"

namespace {

// Asks a question on the terminal; true only for a yes.
bool answeredYes(const CommandInput& input, std::string_view question)
{
    input.err << question << " [y/N] " << std::flush;
    // A question that nobody can see gets no answer.
    if (!input.err)
        return false;
    const SecretRead answer = input.env.secretInput->readLine();
    const auto* text = std::get_if<std::string>(&answer);
    if (!text)
        input.err << '\n'; // Ctrl-D left the cursor behind the question
    return text && (*text == "y" || *text == "Y" || *text == "yes");
}

// A new key from the random source, shown once on the terminal to be
// written down, and taken only when the user says it is.
std::u16string generatedOwnerKey(const CommandInput& input, std::ostream& out)
{
    // A key in a pipe or a file may be kept where nobody meant it to be.
    if (!input.env.outputIsTerminal)
        throw CommandFailure{"--generate prints the new key, and only to a terminal: standard "
                             "output is not one; the owner key is unchanged"};
    SecretInput* secret = input.env.secretInput;
    if (!secret)
        throw CommandFailure{"there is no input to confirm the new key from; the owner key is "
                             "unchanged"};
    const std::optional<std::u16string> key = generateOwnerKey(input.env.randomBytes);
    if (!key)
        throw CommandFailure{"the system's random source failed; the owner key is unchanged"};
    out << "A new owner key (" << GeneratedKeyBits << " random bits):\n\n    " << toUtf8(*key)
        << "\n\nIts fingerprint: " << toUtf8(ownerKeyFingerprint(*key))
        << "\n\nWrite the key down, hyphens included, and keep it safe: every password comes "
           "from it, and it is shown only this once. On another machine, type it in and "
           "compare the fingerprint.\n\n"
        << std::flush;
    if (!answeredYes(input, "Have you written the key down, and shall it be set?"))
        throw CommandFailure{"the new key was not set; the owner key is unchanged"};
    return *key;
}

// The key to set: read from the terminal or standard input, made with
// --generate, or empty with --clear. Nothing of a refused key is repeated in
// a message.
std::u16string newOwnerKey(const CommandInput& input, std::ostream& out,
                           const std::u16string& ownerName, std::optional<int>& bits)
{
    if (input.parser.isSet(input.options.clear))
        return {};
    if (input.parser.isSet(input.options.generate)) {
        bits = GeneratedKeyBits;
        return generatedOwnerKey(input, out);
    }
    SecretInput* secret = input.env.secretInput;
    if (!secret)
        throw CommandFailure{"there is no input to read the owner key from"};
    Result<std::u16string> read = readOwnerKey(*secret, true);
    if (!read)
        throw CommandFailure{read.error().message + "; the owner key is unchanged"};
    std::u16string key = std::move(read.value());
    // One Enter too many must not make every password public.
    if (key.empty())
        throw CommandFailure{"no owner key was given, and an empty key would make every password "
                             "public (set-owner-key --clear empties it); the owner key is "
                             "unchanged"};
    if (holdsControlCharacters(key))
        throw CommandFailure{"an owner key cannot hold control characters (a tab, an escape, "
                             "...); the owner key is unchanged"};

    if (const std::optional<double> estimate = estimatedKeyBits(key, ownerName)) {
        bits = static_cast<int>(std::floor(*estimate));
        if (*bits < AdvisedKeyBits) {
            warn(input, "this owner key has about " + std::to_string(*bits) +
                            " bits of strength, below the " + std::to_string(AdvisedKeyBits) +
                            " advised: one leaked password lets an attacker try keys offline; " +
                            keyAdvice() + " are enough");
            if (secret->isTerminal() && !answeredYes(input, "Set this owner key all the same?"))
                throw CommandFailure{"the owner key is unchanged"};
        }
    }
    return key;
}

class SetOwnerKeyCommand : public SettingsCommand {
public:
    QString name() const override { return QStringLiteral("set-owner-key"); }
    QString synopsis() const override
    {
        return QStringLiteral("set-owner-key [--generate | --clear]");
    }
    QString description() const override
    {
        // A warning is promised only by a build that can give one.
        const QString strength =
            estimatesKeyStrength()
                ? QStringLiteral("The key's strength is estimated, and below that a warning says "
                                 "so; on a terminal the key is then set only after a yes.")
                : QStringLiteral("This build does not estimate a key's strength: a weak key is "
                                 "set without a warning.");
        return QStringLiteral("Set the owner key: asked twice with echo off on a terminal, else "
                              "one line of standard input (at most %1 bytes). An empty key is "
                              "refused; --clear empties it. At least %2 bits of strength are "
                              "advised: %3. ")
                   .arg(MaxSecretLineBytes)
                   .arg(AdvisedKeyBits)
                   .arg(QString::fromStdString(keyAdvice())) +
               strength +
               QStringLiteral(" With --generate, a key of %1 random bits is made instead, shown "
                              "on the terminal with its fingerprint, and set once you confirm "
                              "that it is written down; it needs no estimate.")
                   .arg(GeneratedKeyBits);
    }
    std::vector<const QCommandLineOption*> options(const SettingsOptions& o) const override
    {
        return {&o.clear, &o.generate};
    }

    ExitStatus run(const CommandInput& input, std::ostream& out) const override
    {
        StoreSession& session = input.session;
        const std::u16string keyName = settingName(Setting::OwnerKey);
        // A store that cannot be used is refused before the key is asked
        // for; the owner name, which is public, counts against the key.
        const std::u16string ownerName =
            checkedStore(session).readText(settingName(Setting::OwnerName)).value_or(u"");

        const bool generate = input.parser.isSet(input.options.generate);
        if (generate && input.parser.isSet(input.options.clear))
            throw UsageError{"--generate and --clear cannot be used together"};
        const auto lock = [&session] {
            try {
                takeWriteLock(session);
            } catch (const CommandFailure& refused) {
                throw CommandFailure{refused.message + "; the owner key is unchanged",
                                     refused.status};
            }
        };
        // A made key is shown only when it can be set: the lock comes first,
        // so that nobody writes down a key that a running window keeps out.
        if (generate)
            lock();
        std::optional<int> bits;
        const std::u16string key = newOwnerKey(input, out, ownerName, bits);

        // A typed key takes the window's lock only now, for the write: a
        // window started while the key was typed holds it, and would undo
        // the key with its next save, so the key is refused rather than
        // silently lost.
        if (!generate)
            lock();
        SettingsStore& store = checkedStore(session);
        if (store.readText(keyName).value_or(u"") == key) {
            out << "The owner key is unchanged.\n";
            return ExitStatus::Ok;
        }
        const StoreBackup backup = backUp(session);
        store.writeText(keyName, key);
        if (!store.flush())
            failWrite(session, backup);
        session.removeOldBackups();

        if (key.empty())
            out << "The owner key is now empty: anyone who knows your other settings can make "
                   "your passwords.\n";
        else
            out << "The owner key is set (" << characterCount(key)
                << (bits ? ", about " + std::to_string(*bits) + " bits of strength" : "") << ").\n"
                << "Its fingerprint is " << toUtf8(ownerKeyFingerprint(key))
                << "; on another machine with the same key, tovrik-settings show prints the "
                   "same.\n";
        out << "Every password made from now on differs from those made with the earlier key.\n";
        reportBackup(out, backup);
        return ExitStatus::Ok;
    }
};

} // namespace

std::unique_ptr<SettingsCommand> makeSetOwnerKeyCommand()
{
    return std::make_unique<SetOwnerKeyCommand>();
}
