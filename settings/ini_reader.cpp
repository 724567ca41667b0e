/*
 * Reads one section of the INI file into a map from unescaped names to values. readIniSection has
 * scan refuse a malformed file, then undoes each value line's name and text escapes, and valueOf
 * sorts out QSettings' "@" forms. A name on several lines keeps its last value. The value named
 * typedName is refused if its text holds a control character.
 */
#include <optional>
#include <utility>

#include "settings/ini_escaping.h"
#include "settings/ini_lines.h"
#include "settings/ini_section.h"
#include "text/control_characters.h"
#include "text/utf8.h"

using namespace ini;

namespace {

// The value as a text, or the typed form that QSettings would take it for.
IniValue valueOf(std::u16string text)
{
    if (!startsWith(text, u"@"))
        return {std::move(text), {}};
    // A form without its closing ')' is kept as text, or has a doubled "@" undone below.
    if (text.back() == u')') {
        static constexpr std::u16string_view Typed[] = {u"@ByteArray(", u"@Variant(", u"@DateTime(",
                                                        u"@Rect(",      u"@Size(",    u"@Point("};
        for (const std::u16string_view form : Typed)
            if (startsWith(text, form))
                return {std::nullopt, std::string(form.begin(), form.end()) + "...)"};
        if (text == u"@Invalid()")
            return {std::nullopt, "@Invalid()"};
        constexpr std::u16string_view String = u"@String(";
        // For example, "@String(a)" has 10 units, so substr(8, 1) gives "a".
        if (startsWith(text, String))
            return {text.substr(String.size(), text.size() - String.size() - 1), {}};
    }
    // Undoes the "@" that appendText doubles at a text's start: "@@x" becomes "@x".
    if (startsWith(text, u"@@"))
        return {text.substr(1), {}};
    return {std::move(text), {}};
}

} // namespace

Result<IniValues> readIniSection(std::string_view bytes, std::u16string_view section,
                                 std::u16string_view typedName)
{
    Result<ScannedFile> scanned = scan(bytes, section);
    if (!scanned)
        return scanned.error();
    IniValues values;
    int typedLine = 0;
    for (const Line& line : scanned->lines) {
        if (line.header || line.section != section)
            continue;
        std::u16string name = nameOf(bytes, line);
        if (!typedName.empty() && name == typedName)
            typedLine = line.number;
        values[std::move(name)] = valueOf(unescapedText(line.text(bytes).substr(line.equals + 1)));
    }
    if (typedLine > 0) {
        // The find cannot fail, since typedLine is set only when a line with that name was stored.
        const std::optional<std::u16string>& text = values.find(typedName)->second.text;
        if (text && holdsControlCharacters(*text)) {
            std::string name;
            for (const char16_t c : typedName)
                appendUtf8(name, c);
            return Error{"the value '" + name +
                             "' holds a control character (a tab, a line break, ...), which "
                             "cannot be typed; a backslash in it needs another (\\\\)",
                         typedLine};
        }
    }
    return values;
}
