/*
 * Tests how site rules reach the generator. rulesFromFile is checked directly: it finds the line
 * for a seed in a tab-separated rules file and reports the first error anywhere in the file.
 * Through runGen, --rules and --rules-file take over the list, length and complexity from the
 * store. One password is printed, the first of the 16 candidates that fits, or every fitting one
 * numbered with --all. Options that contradict the rules, and rules no candidate can meet, end
 * with Usage or NoFit and a message naming the cause.
 */
#include "cli/tovrik-gen/gen_rules.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/tovrik-gen/gen_command.h"
#include "settings/load_save.h"
#include "settings/memory_settings_store.h"
#include "siterules/rule_fit.h"
#include "tests/support/text_lines.h"
#include "text/qt_text.h"

namespace {

struct GenResult {
    ExitStatus status;
    std::string out;
    std::string err;
};

// Every run gets --owner-key k, so the empty-key warning never appears in errors; a given store is
// copied as a plain MemorySettingsStore that accepts writes.
GenResult run(std::vector<std::string> args, const MemorySettingsStore* store = nullptr)
{
    GenEnvironment env;
    if (store)
        env.openStore = [store](const QString&) {
            return OpenedStore{
                std::make_unique<MemorySettingsStore>(*store), StoreAccess::Ours, {}};
        };
    args.insert(args.end(), {"--owner-key", "k"});
    std::ostringstream out, err;
    const ExitStatus status = runGen(args, out, err, env);
    return {status, out.str(), err.str()};
}

TEST(RulesFile, TheLineOfTheSeedOrWhereTheFileIsWrong)
{
    struct Case {
        std::u16string_view file;
        std::u16string_view seed;
        // An empty string means the seed's line exists and holds no rules.
        std::string expected; // the rules printed, "-" for none, or the error
    };
    const Case cases[] = {
        {u"# site rules\nmail\tminlength: 8\r\nbank\trequired: digit\n", u"bank",
         "required: digit"},
        {u"mail\tminlength: 8\n", u"bank", "-"},
        {u"", u"", "-"},
        // The seed is everything before the first tab, spaces included; a
        // line may leave its rules empty.
        {u" mail \tmaxlength: 9\nmail\tminlength: 5\n", u" mail ", "maxlength: 9"},
        {u"1-2-3-4-5-6-7\t\n", u"1-2-3-4-5-6-7", ""},
        {u"\n  \n#only\tcomments\n", u"#only", "-"},
        // The whole file is checked, whichever seed is asked for.
        {u"mail\tminlength: 8\nbank minlength: 8\n", u"mail", "line 2: a tab must follow the seed"},
        {u"mail\tminlength: 8\nmail\tminlength: 9\n", u"other",
         "line 2: this seed has a line above already"},
        {u"mail\tminlength: 8\r\n\r\nbank\trequired: uper\n", u"mail",
         "line 3, column 16: unknown character class; the classes are upper, lower, digit, "
         "special, ascii-printable, unicode and [...]"},
    };
    for (const Case& c : cases) {
        // An error gives its message, no line gives "-", and otherwise the rules go back through
        // printSiteRules, so a matched line with no rules prints "".
        const Result<std::optional<SiteRules>> rules = rulesFromFile(c.file, c.seed);
        std::string got;
        if (!rules)
            got = rules.error().message;
        else
            got = rules.value() ? toUtf8(printSiteRules(*rules.value())) : "-";
        EXPECT_EQ(got, c.expected) << toUtf8(c.file);
    }
}

// The rules choose the list, the length and complexity whatever the store
// holds, so that a site's password is the same on every machine.
TEST(TovrikGenRules, ThePickDependsOnTheRulesNotOnTheStore)
{
    // The store holds length 30, complexity off, list "xyz" and spread 0, none of which the rules
    // allow, so equal output shows the store had no effect.
    MemorySettingsStore store;
    StoredSettings model;
    loadSettings(MemorySettingsStore(), model, SeedEntropy{});
    model.length = 30;
    model.complexity = 0;
    model.sets.setLists[0] = u"xyz";
    model.currentList = u"xyz";
    model.spreadLevel = 0;
    saveSettings(store, model);

    const std::vector<std::string> args = {"--seed", "shop", "--rules",
                                           "minlength: 8; maxlength: 12; required: "
                                           "upper; required: digit; allowed: lower"};
    std::vector<std::string> noStore = args;
    noStore.push_back("--no-store");
    const GenResult stored = run(args, &store);
    const GenResult firstStart = run(noStore);
    ASSERT_EQ(stored.status, ExitStatus::Ok) << stored.err;
    EXPECT_EQ(stored.out, firstStart.out);

    // The same as drawing from the rules' inputs by hand, and the first of
    // those candidates that fits.
    const std::string list = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const GenResult all = run({"--no-store", "--seed", "shop", "--list", list, "--length", "12",
                               "--complex", "--spread", "4"});
    const auto candidates = lines(all.out);
    ASSERT_EQ(candidates.size(), 16u);
    const auto picked = lines(stored.out);
    ASSERT_EQ(picked.size(), 1u);
    const SiteRules rules = *parseSiteRules(u"minlength: 8; maxlength: 12; required: upper; "
                                            u"required: digit; allowed: lower")
                                 .rules;
    // Each candidate is converted from UTF-8 through QString to UTF-16 before fitsRules checks it.
    const auto first = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) {
        return fitsRules(rules, fromQ(QString::fromStdString(c)));
    });
    ASSERT_NE(first, candidates.end());
    EXPECT_EQ(picked[0], *first);

    // --all: every candidate that fits, under its number.
    std::vector<std::string> everyFit = noStore;
    everyFit.push_back("--all");
    const auto numbered = lines(run(everyFit).out);
    ASSERT_FALSE(numbered.empty());
    // Each --all line is a two-digit number, ": " and the password, so "03: x" must equal
    // candidates[2]; the first fitting one is the one printed without --all.
    EXPECT_EQ(numbered[0].substr(4), picked[0]);
    for (const std::string& line : numbered) {
        const int number = std::stoi(line.substr(0, 2));
        EXPECT_EQ(line.substr(2, 2), ": ");
        EXPECT_EQ(line.substr(4), candidates[static_cast<std::size_t>(number - 1)]);
    }
}

