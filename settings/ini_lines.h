#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// The store's INI file cut into its logical lines, as QSettings splits it,
// for the reader and the writer alike.
namespace ini {

// One logical line: a value may go on over several lines inside quotes or
// after a backslash. Comments and blank lines are no lines.
struct Line {
    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t equals = std::string_view::npos; // the first unquoted '=', within the line
    int number = 0;                              // of its first line, counted from 1
    std::u16string section;                      // the section it belongs to (a header: its own)
    bool header = false;
    // An unquoted ';' after the '=' ended it: as a comment after a quoted
    // value, or cutting the value short.
    bool commentAfterQuote = false;
    bool cutBySemicolon = false;
    bool endsInEscape = false;  // a backslash is its last byte, at the file's end
    char escapedBreakAtEnd = 0; // the line break that a backslash escapes as the file's last byte
    std::string_view text(std::string_view data) const { return data.substr(start, length); }
};

struct ScannedFile {
    std::vector<Line> lines;
    bool hasSection = false; // the wanted one
};

// The file's lines, or why it is refused (see readIniSection).
Result<ScannedFile> scan(std::string_view data, std::u16string_view section);

// The name of a value's line, its escapes undone.
std::u16string nameOf(std::string_view data, const Line& line);

} // namespace ini
