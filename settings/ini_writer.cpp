#include <algorithm>
#include <map>

#include "settings/ini_escaping.h"
#include "settings/ini_lines.h"
#include "settings/ini_section.h"

using namespace ini;

namespace {

// After the line break that follows pos (LF, CR LF or CR), or the end.
std::size_t afterLineEnd(std::string_view data, std::size_t pos)
{
    const std::size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string_view::npos)
        return data.size();
    return end + (data.substr(end, 2) == "\r\n" ? 2 : 1);
}

// The file's own line break, that of its first line; LF for a new file.
std::string lineBreakOf(std::string_view data)
{
    const std::size_t end = data.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return "\n";
    return std::string(data.substr(end, afterLineEnd(data, end) - end));
}

std::string escapedName(std::u16string_view name)
{
    std::string out;
    appendName(out, name);
    return out;
}

// With `quoted`, the text in quotes: a comment follows on the line.
std::string lineOf(std::u16string_view name, std::u16string_view text, bool quoted = false)
{
    std::string line = escapedName(name);
    line += '=';
    appendText(line, text, quoted);
    return line;
}

// The lines of one section: the last line of each name, and the section's
// last line (its header when it holds none; nothing when it is absent).
struct SectionLines {
    std::map<std::u16string, const Line*, std::less<>> lineOfName;
    const Line* last = nullptr;
};

SectionLines sectionLinesOf(std::string_view data, const std::vector<Line>& lines,
                            std::u16string_view section)
{
    SectionLines found;
    for (const Line& line : lines) {
        if (line.section != section)
            continue;
        found.last = &line;
        if (!line.header)
            found.lineOfName[nameOf(data, line)] = &line;
    }
    return found;
}

// A change to the file: length bytes at at become text.
struct Edit {
    std::size_t at;
    std::size_t length;
    std::string text;
};

// The block of new lines put after the section's last line, or at the end
// of the file under a new header when the section is absent.
Edit insertion(std::string_view data, std::u16string_view section, const Line* last,
               const std::string& eol, const std::string& block)
{
    std::size_t at = data.size();
    std::string insert;
    if (last != nullptr) {
        at = afterLineEnd(data, last->start + last->length);
    } else {
        // Appended piece by piece: GCC 12 warns, wrongly, about a
        // literal joined to a temporary string in optimised builds.
        insert = '[';
        insert += escapedName(section);
        insert += ']';
        insert += eol;
    }
    if (last != nullptr && last->start + last->length == data.size()) {
        // The section's last line runs to the end of the file, maybe
        // through an escaped line break: a line break ends it, and one
        // more first when the end would take the first one into the
        // value: a backslash there, or an escaped LF that pairs with a
        // CR (or CR with LF) as one line break.
        const bool taken = last->endsInEscape ||
                           (last->escapedBreakAtEnd != 0 && eol.front() != last->escapedBreakAtEnd);
        insert = eol + (taken ? eol : std::string()) + insert;
    } else if (at > 0 && data[at - 1] != '\n' && data[at - 1] != '\r') {
        insert = eol + insert;
    }
    return {at, 0, insert + block};
}

// The file with the edits made, none of which overlap.
std::string edited(std::string_view data, std::vector<Edit> edits)
{
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
    std::string out(data);
    for (const Edit& edit : edits)
        out.replace(edit.at, edit.length, edit.text);
    return out;
}

} // namespace

std::string writeIniSection(std::string_view bytes, std::u16string_view section,
                            const std::vector<std::pair<std::u16string, std::u16string>>& texts)
{
    Result<ScannedFile> scanned = scan(bytes, section);
    std::vector<Line> lines;
    if (scanned)
        lines = std::move(scanned->lines);
    else
        bytes = {}; // not to be: the caller checked the file

    const std::string eol = lineBreakOf(bytes);
    const SectionLines known = sectionLinesOf(bytes, lines, section);
    std::vector<Edit> edits;
    std::vector<std::pair<std::u16string, std::u16string>> added;
    for (const auto& [name, text] : texts) {
        const auto found = known.lineOfName.find(name);
        if (found != known.lineOfName.end())
            edits.push_back({found->second->start, found->second->length,
                             lineOf(name, text, found->second->commentAfterQuote)});
        else
            added.emplace_back(name, text);
    }
    // New names in QSettings' order, as a new file has always had them.
    std::sort(added.begin(), added.end());

    std::string block;
    for (const auto& [name, text] : added)
        block += lineOf(name, text) + eol;
    if (!added.empty() || known.last == nullptr)
        edits.push_back(insertion(bytes, section, known.last, eol, block));
    return edited(bytes, std::move(edits));
}
