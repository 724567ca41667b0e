#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "siterules/site_rules.h"

// The character classes that the rules name, for their parser and their
// printer alike.
namespace rule_classes {

constexpr char16_t FirstPrintable = u' ';
constexpr char16_t LastPrintable = u'~';

// Whether text is the rule or class name, in any case.
bool sameName(std::u16string_view text, std::u16string_view name);

struct NamedClass {
    std::u16string_view name;
    CharGroup group;
};

// The named classes, in the order a printed group lists them.
const std::array<NamedClass, 4>& namedClasses();

const CharGroup& asciiPrintable();

// The class of that name (any case), a named one, ascii-printable or
// unicode.
std::optional<CharGroup> namedClass(std::u16string_view name);

} // namespace rule_classes
