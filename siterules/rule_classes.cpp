#include "siterules/rule_classes.h"

namespace rule_classes {
namespace {

char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

CharGroup range(char16_t first, char16_t last)
{
    CharGroup group;
    for (char16_t c = first; c <= last; ++c)
        group.ascii.set(c);
    return group;
}

CharGroup specialGroup()
{
    // Every printable ASCII character that is neither a letter nor a digit,
    // the space included.
    CharGroup group = range(u' ', u'/');
    group |= range(u':', u'@');
    group |= range(u'[', u'`');
    group |= range(u'{', u'~');
    return group;
}

} // namespace

bool sameName(std::u16string_view text, std::u16string_view name)
{
    if (text.size() != name.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != name[i])
            return false;
    return true;
}

// The named classes, in the order a printed group lists them.
const std::array<NamedClass, 4>& namedClasses()
{
    static const std::array<NamedClass, 4> classes = {{
        {u"upper", range(u'A', u'Z')},
        {u"lower", range(u'a', u'z')},
        {u"digit", range(u'0', u'9')},
        {u"special", specialGroup()},
    }};
    return classes;
}

const CharGroup& asciiPrintable()
{
    static const CharGroup group = range(FirstPrintable, LastPrintable);
    return group;
}

std::optional<CharGroup> namedClass(std::u16string_view name)
{
    for (const NamedClass& named : namedClasses())
        if (sameName(name, named.name))
            return named.group;
    if (sameName(name, u"ascii-printable"))
        return asciiPrintable();
    if (sameName(name, u"unicode")) {
        CharGroup group;
        group.anyCharacter = true;
        return group;
    }
    return std::nullopt;
}

} // namespace rule_classes

CharGroup& CharGroup::operator|=(const CharGroup& other)
{
    anyCharacter = anyCharacter || other.anyCharacter;
    // Any character holds every other: one form for equal groups.
    if (anyCharacter)
        ascii.reset();
    else
        ascii |= other.ascii;
    return *this;
}
