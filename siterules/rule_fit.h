#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "siterules/site_rules.h"

// What a site's rules ask of the generation, and whether a password meets
// them. The rules only choose the engine's inputs and pick among its
// candidates; the engine draws as it always does.

// The length a rule uses when neither it nor the user gives one.
inline constexpr int DefaultRuleLength = 16;

// Every character a password may hold: the allowed and the required
// groups together, or all printable ASCII when the rules name no class.
CharGroup allowedCharacters(const SiteRules& rules);

// The list to draw from: the allowed characters as the list normaliser
// orders them. "unicode" adds printable ASCII only: the engine draws from
// low bytes, and any character that a password holds then is allowed.
std::u16string ruleCharList(const SiteRules& rules);

// The lengths the rules allow within the engine's 4..99; empty (min above
// max) when they allow none of those.
struct LengthRange {
    int min = 0;
    int max = 0;
    bool empty() const { return min > max; }
};
LengthRange ruleLengthRange(const SiteRules& rules);

// The user's length, or 16 when the user gives none, brought into the
// range; nothing when the range is empty.
std::optional<int> ruleLength(const SiteRules& rules, std::optional<int> userLength);

// Complexity is on when two or more groups are required: the engine then
// puts a character of each class of the list into every candidate.
bool ruleComplexity(const SiteRules& rules);

// A rule that a password breaks.
struct BrokenRule {
    enum Kind { MinLength, MaxLength, Allowed, Required, MaxConsecutive };
    Kind kind = MinLength;
    std::size_t group = 0; // the required group, for Required

    bool operator==(const BrokenRule&) const = default;
};

// The rules a password breaks, in the order the rules are printed; none
// when it fits.
std::vector<BrokenRule> brokenRules(const SiteRules& rules, std::u16string_view password);

inline bool fitsRules(const SiteRules& rules, std::u16string_view password)
{
    return brokenRules(rules, password).empty();
}

// The rule as its text says it, for messages: "minlength: 10",
// "required: digit", "allowed: upper, lower".
std::u16string describeRule(const SiteRules& rules, const BrokenRule& broken);

// How a set of candidates meets the rules.
struct FitSummary {
    std::vector<int> fitting; // the numbers (from 1) of the candidates that fit
    // The rule that most candidates break, and how many: the first in
    // print order among equals. Unset when every candidate fits.
    std::optional<BrokenRule> mostBroken;
    int mostBrokenCount = 0;
};

FitSummary summarizeFit(const SiteRules& rules, std::span<const std::u16string> candidates);

// Why a given list cannot serve the rules: a character they do not
// allow, or a required group that it has no character of.
struct ListConflict {
    std::optional<BrokenRule> broken; // unset: the list serves the rules
    std::size_t disallowedCount = 0;  // characters of the list not allowed
};
ListConflict checkListAgainst(const SiteRules& rules, std::u16string_view list);
