/*
 * Turns parsed site rules back into rule text, one "name: value" entry per rule, joined with "; ".
 * printSiteRules writes the lengths first, then each required group, then the allowed group. It
 * hands each character group to printCharGroup. printCharGroup prints a group as named classes
 * where it can and lists any characters left over in brackets.
 */
#include <bitset>
#include <string>

#include "siterules/rule_classes.h"
#include "siterules/site_rules.h"

using namespace rule_classes;

namespace {

// std::to_string yields only ASCII digits and a leading '-', so widening each char gives the same
// text in UTF-16, e.g. -5 becomes u"-5".
void appendNumber(std::u16string& out, int value)
{
    for (char c : std::to_string(value))
        out.push_back(static_cast<char16_t>(c));
}

} // namespace

std::u16string printCharGroup(const CharGroup& group)
{
    if (group.anyCharacter)
        return u"unicode";
    if (group.ascii == asciiPrintable().ascii)
        return u"ascii-printable";
    std::u16string out;
    // rest starts as the whole group; each named class wholly inside the group is printed by name
    // and its bits are cleared, so only characters no printed class covers reach the bracket list.
    std::bitset<128> rest = group.ascii;
    for (const NamedClass& named : namedClasses()) {
        // A class is named only when every one of its characters is in the group; a partial
        // overlap leaves those characters in rest.
        if ((group.ascii & named.group.ascii) != named.group.ascii)
            continue;
        out += out.empty() ? u"" : u", ";
        out += named.name;
        rest &= ~named.group.ascii;
    }
    if (rest.none())
        return out;
    // ']' first and '-' last, where brackets take them.
    out += out.empty() ? u"[" : u", [";
    // E.g. rest holding 'a', ']' and '-' prints "[]a-]": the scan below skips both special
    // characters, so each appears exactly once in its fixed place.
    if (rest[u']'])
        out += u']';
    for (char16_t c = FirstPrintable; c <= LastPrintable; ++c)
        if (rest[c] && c != u']' && c != u'-')
            out += c;
    if (rest[u'-'])
        out += u'-';
    out += u']';
    return out;
}

std::u16string printSiteRules(const SiteRules& rules)
{
    std::u16string out;
    // Joins entries with "; " and puts no separator before the first, so absent rules leave no
    // stray separators.
    const auto add = [&](std::u16string_view name, std::u16string_view value) {
        out += out.empty() ? u"" : u"; ";
        out += name;
        out += u": ";
        out += value;
    };
    // Absent optionals print nothing, so a rule set with no lengths starts at its first required
    // group.
    const auto addNumber = [&](std::u16string_view name, const std::optional<int>& value) {
        if (!value)
            return;
        std::u16string digits;
        appendNumber(digits, *value);
        add(name, digits);
    };
    addNumber(u"minlength", rules.minLength);
    addNumber(u"maxlength", rules.maxLength);
    addNumber(u"max-consecutive", rules.maxConsecutive);
    // One entry per required group, in stored order; duplicates are printed as often as they
    // appear.
    for (const CharGroup& group : rules.required)
        add(u"required", printCharGroup(group));
    if (!rules.allowed.empty())
        add(u"allowed", printCharGroup(rules.allowed));
    return out;
}
