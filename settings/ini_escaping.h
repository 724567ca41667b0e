#pragma once

#include <string>
#include <string_view>

// The escapes of the INI text that the store's file holds, as QSettings
// writes and reads them: in names (%XX, %UXXXX) and in values (C-style
// escapes, quotes, "@" doubled at the start).
namespace ini {

// A name with its %XX and %UXXXX escapes undone, and "\" as "/".
std::u16string unescapedName(std::string_view bytes);

// QSettings' escaping of a name, but "/" as %2F.
void appendName(std::string& out, std::u16string_view name);

// The text of a value as QSettings unescapes it, but with every unquoted
// comma taken as part of the text.
std::u16string unescapedText(std::string_view bytes);

// QSettings' writing of a text, in quotes where needed (always, with
// `quoted`).
void appendText(std::string& out, std::u16string_view value, bool quoted = false);

bool startsWith(std::u16string_view text, std::u16string_view prefix);

} // namespace ini
