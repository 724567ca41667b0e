#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A site's password rules in the language of the HTML passwordrules
// attribute: rules separated by ';', each "minlength: N", "maxlength: N",
// "max-consecutive: N", "required: CLASS, ..." or "allowed: CLASS, ...";
// the classes upper, lower, digit, special, ascii-printable, unicode and a
// custom set in brackets such as "[-_.!]" ('-' first or last, ']' first).
// Rule and class names are read in any case; spaces (ASCII white space)
// may stand around rules, values and commas, but not before a ':';
// empty rules (";;") and empty values ("required: ;") say nothing.

// A set of characters that a rule names: printable ASCII characters, or
// any character at all ("unicode").
struct CharGroup {
    bool anyCharacter = false;
    std::bitset<128> ascii; // only U+0020..U+007E are ever set; none with anyCharacter

    bool empty() const { return !anyCharacter && ascii.none(); }
    bool contains(char16_t unit) const { return anyCharacter || (unit < 128 && ascii[unit]); }
    CharGroup& operator|=(const CharGroup& other);
    bool operator==(const CharGroup&) const = default;
};

struct SiteRules {
    // The tightest of each kind that the text gives: the largest
    // minlength, the smallest maxlength and max-consecutive.
    std::optional<int> minLength;
    std::optional<int> maxLength;
    std::optional<int> maxConsecutive;
    // One group per "required" rule: a password holds a character of each.
    std::vector<CharGroup> required;
    // The union of the "allowed" rules; empty when there is none.
    CharGroup allowed;

    bool operator==(const SiteRules&) const = default;
};

// Why a text is refused. The reasons never quote the text, which may be
// something else pasted in the wrong place.
enum class RulesProblem {
    ExpectedRuleName = 1, // something other than a rule where one starts
    UnknownRule,
    ExpectedColon,     // a rule name not followed directly by ':'
    ExpectedSemicolon, // something after a rule's value
    NotANumber,
    NumberTooLarge,
    ZeroNotAllowed, // maxlength or max-consecutive of 0
    MinAboveMax,
    ExpectedClass, // nothing, or something other than a class, after ':' or ','
    UnknownClass,
    UnclosedBracket,
    DashInsideBracket, // a '-' neither first nor last in brackets
    NotPrintableAscii, // a character in brackets other than U+0020..U+007E
};

struct RulesError {
    RulesProblem problem{};
    std::size_t column = 0; // where it lies, from 1, in UTF-16 units
};

// The rules a text gives, or where and why it is refused.
struct ParsedRules {
    std::optional<SiteRules> rules;
    RulesError error; // when there are no rules

    explicit operator bool() const { return rules.has_value(); }
};

ParsedRules parseSiteRules(std::u16string_view text);

// One line in English, lower case, no full stop: what is wrong.
std::string_view reasonOf(RulesProblem problem);

// The rules as a text that parses back to them: the lengths, then each
// required group, then the allowed one; a group by its named classes and
// the rest in brackets.
std::u16string printSiteRules(const SiteRules& rules);

// One group as a rule's value shows it ("upper, [!#]").
std::u16string printCharGroup(const CharGroup& group);
