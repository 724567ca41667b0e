#include "settings/ini_lines.h"

#include <algorithm>

#include "settings/ini_escaping.h"
#include "text/utf8.h"

namespace ini {
namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A line's end, a quote, a comment, an equals sign or an escape.
bool isSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// White space as QSettings trims it from a name.
std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return isSpace(c) || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The next logical line from pos, as QSettings splits the file; false at
// the end. openQuote tells that a quote ran to the end of the file.
bool nextLine(std::string_view data, std::size_t& pos, Line& line, bool& openQuote)
{
    bool inQuotes = false;
    line.commentAfterQuote = false;
    line.cutBySemicolon = false;
    std::size_t closingQuote = std::string_view::npos;
    line.endsInEscape = false;
    line.escapedBreakAtEnd = 0;
    std::size_t equals = std::string_view::npos;
    std::size_t start = pos;
    while (start < data.size() && isSpace(data[start]))
        ++start;
    std::size_t i = start;
    while (i < data.size()) {
        const char c = data[i++];
        if (!isSpecial(c))
            continue;
        if (c == '=') {
            if (!inQuotes && equals == std::string_view::npos)
                equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < data.size()) {
                const char escaped = data[i++];
                if (i < data.size()) {
                    const char next = data[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                } else if (escaped == '\n' || escaped == '\r') {
                    line.escapedBreakAtEnd = escaped;
                }
            } else {
                line.endsInEscape = true;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
            if (!inQuotes)
                closingQuote = i - 1;
        } else if (i == start + 1) { // ';' opens a comment at the start of a line
            while (i < data.size() && data[i] != '\n' && data[i] != '\r')
                ++i;
            while (i < data.size() && isSpace(data[i]))
                ++i;
            start = i;
        } else if (!inQuotes) { // ';' ends the line and opens a comment
            if (equals != std::string_view::npos) {
                // Only blanks between a closing quote and the ';': the
                // quotes show where the value ends.
                std::size_t before = i - 1;
                while (before > equals && (data[before - 1] == ' ' || data[before - 1] == '\t'))
                    --before;
                line.commentAfterQuote = closingQuote != std::string_view::npos &&
                                         closingQuote > equals && closingQuote + 1 == before;
                line.cutBySemicolon = !line.commentAfterQuote;
            }
            --i;
            break;
        }
    }
    openQuote = inQuotes;
    pos = i;
    line.start = start;
    line.length = i - start;
    line.equals = equals == std::string_view::npos ? equals : equals - start;
    return line.length > 0;
}

} // namespace

Result<ScannedFile> scan(std::string_view data, std::u16string_view section)
{
    std::u16string ignored;
    const std::size_t invalid = appendUtf8Units(ignored, data);
    const auto lineAt = [&](std::size_t at) {
        return 1 + static_cast<int>(std::count(data.begin(), data.begin() + at, '\n'));
    };
    if (invalid != std::string_view::npos)
        return Error{"bytes that are not UTF-8 text", lineAt(invalid)};
    if (const std::size_t nul = data.find('\0'); nul != std::string_view::npos)
        return Error{"a NUL byte, which no text file holds", lineAt(nul)};
    // Only the first bytes may be a byte order mark: elsewhere it would be
    // taken into a name or a value, where nobody sees it.
    const std::size_t textStart = data.substr(0, Bom.size()) == Bom ? Bom.size() : 0;
    if (const std::size_t mark = data.find(Bom, textStart); mark != std::string_view::npos)
        return Error{"a byte order mark (U+FEFF) that is not at the start of the file",
                     lineAt(mark)};

    ScannedFile file;
    std::u16string current; // keys before any header belong to the general section
    std::size_t pos = textStart;
    std::size_t counted = 0;
    int number = 1;
    Line line;
    bool openQuote = false;
    while (nextLine(data, pos, line, openQuote)) {
        number += static_cast<int>(
            std::count(data.begin() + static_cast<std::ptrdiff_t>(counted),
                       data.begin() + static_cast<std::ptrdiff_t>(line.start), '\n'));
        counted = line.start;
        line.number = number;
        if (openQuote)
            return Error{"a quote that is never closed", number};
        const std::string_view text = line.text(data);
        line.header = text.front() == '[';
        if (line.header) {
            const std::size_t close = text.find(']');
            if (close == std::string_view::npos)
                return Error{"a section header without its closing ']'", number};
            if (!trimmed(text.substr(close + 1)).empty())
                return Error{"text after the section header; a value goes on a line of its own",
                             number};
            const std::string_view name = trimmed(text.substr(1, close - 1));
            current = unescapedName(name);
            file.hasSection = file.hasSection || current == section;
        } else if (line.equals == std::string_view::npos) {
            return Error{"a line that is neither a section header, a value nor a "
                         "comment",
                         number};
        } else if (line.cutBySemicolon) {
            // Older readers take the rest for a comment, and the text with
            // it would be another: neither is read.
            return Error{"a ';' in a value, where it would start a comment; put the value in "
                         "quotes to keep the ';', or put the comment on a line of its own",
                         number};
        }
        line.section = current;
        file.lines.push_back(line);
    }
    if (!file.lines.empty() && !file.hasSection) {
        std::string name;
        for (const char16_t c : section)
            appendUtf8(name, c);
        return Error{"it holds no [" + name + "] section"};
    }
    return file;
}

std::u16string nameOf(std::string_view data, const Line& line)
{
    return unescapedName(trimmed(line.text(data).substr(0, line.equals)));
}

} // namespace ini
