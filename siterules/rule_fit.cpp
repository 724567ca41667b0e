/*
 * Turns a site's rules into the generator's inputs and checks passwords against them.
 * allowedCharacters unions the allowed and required groups and falls back to printable ASCII;
 * ruleCharList, brokenRules and checkListAgainst all build on it. ruleLengthRange narrows the
 * rules' lengths to the engine's limits and ruleLength picks a length within them. brokenRules
 * lists what a password breaks, describeRule words one broken rule, and summarizeFit counts them
 * across candidates.
 */
#include "siterules/rule_fit.h"

#include <algorithm>

#include "charsets/char_list.h"
#include "engine/generate.h"

namespace {

CharGroup printableAscii()
{
    CharGroup group;
    for (char16_t c = u' '; c <= u'~'; ++c)
        group.ascii.set(c);
    return group;
}

} // namespace

CharGroup allowedCharacters(const SiteRules& rules)
{
    CharGroup group = rules.allowed;
    for (const CharGroup& required : rules.required)
        group |= required;
    // An empty union means the rules named no class, so any printable ASCII character is allowed.
    return group.empty() ? printableAscii() : group;
}

std::u16string ruleCharList(const SiteRules& rules)
{
    const CharGroup allowed = allowedCharacters(rules);
    // For "unicode" only the printable ASCII bits can feed the list, since anyCharacter keeps the
    // bitset empty.
    const CharGroup group = allowed.anyCharacter ? printableAscii() : allowed;
    std::u16string characters;
    for (char16_t c = 0; c < 128; ++c)
        if (group.ascii[c])
            characters.push_back(c);
    return normalizeCharList(characters);
}

LengthRange ruleLengthRange(const SiteRules& rules)
{
    // Each bound is the rule's value pulled inside the engine's limits; a minlength above the
    // engine's maximum leaves min above max, an empty range.
    return {std::max(rules.minLength.value_or(MinPasswordLength), MinPasswordLength),
            std::min(rules.maxLength.value_or(MaxPasswordLength), MaxPasswordLength)};
}

std::optional<int> ruleLength(const SiteRules& rules, std::optional<int> userLength)
{
    const LengthRange range = ruleLengthRange(rules);
    // std::clamp needs min no greater than max, so an empty range returns nothing first. With a
    // range of 8..20, a user length of 30 gives 20, and no user length gives 16.
    if (range.empty())
        return std::nullopt;
    return std::clamp(userLength.value_or(DefaultRuleLength), range.min, range.max);
}

bool ruleComplexity(const SiteRules& rules)
{
    return rules.required.size() >= 2;
}

std::vector<BrokenRule> brokenRules(const SiteRules& rules, std::u16string_view password)
{
    std::vector<BrokenRule> broken;
    const auto length = static_cast<long long>(password.size());
    if (rules.minLength && length < *rules.minLength)
        broken.push_back({BrokenRule::MinLength});
    if (rules.maxLength && length > *rules.maxLength)
        broken.push_back({BrokenRule::MaxLength});
    if (rules.maxConsecutive) {
        long long run = 0;
        for (std::size_t i = 0; i < password.size(); ++i) {
            // The run restarts at 1 on each new character; with max-consecutive 2, "aaab" reaches
            // 3 at the third 'a' and is reported once.
            run = i > 0 && password[i] == password[i - 1] ? run + 1 : 1;
            if (run > *rules.maxConsecutive) {
                broken.push_back({BrokenRule::MaxConsecutive});
                break;
            }
        }
    }
    for (std::size_t g = 0; g < rules.required.size(); ++g) {
        const CharGroup& group = rules.required[g];
        if (std::none_of(password.begin(), password.end(),
                         [&](char16_t c) { return group.contains(c); }))
            broken.push_back({BrokenRule::Required, g});
    }
    const CharGroup allowed = allowedCharacters(rules);
    if (!std::all_of(password.begin(), password.end(),
                     [&](char16_t c) { return allowed.contains(c); }))
        broken.push_back({BrokenRule::Allowed});
    return broken;
}

std::u16string describeRule(const SiteRules& rules, const BrokenRule& broken)
{
    const auto number = [](std::u16string_view name, const std::optional<int>& value) {
        std::u16string text(name);
        // The digits of to_string are ASCII, so each widens unchanged to a UTF-16 unit.
        for (char c : std::to_string(value.value_or(0)))
            text.push_back(static_cast<char16_t>(c));
        return text;
    };
    switch (broken.kind) {
    case BrokenRule::MinLength: return number(u"minlength: ", rules.minLength);
    case BrokenRule::MaxLength: return number(u"maxlength: ", rules.maxLength);
    case BrokenRule::MaxConsecutive: return number(u"max-consecutive: ", rules.maxConsecutive);
    case BrokenRule::Required:
        // An index past the required groups prints an empty group rather than reading past the
        // vector.
        return u"required: " + (broken.group < rules.required.size()
                                    ? printCharGroup(rules.required[broken.group])
                                    : std::u16string());
    case BrokenRule::Allowed: return u"allowed: " + printCharGroup(allowedCharacters(rules));
    }
    return {};
}

FitSummary summarizeFit(const SiteRules& rules, std::span<const std::u16string> candidates)
{
    FitSummary summary;
    // Counted in the order brokenRules gives them, so that the first
    // among equals is the first it names.
    std::vector<std::pair<BrokenRule, int>> counts;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::vector<BrokenRule> broken = brokenRules(rules, candidates[i]);
        if (broken.empty())
            summary.fitting.push_back(static_cast<int>(i + 1));
        for (const BrokenRule& rule : broken) {
            auto found = std::find_if(counts.begin(), counts.end(),
                                      [&](const auto& count) { return count.first == rule; });
            if (found == counts.end())
                counts.emplace_back(rule, 1);
            else
                ++found->second;
        }
    }
    // Counts stand in order of first appearance, and strict > keeps the earliest of equal counts.
    for (const auto& [rule, count] : counts) {
        if (count > summary.mostBrokenCount) {
            summary.mostBroken = rule;
            summary.mostBrokenCount = count;
        }
    }
    return summary;
}

ListConflict checkListAgainst(const SiteRules& rules, std::u16string_view list)
{
    ListConflict conflict;
    const CharGroup allowed = allowedCharacters(rules);
    conflict.disallowedCount = static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [&](char16_t c) { return !allowed.contains(c); }));
    // Disallowed characters outrank any missing required group, and the check stops there.
    if (conflict.disallowedCount > 0) {
        conflict.broken = BrokenRule{BrokenRule::Allowed};
        return conflict;
    }
    // Only the first required group that the list has no character of is reported.
    for (std::size_t g = 0; g < rules.required.size(); ++g) {
        const CharGroup& group = rules.required[g];
        if (std::none_of(list.begin(), list.end(), [&](char16_t c) { return group.contains(c); }))
            conflict.broken = BrokenRule{BrokenRule::Required, g};
        if (conflict.broken)
            break;
    }
    return conflict;
}
