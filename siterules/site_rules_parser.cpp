/*
 * Reads a passwordrules text into SiteRules in one left-to-right pass. parse skips white space and
 * stray semicolons, hands each rule to rule(), and then demands a ';' or the end. Each rule
 * dispatches on its name to a number reader or to classList, which unions named and bracketed
 * classes separated by commas. A refusal is kept once in error_ with a column counted from 1,
 * every step stops when it is set, and parseSiteRules copies it out when no rules come back.
 */
#include <array>
#include <utility>

#include "siterules/rule_classes.h"
#include "siterules/site_rules.h"

using namespace rule_classes;

namespace {

// Nine digits at most keep value below 1,000,000,000, so value * 10 + digit never overflows an
// int.
constexpr int MaxDigits = 9; // keeps every value within an int

enum class RuleKind { MinLength, MaxLength, MaxConsecutive, Required, Allowed };

struct Named {
    std::u16string_view name;
    RuleKind kind;
};

// Looked up with sameName, which lowers only the text, so "MinLength" matches these lower-case
// names.
constexpr std::array<Named, 5> RuleNames = {{
    {u"minlength", RuleKind::MinLength},
    {u"maxlength", RuleKind::MaxLength},
    {u"max-consecutive", RuleKind::MaxConsecutive},
    {u"required", RuleKind::Required},
    {u"allowed", RuleKind::Allowed},
}};

bool isWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// Names are read up to the first character outside letters and '-', so "max-consecutive" is one
// name.
bool isNameCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A recursive-descent reader over the text. The web page's build has no
// exceptions: a refusal is kept in error_, and every step returns as soon
// as it is set.
class Parser {
public:
    explicit Parser(std::u16string_view text) : text_(text) {}

    std::optional<SiteRules> parse(RulesError& error)
    {
        skipWhiteSpace();
        while (!failed() && !atEnd()) {
            // Semicolons with nothing between them, as in ";;", are passed over.
            if (peek() == u';') {
                ++at_;
                skipWhiteSpace();
                continue;
            }
            rule();
            if (failed())
                break;
            skipWhiteSpace();
            // After a value only white space may come before ';': "minlength: 8 9" fails at the
            // '9'.
            if (!atEnd() && peek() != u';')
                fail(RulesProblem::ExpectedSemicolon, at_);
        }
        if (failed()) {
            error = *error_;
            return std::nullopt;
        }
        return std::move(rules_);
    }

private:
    bool atEnd() const { return at_ >= text_.size(); }
    char16_t peek() const { return text_[at_]; }
    bool failed() const { return error_.has_value(); }

    void fail(RulesProblem problem, std::size_t at)
    {
        // Only the first refusal is kept, so a later failing step cannot move the reported column.
        if (!error_)
            error_ = RulesError{problem, at + 1};
    }

    void skipWhiteSpace()
    {
        while (!atEnd() && isWhiteSpace(peek()))
            ++at_;
    }

    std::u16string_view name()
    {
        const std::size_t start = at_;
        while (!atEnd() && isNameCharacter(peek()))
            ++at_;
        return text_.substr(start, at_ - start);
    }

    void rule()
    {
        const std::size_t start = at_;
        const std::u16string_view ruleName = name();
        // Empty when the rule starts with something other than a letter or '-', such as a digit.
        if (ruleName.empty())
            return fail(RulesProblem::ExpectedRuleName, start);
        const Named* kind = nullptr;
        for (const Named& named : RuleNames)
            if (sameName(ruleName, named.name))
                kind = &named;
        if (!kind)
            return fail(RulesProblem::UnknownRule, start);
        // The colon must follow the name directly: "minlength :8" fails at the space, column 10.
        if (atEnd() || peek() != u':')
            return fail(RulesProblem::ExpectedColon, at_);
        ++at_;
        skipWhiteSpace();
        // An empty value, as in "required: ;", leaves the rules unchanged.
        if (atEnd() || peek() == u';')
            return; // an empty value says nothing
        switch (kind->kind) {
        case RuleKind::MinLength: return minLength();
        case RuleKind::MaxLength: return maxLength();
        case RuleKind::MaxConsecutive: return maxConsecutive();
        case RuleKind::Required: {
            const CharGroup group = classList();
            if (!failed())
                rules_.required.push_back(group);
            return;
        }
        case RuleKind::Allowed: {
            const CharGroup group = classList();
            if (!failed())
                rules_.allowed |= group;
            return;
        }
        }
    }

    // A whole number, which a ';', white space or the end must follow.
    std::optional<int> number(bool zeroAllowed)
    {
        const std::size_t start = at_;
        int value = 0;
        while (!atEnd() && isDigit(peek())) {
            // Checked before each digit is added, so a tenth digit fails with the column of the
            // first.
            if (at_ - start == MaxDigits) {
                fail(RulesProblem::NumberTooLarge, start);
                return std::nullopt;
            }
            value = value * 10 + (peek() - u'0');
            ++at_;
        }
        // Also fails when digits run into something else: in "12a" the error points at the 'a',
        // column 3.
        if (at_ == start || (!atEnd() && peek() != u';' && !isWhiteSpace(peek()))) {
            fail(RulesProblem::NotANumber, at_ == start ? start : at_);
            return std::nullopt;
        }
        if (value == 0 && !zeroAllowed) {
            fail(RulesProblem::ZeroNotAllowed, start);
            return std::nullopt;
        }
        return value;
    }

