/*
 * Tests the helpers that turn parsed site-rule text into generator settings and check passwords
 * against the rules. Each test parses rule text through rulesOf and passes the resulting SiteRules
 * to the helpers: ruleCharList, ruleLength and ruleComplexity for the request, brokenRules and
 * fitsRules for one password, summarizeFit for a list of candidates, and checkListAgainst for a
 * given character list. The last test runs the engine with the derived settings and checks that
 * the summary agrees with fitsRules for every password.
 */
#include "siterules/rule_fit.h"

#include <gtest/gtest.h>

#include "engine/generate.h"
#include "tests/support/text_lines.h"

namespace {

// A parse failure is only recorded as a non-fatal expectation, and a default SiteRules is returned
// so the remaining checks still run.
SiteRules rulesOf(std::u16string_view text)
{
    ParsedRules parsed = parseSiteRules(text);
    EXPECT_TRUE(parsed) << narrow(text);
    return parsed.rules.value_or(SiteRules{});
}

TEST(RuleShape, ListLengthAndComplexity)
{
    struct Case {
        std::u16string_view rules;
        std::optional<int> userLength;
        std::u16string_view list;
        std::optional<int> length;
        bool complexity;
    };
    // The length cases show the engine's range as 4 to 99. With minlength 2, a user length of 3
    // becomes 4. With maxlength 200, a user length of 120 becomes 99. With no user length, the
    // rules' maximum is used (6). When the rules' range and the engine's do not overlap, as with
    // maxlength 3 or minlength 100, no length is returned.
    const Case cases[] = {
        // The list is the allowed and required characters together, in the
        // normaliser's order; two required groups turn complexity on.
        {u"minlength: 10; maxlength: 15; required: lower; required: upper; required: digit; "
         u"allowed: [-_!]",
         std::nullopt, u"!-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz", 15,
         true},
        {u"required: digit, upper", 8, u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 8, false},
        // No class named: every printable ASCII character, the space first.
        {u"maxlength: 12", std::nullopt,
         u" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
         u"abcdefghijklmnopqrstuvwxyz{|}~",
         12, false},
        // "unicode" can only be honoured with printable ASCII.
        {u"allowed: unicode; required: [#]", std::nullopt,
         u" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
         u"abcdefghijklmnopqrstuvwxyz{|}~",
         16, false},
        // The user's length brought into the rules' range and the engine's.
        {u"required: [ab]; minlength: 20", 10, u"ab", 20, false},
        {u"required: [ab]; maxlength: 200", 120, u"ab", 99, false},
        {u"required: [ab]; minlength: 2; maxlength: 6", std::nullopt, u"ab", 6, false},
        {u"required: [ab]; minlength: 2", 3, u"ab", 4, false},
        // Lengths the engine cannot make.
        {u"required: [ab]; maxlength: 3", std::nullopt, u"ab", std::nullopt, false},
        {u"required: [ab]; minlength: 100", 99, u"ab", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const SiteRules rules = rulesOf(c.rules);
        EXPECT_EQ(narrow(ruleCharList(rules)), narrow(c.list)) << narrow(c.rules);
        // ruleLength returns an optional, so an impossible length compares against std::nullopt.
        EXPECT_EQ(ruleLength(rules, c.userLength), c.length) << narrow(c.rules);
        EXPECT_EQ(ruleComplexity(rules), c.complexity) << narrow(c.rules);
    }
}

TEST(RuleFit, PasswordsThatFitOrBreakRules)
{
    const SiteRules rules =
        rulesOf(u"minlength: 6; maxlength: 8; required: lower; required: digit, [#]; "
                u"allowed: upper; max-consecutive: 2");
    using B = BrokenRule;
    struct Case {
        std::u16string_view password;
        std::vector<BrokenRule> broken;
    };
    // A Required entry carries the index of its group: 0 is lower, and 1 is the group "digit,
    // [#]". "Ab#Cde" fits because # alone meets group 1. "AAA" shows several broken rules reported
    // together in a fixed order. Allowed is absent there because upper is allowed.
    const Case cases[] = {
        {u"abcde1", {}},
        {u"Ab#Cde", {}},
        {u"aaBB##11", {}},
        {u"abc1", {{B::MinLength}}},
        {u"abcdefg12", {{B::MaxLength}}},
        {u"aaab12", {{B::MaxConsecutive}}},
        {u"ab11122", {{B::MaxConsecutive}}},
        {u"ABCDE1", {{B::Required, 0}}},
        {u"abcdeF", {{B::Required, 1}}},
        {u"abc 12", {{B::Allowed}}},
        {u"abc!12", {{B::Allowed}}},
        {u"ab\u00e912x", {{B::Allowed}}},
        {u"AAA", {{B::MinLength}, {B::MaxConsecutive}, {B::Required, 0}, {B::Required, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(brokenRules(rules, c.password), c.broken) << narrow(c.password);
        // fitsRules must be true exactly when brokenRules is empty.
        EXPECT_EQ(fitsRules(rules, c.password), c.broken.empty()) << narrow(c.password);
    }

    // Without classes every printable ASCII character is allowed, and with
    // "unicode" any character.
    EXPECT_TRUE(fitsRules(rulesOf(u"minlength: 4"), u"a b~"));
    // é lies outside printable ASCII, so rules without classes reject it.
    EXPECT_FALSE(fitsRules(rulesOf(u"minlength: 4"), u"ab\u00e9c"));
    EXPECT_TRUE(fitsRules(rulesOf(u"allowed: unicode; required: digit"), u"\u3042\u00e91"));
}

TEST(RuleFit, SummaryNamesTheFittingAndTheMostBrokenRule)
{
    const SiteRules rules =
        rulesOf(u"required: digit; required: [#]; allowed: lower; max-consecutive: 1");
    // Traced against the rules: "ab" and "c" break both required groups, "aa1#" breaks
    // max-consecutive 1, and "a1" lacks #. Required group 1 is therefore broken three times and
    // group 0 twice. "a1#" and "b1#" fit.
    const std::vector<std::u16string> candidates = {u"ab", u"a1#", u"aa1#", u"a1", u"b1#", u"c"};
    const FitSummary summary = summarizeFit(rules, candidates);
    // Fitting entries are 1-based positions in the candidate list.
    EXPECT_EQ(summary.fitting, (std::vector<int>{2, 5}));
    ASSERT_TRUE(summary.mostBroken);
    EXPECT_EQ(*summary.mostBroken, (BrokenRule{BrokenRule::Required, 1}));
    EXPECT_EQ(summary.mostBrokenCount, 3);
    EXPECT_EQ(narrow(describeRule(rules, *summary.mostBroken)), "required: [#]");
    EXPECT_EQ(narrow(describeRule(rules, {BrokenRule::MaxConsecutive})), "max-consecutive: 1");
    // The allowed description lists the allowed class followed by the required groups.
    EXPECT_EQ(narrow(describeRule(rules, {BrokenRule::Allowed})), "allowed: lower, digit, [#]");

    const FitSummary all = summarizeFit(rules, std::vector<std::u16string>{u"1#", u"#1"});
    EXPECT_EQ(all.fitting, (std::vector<int>{1, 2}));
    // When every candidate fits, there is no most-broken rule.
    EXPECT_FALSE(all.mostBroken);
}

TEST(RuleFit, AGivenListIsCheckedAgainstTheRules)
{
    const SiteRules rules = rulesOf(u"required: digit; required: lower; allowed: [-]");
    EXPECT_FALSE(checkListAgainst(rules, u"-0123abc").broken);
    const ListConflict foreign = checkListAgainst(rules, u"!#0a");
    EXPECT_EQ(foreign.broken, (BrokenRule{BrokenRule::Allowed}));
    // Against lower, digit and -, the characters ! and # are not allowed, which gives a count of
    // 2.
    EXPECT_EQ(foreign.disallowedCount, 2u);
    // "-0123" has no lowercase letter, so the second required group (lower) is reported.
    EXPECT_EQ(checkListAgainst(rules, u"-0123").broken, (BrokenRule{BrokenRule::Required, 1}));
}

// The rules only pick among the engine's candidates: the same request gives
// the same sixteen, and the pick is the first of them that fits.
TEST(RuleFit, PicksAmongTheEnginesCandidates)
{
    const SiteRules rules = rulesOf(u"minlength: 8; maxlength: 12; required: digit; "
                                    u"required: upper; allowed: lower; max-consecutive: 1");
    GenerationRequest request;
    request.ownerKey = u"key";
    request.seedText = u"example.com";
    request.charList = ruleCharList(rules);
    // Dereferencing is valid because 8 to 12 lies within the engine's range. With no user length,
    // the rules' maximum of 12 is taken.
    request.length = *ruleLength(rules, std::nullopt);
    request.complexity = ruleComplexity(rules);
    const std::optional<Passwords> passwords = GeneratePasswords(request);
    ASSERT_TRUE(passwords);
    const FitSummary summary = summarizeFit(rules, *passwords);
    ASSERT_FALSE(summary.fitting.empty());
    // Numbers run from 1 so they match the 1-based positions in summary.fitting.
    for (int number = 1; number <= PasswordCount; ++number) {
        const std::u16string& password = (*passwords)[static_cast<std::size_t>(number - 1)];
        const bool listed = std::find(summary.fitting.begin(), summary.fitting.end(), number) !=
                            summary.fitting.end();
        EXPECT_EQ(listed, fitsRules(rules, password)) << number;
    }
}

} // namespace