TEST(TovrikGenRules, OptionsThatDisagreeWithTheRules)
{
    const std::string rules = "minlength: 10; maxlength: 14; required: digit; allowed: lower";
    struct Case {
        std::vector<std::string> args;
        ExitStatus status;
        std::string says;
    };
    // The messages show the required classes joined to allowed, "lower, digit", so in "abc!#1"
    // only '!' and '#' count as outside.
    const Case cases[] = {
        {{"--length", "9"},
         ExitStatus::Usage,
         "--length must lie within the rules' lengths, 10 "
         "to 14"},
        {{"--length", "14", "--list", "abc123"}, ExitStatus::Ok, ""},
        {{"--list", "abc!#1"},
         ExitStatus::Usage,
         "the list of --list holds 2 characters outside the rules' 'allowed: lower, digit'"},
        {{"--list", "abc"}, ExitStatus::Usage, "has no character for the rule 'required: digit'"},
        {{"--set", "default"}, ExitStatus::Usage, "the list of --set holds"},
        {{"--report"}, ExitStatus::Usage, "--report cannot be used with rules"},
        {{"--spread", "4"}, ExitStatus::Usage, "--spread cannot be used with rules"},
        {{"--rules-file", "x"}, ExitStatus::Usage, "--rules and --rules-file cannot be used"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--no-store", "--rules", rules};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GenResult r = run(args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    const GenResult noRules = run({"--no-store", "--all"});
    EXPECT_EQ(noRules.status, ExitStatus::Usage);
    EXPECT_NE(noRules.err.find("--all needs --rules or --rules-file"), std::string::npos);
    // "minlength: 8; " is 14 characters and "required: " is 10 more, so "uper" starts at column
    // 25.
    const GenResult refused = run({"--no-store", "--rules", "minlength: 8; required: uper"});
    EXPECT_EQ(refused.status, ExitStatus::Usage);
    EXPECT_NE(refused.err.find("--rules, column 25: unknown character class"), std::string::npos)
        << refused.err;
}

TEST(TovrikGenRules, NoCandidateFits)
{
    // Sixteen characters from two letters hardly ever avoid a repeat: two
    // of 65536 draws do.
    const GenResult r =
        run({"--no-store", "--seed", "s", "--rules", "allowed: [ab]; max-consecutive: 1"});
    EXPECT_EQ(r.status, ExitStatus::NoFit);
    EXPECT_EQ(r.out, "");
    // Every candidate breaks max-consecutive, so all 16 failures fall on that rule, and the
    // message names it with its advice.
    EXPECT_NE(r.err.find("none of the 16 candidates fits the rules; 'max-consecutive: 1' failed "
                         "most often (16 of 16): a shorter --length or a list of more characters "
                         "makes repeats rarer"),
              std::string::npos)
        << r.err;
    // No length from 4 to 99 meets minlength 100, so no candidates are drawn and the run ends with
    // NoFit.
    const GenResult tooLong = run({"--no-store", "--rules", "minlength: 100"});
    EXPECT_EQ(tooLong.status, ExitStatus::NoFit);
    EXPECT_NE(tooLong.err.find("the rules allow no length from 4 to 99"), std::string::npos);
}

} // namespace
