/*
 * Checks parseSiteRules and printSiteRules against tables of texts. Accepted texts are compared
 * through their printed form, which puts rules in one order (minlength, maxlength,
 * max-consecutive, required, allowed), keeps only the tightest of repeated limits and writes
 * character classes and brackets in one way. Refused texts must give the expected problem and the
 * 1-based column where it was found. A last test prints parsed rules and parses the printed text
 * again, expecting equal rules.
 */
#include "siterules/site_rules.h"

#include <gtest/gtest.h>

#include "tests/support/text_lines.h"

namespace {

// Each accepted text and the rules it gives, printed back: the printed form
// shows every value the parser kept.
TEST(ParseSiteRules, AcceptedTextsAndWhatTheyMean)
{
    // The text given to the parser and the exact form printSiteRules must give for its rules; an
    // empty printed form means the rules hold nothing.
    struct Case {
        std::u16string_view text;
        std::u16string_view printed;
    };
    const Case cases[] = {
        {u"minlength: 10; maxlength: 15; required: lower; required: upper; required: digit; "
         u"allowed: [-_!]; max-consecutive: 2",
         u"minlength: 10; maxlength: 15; max-consecutive: 2; required: lower; required: upper; "
         u"required: digit; allowed: [!_-]"},
        // Nothing at all, empty rules, empty values and white space of every
        // kind the attribute takes.
        {u"", u""},
        {u" ;; ; ", u""},
        {u"required: ; allowed:;minlength:", u""},
        {u"\tminlength:\n8\r\f;maxlength:12 ;", u"minlength: 8; maxlength: 12"},
        // Names in any case; the tightest of repeated lengths.
        {u"MinLength: 6; MINLENGTH: 9; minlength: 7; maxlength: 30; maxlength: 20",
         u"minlength: 9; maxlength: 20"},
        {u"max-consecutive: 3; max-consecutive: 2; max-consecutive: 4", u"max-consecutive: 2"},
        // minlength 0 says nothing.
        {u"minlength: 0", u""},
        // One required rule with two classes is one group (either will do);
        // allowed rules add up.
        {u"required: digit, UPPER; allowed: lower; allowed: [#]",
         u"required: upper, digit; allowed: lower, [#]"},
        {u"allowed: upper, lower, digit, special", u"allowed: ascii-printable"},
        {u"required: ascii-printable, unicode", u"required: unicode"},
        // Brackets: ']' first, '-' first or last, a space, repeats.
        {u"allowed: []]", u"allowed: []]"},
        {u"allowed: [-]", u"allowed: [-]"},
        {u"allowed: [ab-]", u"allowed: [ab-]"},
        {u"allowed: []a-]", u"allowed: []a-]"},
        {u"allowed: [ aa[]", u"allowed: [ [a]"},
        {u"allowed: [abcdefghijklmnopqrstuvwxyz!]", u"allowed: lower, [!]"},
        {u"required: [0123456789]", u"required: digit"},
        {u"minlength: 000000005", u"minlength: 5"},
    };
    for (const Case& c : cases) {
        const ParsedRules parsed = parseSiteRules(c.text);
        // ASSERT rather than EXPECT: on a refused text the loop stops before rules is dereferenced
        // below, and the column tells where the parser stopped.
        ASSERT_TRUE(parsed) << narrow(c.text) << ": column " << parsed.error.column;
        // Both sides are narrowed so that gtest can print them as text.
        EXPECT_EQ(narrow(printSiteRules(*parsed.rules)), narrow(c.printed)) << narrow(c.text);
    }
}

TEST(ParseSiteRules, RefusedTextsSayWhereAndWhy)
{
    // The column is 1-based and points at the offending character. In "minlength: 12; maxlength:
    // 8", the 15 characters of the first rule and the 11 of "maxlength: " put the 8 at column 27,
    // so MinAboveMax is reported at the value of the later of the two rules.
    struct Case {
        std::u16string_view text;
        RulesProblem problem;
        std::size_t column;
    };
    using P = RulesProblem;
    const Case cases[] = {
        {u"minlen: 8", P::UnknownRule, 1},
        {u"minlength: 8; colour: red", P::UnknownRule, 15},
        {u"minlength : 8", P::ExpectedColon, 10},
        {u"minlength", P::ExpectedColon, 10},
        {u"8", P::ExpectedRuleName, 1},
        {u"minlength: 8 9", P::ExpectedSemicolon, 14},
        {u"required: upper lower", P::ExpectedSemicolon, 17},
        {u"minlength: eight", P::NotANumber, 12},
        {u"minlength: 8x", P::NotANumber, 13},
        {u"minlength: -8", P::NotANumber, 12},
        {u"minlength: 1234567890", P::NumberTooLarge, 12},
        {u"maxlength: 0", P::ZeroNotAllowed, 12},
        {u"max-consecutive: 0", P::ZeroNotAllowed, 18},
        {u"maxlength: 8; minlength: 12", P::MinAboveMax, 26},
        {u"minlength: 12; maxlength: 8", P::MinAboveMax, 27},
        {u"required: upper,", P::ExpectedClass, 17},
        {u"required: upper, ; minlength: 4", P::ExpectedClass, 18},
        {u"allowed: 7", P::ExpectedClass, 10},
        {u"required: uper", P::UnknownClass, 11},
        {u"allowed: digit, ascii", P::UnknownClass, 17},
        {u"allowed: [abc", P::UnclosedBracket, 10},
        {u"allowed: []", P::UnclosedBracket, 10},
        {u"allowed: lower, [", P::UnclosedBracket, 17},
        {u"allowed: [a-z]", P::DashInsideBracket, 12},
        {u"allowed: []-a]", P::DashInsideBracket, 12},
        {u"allowed: [a\u00e9]", P::NotPrintableAscii, 12},
        {u"allowed: [a\tb]", P::NotPrintableAscii, 12},
        {u"minlength: \uff18", P::NotANumber, 12},
    };
    for (const Case& c : cases) {
        const ParsedRules parsed = parseSiteRules(c.text);
        ASSERT_FALSE(parsed) << narrow(c.text);
        EXPECT_EQ(parsed.error.problem, c.problem) << narrow(c.text);
        EXPECT_EQ(parsed.error.column, c.column) << narrow(c.text);
        // Every problem the table uses must also have a reason text for the user.
        EXPECT_FALSE(reasonOf(c.problem).empty());
    }
}

TEST(ParseSiteRules, PrintedRulesParseBackToThemselves)
{
    // Each text is parsed, printed and parsed again. The two parses must give equal rules, so the
    // printer never writes a form the parser refuses or reads differently, including brackets with
    // ']', '-', quotes and backslash.
    for (std::u16string_view text :
         {u"minlength: 10; maxlength: 15; required: lower; required: [-]; allowed: []a-]",
          u"required: special; required: [ ]; allowed: unicode; max-consecutive: 1",
          // "unicode" holds the other classes of its group.
          u"required: upper, unicode; allowed: ascii-printable, unicode, []a-]",
          u"allowed: [!\"#$%&'()*+,./:;<=>?@[\\^_`{|}~]"}) {
        const ParsedRules parsed = parseSiteRules(text);
        ASSERT_TRUE(parsed) << narrow(text);
        const ParsedRules again = parseSiteRules(printSiteRules(*parsed.rules));
        // The message shows the printed text, since that is what the second parse refused.
        ASSERT_TRUE(again) << narrow(printSiteRules(*parsed.rules));
        EXPECT_EQ(*again.rules, *parsed.rules) << narrow(text);
    }
}

} // namespace