    void minLength()
    {
        const std::size_t start = at_;
        const std::optional<int> value = number(true);
        if (!value)
            return;
        // Keeps the largest minlength: "minlength: 8; minlength: 12" gives 12. A minlength of 0 is
        // not above the default 0 and leaves it unset.
        if (*value > rules_.minLength.value_or(0))
            rules_.minLength = *value;
        // Checked after each length rule with that rule's value column, so the error points at
        // whichever rule made the pair conflict.
        checkLengths(start);
    }

    void maxLength()
    {
        const std::size_t start = at_;
        const std::optional<int> value = number(false);
        if (!value)
            return;
        // Keeps the smallest maxlength seen, then checks it against the minimum so far.
        if (!rules_.maxLength || *value < *rules_.maxLength)
            rules_.maxLength = *value;
        checkLengths(start);
    }

    void maxConsecutive()
    {
        const std::optional<int> value = number(false);
        if (value && (!rules_.maxConsecutive || *value < *rules_.maxConsecutive))
            rules_.maxConsecutive = *value;
    }

    // A minimum that no length within the maximum can meet.
    void checkLengths(std::size_t at)
    {
        if (rules_.minLength && rules_.maxLength && *rules_.minLength > *rules_.maxLength)
            fail(RulesProblem::MinAboveMax, at);
    }

    CharGroup classList()
    {
        CharGroup group;
        while (!failed()) {
            // A failing class returns an empty group; the failed() check of the loop then ends the
            // list.
            group |= oneClass();
            skipWhiteSpace();
            // A trailing comma, as in "upper, ;", reaches oneClass at the ';', where an empty name
            // fails with ExpectedClass.
            if (atEnd() || peek() != u',')
                break;
            ++at_;
            skipWhiteSpace();
        }
        return group;
    }

    CharGroup oneClass()
    {
        const std::size_t start = at_;
        if (!atEnd() && peek() == u'[')
            return customClass();
        const std::u16string_view className = name();
        if (className.empty()) {
            fail(RulesProblem::ExpectedClass, start);
            return {};
        }
        std::optional<CharGroup> group = namedClass(className);
        if (!group) {
            fail(RulesProblem::UnknownClass, start);
            return {};
        }
        return *group;
    }

    // "[...]": printable ASCII characters; a ']' only first, a '-' only
    // first or last.
    CharGroup customClass()
    {
        const std::size_t open = at_++;
        CharGroup group;
        const std::size_t first = at_;
        while (true) {
            if (atEnd()) {
                fail(RulesProblem::UnclosedBracket, open);
                return {};
            }
            const char16_t c = peek();
            // A ']' straight after '[' is a member, so "[]]" holds ']' alone.
            if (c == u']' && at_ != first)
                break;
            if (c < FirstPrintable || c > LastPrintable) {
                fail(RulesProblem::NotPrintableAscii, at_);
                return {};
            }
            // A '-' may also stand just before the closing ']': "[a-]" holds 'a' and '-', while
            // "[a-b]" fails at the '-'.
            const bool last = at_ + 1 < text_.size() && text_[at_ + 1] == u']';
            if (c == u'-' && at_ != first && !last) {
                fail(RulesProblem::DashInsideBracket, at_);
                return {};
            }
            group.ascii.set(c);
            ++at_;
        }
        ++at_;
        return group;
    }

    std::u16string_view text_;
    std::size_t at_ = 0;
    SiteRules rules_;
    std::optional<RulesError> error_;
};

} // namespace

ParsedRules parseSiteRules(std::u16string_view text)
{
    ParsedRules parsed;
    parsed.rules = Parser(text).parse(parsed.error);
    return parsed;
}

std::string_view reasonOf(RulesProblem problem)
{
    switch (problem) {
    case RulesProblem::ExpectedRuleName:
        return "a rule must start here (minlength, maxlength, max-consecutive, required or "
               "allowed)";
    case RulesProblem::UnknownRule:
        return "unknown rule; the rules are minlength, maxlength, max-consecutive, required and "
               "allowed";
    case RulesProblem::ExpectedColon: return "a ':' must follow the rule's name directly";
    case RulesProblem::ExpectedSemicolon: return "a ';' must end the rule before this";
    case RulesProblem::NotANumber: return "the rule takes a whole number";
    case RulesProblem::NumberTooLarge: return "the number is too large";
    case RulesProblem::ZeroNotAllowed: return "the number must be 1 or more";
    case RulesProblem::MinAboveMax: return "minlength is above maxlength";
    case RulesProblem::ExpectedClass:
        return "a character class must come here (upper, lower, digit, special, ascii-printable, "
               "unicode or [...])";
    case RulesProblem::UnknownClass:
        return "unknown character class; the classes are upper, lower, digit, special, "
               "ascii-printable, unicode and [...]";
    case RulesProblem::UnclosedBracket: return "this '[' is never closed by a ']'";
    case RulesProblem::DashInsideBracket: return "a '-' in brackets must come first or last";
    case RulesProblem::NotPrintableAscii: return "brackets hold printable ASCII characters only";
    }
    // Reached only for a value outside the enum's named members.
    return "the rules cannot be read";
}
