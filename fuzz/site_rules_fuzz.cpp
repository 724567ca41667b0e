// Any text through the site rules parser: refused with a column inside the
// text (or just after it) and a reason, or parsed into rules that print
// back as a text giving the same rules; the list and length those ask for
// stay within what the engine takes.
#include "fuzz/fuzz_support.h"
#include "siterules/rule_fit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text = unitsOf(bytesOf(data, size));
    const ParsedRules parsed = parseSiteRules(text);
    if (!parsed) {
        FUZZ_CHECK(parsed.error.column >= 1 && parsed.error.column <= text.size() + 1);
        FUZZ_CHECK(!reasonOf(parsed.error.problem).empty());
        return 0;
    }
    const SiteRules& rules = *parsed.rules;
    const std::u16string printed = printSiteRules(rules);
    const ParsedRules again = parseSiteRules(printed);
    FUZZ_CHECK(again);
    FUZZ_CHECK(*again.rules == rules);
    FUZZ_CHECK(printSiteRules(*again.rules) == printed);

    const std::u16string list = ruleCharList(rules);
    FUZZ_CHECK(!list.empty() && list.size() <= 95);
    for (char16_t c : list)
        FUZZ_CHECK(c >= u' ' && c <= u'~' && allowedCharacters(rules).contains(c));
    if (const std::optional<int> length = ruleLength(rules, std::nullopt)) {
        FUZZ_CHECK(*length >= 4 && *length <= 99);
        FUZZ_CHECK(*length >= rules.minLength.value_or(0));
        FUZZ_CHECK(!rules.maxLength || *length <= *rules.maxLength);
    }
    // The text itself as a password: whatever it breaks, the check ends.
    const std::vector<BrokenRule> broken = brokenRules(rules, text);
    FUZZ_CHECK(broken.empty() == fitsRules(rules, text));
    return 0;
}
