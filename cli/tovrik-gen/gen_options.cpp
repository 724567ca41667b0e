/*
 * Defines tovrik-gen's options and the checks that tie them together. The constructor gives each
 * option its name, its help text and, for those that take a value, a value name. Limits such as
 * the length range, the spread levels and the secret line size are written into the help from
 * their constants. all() gives the order the help shows. checkUsage refuses bad combinations, and
 * GenCommand calls it before any input is built.
 */
#include "cli/tovrik-gen/gen_options.h"

#include "cli/common/arguments.h"
#include "cli/common/command_line.h"
#include "cli/common/secret_input.h"
#include "settings/store_identity.h"
#include "siterules/rule_fit.h"
#include "text/qt_text.h"

GenOptions::GenOptions()
    : ownerName("owner-name", "Owner name mixed into every password.", "TEXT"),
      ownerKey("owner-key",
               "Owner key mixed into every password. Other users of this machine can see it while "
               "tovrik-gen runs, and the shell's history keeps it: prefer --ask-owner-key.",
               "TEXT"),
      askOwnerKey(
          "ask-owner-key",
          QStringLiteral("Read the owner key: asked with echo off on a terminal, else one line of "
                         "standard input (at most %1 bytes).")
              .arg(MaxSecretLineBytes)),
      seed("seed", "Seed text (string seed mode).", "TEXT"),
      numbers(
          "numbers",
          QStringLiteral("%1 unsigned 32-bit numbers (numeric seed mode).").arg(SeedNumberCount),
          "A-B-C-D-E-F-G"),
      length("length",
             QStringLiteral("Characters per password, %1 to %2.")
                 .arg(MinPasswordLength)
                 .arg(MaxPasswordLength),
             "L"),
      complex("complex", "Every character class of the list in each password."),
      set("set", "Draw from the stored character set of that exact name.", "NAME"),
      list("list",
           QStringLiteral("Character list to draw from; the report then gives %1 as its set name.")
               .arg(toQ(ListOptionSetName)),
           "CHARS"),
      spread("spread",
             QStringLiteral("Print 2^LEVEL passwords, LEVEL 0 to %1 (default: the stored level; %1 "
                            "with --no-store).")
                 .arg(SpreadLevels - 1),
             "LEVEL"),
      report("report", "Print the generation report (CR LF) instead."),
      noStore("no-store", "Ignore the store and use first-start values."),
      app("app",
          QStringLiteral("Read the store of the window whose executable is named NAME, without its "
                         "extension (default %1).")
              .arg(StoreIdentity::ofWindow().application),
          "NAME"),
      fingerprint("fingerprint",
                  "Print the owner key's fingerprint instead, the six digits that the window and "
                  "tovrik-settings show: the same on every machine that holds the same key."),
      rules("rules",
            QStringLiteral("A site's password rules in the language of the HTML passwordrules "
                           "attribute, e.g. 'minlength: 10; required: upper; required: digit; "
                           "allowed: lower'. The candidates are drawn from the rules' characters "
                           "and length (%1 where the rules allow it) with complexity when two or "
                           "more classes are required; --list, --set, --length and --complex "
                           "still apply and must agree with the rules. Prints the first "
                           "candidate that fits.")
                .arg(DefaultRuleLength),
            "RULES"),
      rulesFile("rules-file",
                "The rules of each site: one line per seed text, the seed (or, in numeric seed "
                "mode, the numbers as A-B-C-D-E-F-G), a tab and its rules; lines starting with "
                "'#' are comments. A seed without a line has no rules.",
                "FILE"),
      allFitting("all", "With rules: print every candidate that fits, each after its number.")
{
}

// Each of the struct's seventeen options appears once, so none is left out of parsing or help. The
// order differs from the struct's: fingerprint comes last here.
QList<QCommandLineOption> GenOptions::all() const
{
    return {ownerName, ownerKey, askOwnerKey, seed,       numbers,    length,
            complex,   set,      list,        spread,     report,     noStore,
            app,       rules,    rulesFile,   allFitting, fingerprint};
}

void checkUsage(const QCommandLineParser& parser, const GenOptions& options)
{
    // An unquoted value with spaces splits into extra words: --seed my site leaves site as a
    // positional argument, hence the hint in the message.
    if (!parser.positionalArguments().isEmpty())
        throw UsageError{"unexpected argument; a value that holds spaces must be quoted"};
    // The checks run in this order, so when several apply only the first is reported.
    if (parser.isSet(options.seed) && parser.isSet(options.numbers))
        throw UsageError{"--seed and --numbers cannot be used together"};
    if (parser.isSet(options.set) && parser.isSet(options.list))
        throw UsageError{"--set and --list cannot be used together"};
    // The owner key comes from at most one source.
    if (parser.isSet(options.ownerKey) && parser.isSet(options.askOwnerKey))
        throw UsageError{"--owner-key and --ask-owner-key cannot be used together"};
    // --fingerprint prints only the fingerprint and returns before any report, so asking for both
    // is refused rather than silently ignoring one.
    if (parser.isSet(options.fingerprint) && parser.isSet(options.report))
        throw UsageError{"--fingerprint and --report cannot be used together"};
    if (parser.isSet(options.app) && parser.isSet(options.noStore))
        throw UsageError{"--app and --no-store cannot be used together"};
    if (parser.isSet(options.rules) && parser.isSet(options.rulesFile))
        throw UsageError{"--rules and --rules-file cannot be used together"};
    // --rules-file satisfies this even when the file holds no line for the seed; the run then
    // prints every candidate, numbered.
    if (parser.isSet(options.allFitting) && !parser.isSet(options.rules) &&
        !parser.isSet(options.rulesFile))
        throw UsageError{"--all needs --rules or --rules-file"};
    // An --app name that isProgramName rejects is a usage error, reported only after the conflicts
    // above.
    if (parser.isSet(options.app) && !isProgramName(parser.value(options.app)))
        throw UsageError{BadProgramNameMessage};
}
