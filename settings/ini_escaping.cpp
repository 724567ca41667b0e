#include "settings/ini_escaping.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "text/hex_digits.h"
#include "text/utf8.h"

namespace ini {
namespace {

std::u16string unitsOf(std::string_view bytes)
{
    std::u16string units;
    appendUtf8Units(units, bytes); // the whole file was checked to be UTF-8
    return units;
}

// The escapes of one character that QSettings knows.
constexpr std::array<std::pair<char, char16_t>, 11> CharacterEscapes = {{{'a', u'\a'},
                                                                         {'b', u'\b'},
                                                                         {'f', u'\f'},
                                                                         {'n', u'\n'},
                                                                         {'r', u'\r'},
                                                                         {'t', u'\t'},
                                                                         {'v', u'\v'},
                                                                         {'"', u'"'},
                                                                         {'?', u'?'},
                                                                         {'\'', u'\''},
                                                                         {'\\', u'\\'}}};

// The text of a value as QSettings unescapes it, but with every unquoted
// comma taken as part of the text.
class TextUnescaper {
public:
    explicit TextUnescaper(std::string_view bytes) : bytes_(bytes) {}

    std::u16string run()
    {
        skipSpaces();
        while (i_ < bytes_.size()) {
            const char c = bytes_[i_];
            if (c == '\\') {
                if (!escape())
                    return std::move(text_); // nothing is chopped after it
            } else if (c == '"') {
                quote();
            } else {
                plain();
            }
        }
        if (!quoted_)
            while (text_.size() > chopLimit_ && (text_.back() == u' ' || text_.back() == u'\t'))
                text_.pop_back();
        return std::move(text_);
    }

private:
    void skipSpaces()
    {
        while (i_ < bytes_.size() && (bytes_[i_] == ' ' || bytes_[i_] == '\t'))
            ++i_;
    }

    // The escape whose backslash is at i_; false when it ends the text: a
    // last lone backslash, or digits that run to the end.
    bool escape()
    {
        if (++i_ >= bytes_.size())
            return false;
        const char escaped = bytes_[i_++];
        const auto code = std::find_if(CharacterEscapes.begin(), CharacterEscapes.end(),
                                       [&](const auto& e) { return e.first == escaped; });
        if (code != CharacterEscapes.end()) {
            text_ += code->second;
        } else if ((escaped == 'x' && i_ < bytes_.size() && hexDigitValue(bytes_[i_]) >= 0) ||
                   (escaped >= '0' && escaped <= '7')) {
            text_ += numericEscape(escaped);
            if (i_ >= bytes_.size())
                return false;
        } else if (escaped == 'x' && i_ >= bytes_.size()) {
            return false;
        } else if (escaped == '\n' || escaped == '\r') {
            // A line continued on the next.
            if (i_ < bytes_.size() && (bytes_[i_] == '\n' || bytes_[i_] == '\r') &&
                bytes_[i_] != escaped)
                ++i_;
        } // any other escaped character is dropped with its backslash
        chopLimit_ = text_.size();
        return true;
    }

    // \x and hex digits, or octal digits, from the one after the backslash.
    // Digits run on as long as they come; the value wraps at 16 bits.
    char16_t numericEscape(char escaped)
    {
        const bool hex = escaped == 'x';
        std::uint16_t value = hex ? 0 : static_cast<std::uint16_t>(escaped - '0');
        while (i_ < bytes_.size()) {
            const int digit =
                hex ? hexDigitValue(bytes_[i_])
                    : (bytes_[i_] >= '0' && bytes_[i_] <= '7' ? bytes_[i_] - '0' : -1);
            if (digit < 0)
                break;
            value = static_cast<std::uint16_t>(value << (hex ? 4 : 3) | digit);
            ++i_;
        }
        return static_cast<char16_t>(value);
    }

    void quote()
    {
        ++i_;
        quoted_ = true;
        inQuotes_ = !inQuotes_;
        if (!inQuotes_) {
            skipSpaces();
            chopLimit_ = text_.size();
        }
    }

    // Bytes up to the next escape or quote, as they are.
    void plain()
    {
        std::size_t end = i_ + 1;
        while (end < bytes_.size() && bytes_[end] != '\\' && bytes_[end] != '"')
            ++end;
        appendUtf8Units(text_, bytes_.substr(i_, end - i_));
        i_ = end;
    }

    const std::string_view bytes_;
    std::size_t i_ = 0;
    std::u16string text_;
    std::size_t chopLimit_ = 0; // blanks after it are chopped from an unquoted text
    bool quoted_ = false;
    bool inQuotes_ = false;
};

void appendHexEscape(std::string& out, char16_t c)
{
    out += "\\x";
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const unsigned digit = c >> shift & 0xFu;
        if (leading && digit == 0 && shift > 0)
            continue;
        leading = false;
        out += static_cast<char>(lowerHexDigit(digit));
    }
}

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

// A name with its %XX and %UXXXX escapes undone, and "\" as "/".
std::u16string unescapedName(std::string_view bytes)
{
    const std::u16string name = unitsOf(bytes);
    std::u16string result;
    for (std::size_t i = 0; i < name.size();) {
        const char16_t c = name[i];
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i + 1 == name.size()) {
            result += c;
            ++i;
            continue;
        }
        const std::size_t first = i + (name[i + 1] == u'U' ? 2 : 1);
        const std::size_t digits = name[i + 1] == u'U' ? 4 : 2;
        std::uint32_t value = 0;
        bool ok = first + digits <= name.size();
        for (std::size_t k = first; ok && k < first + digits; ++k) {
            const int digit = hexDigitValue(name[k]);
            ok = digit >= 0;
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += static_cast<char16_t>(value);
        i = first + digits;
    }
    return result;
}

std::u16string unescapedText(std::string_view bytes)
{
    return TextUnescaper(bytes).run();
}

bool startsWith(std::u16string_view text, std::u16string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// QSettings' escaping of a name, but "/" as %2F: QSettings' backslash
// for it would escape an "=" that follows.
void appendName(std::string& out, std::u16string_view name)
{
    for (const char16_t c : name) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'_' || c == u'-' || c == u'.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += static_cast<char>(upperHexDigit(c >> 4));
            out += static_cast<char>(upperHexDigit(c));
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += static_cast<char>(upperHexDigit(c >> shift));
        }
    }
}

// QSettings' writing of a text: wrapped as @String(...) when it holds a NUL,
// "@" doubled at its start, then escaped and quoted where needed (always,
// with `quoted`). A half surrogate pair, which UTF-8 cannot hold, is written
// as an escape.
void appendText(std::string& out, std::u16string_view value, bool quoted)
{
    std::u16string text(value);
    if (text.find(u'\0') != std::u16string::npos)
        text = u"@String(" + text + u")";
    else if (startsWith(text, u"@"))
        text.insert(text.begin(), u'@');

    const std::size_t start = out.size();
    bool needsQuotes = quoted;
    bool escapeNextIfDigit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        needsQuotes = needsQuotes || c == u';' || c == u',' || c == u'=';
        // A digit after a numeric escape would be read as part of it.
        if (escapeNextIfDigit && c < 0x80 && hexDigitValue(c) >= 0) {
            appendHexEscape(out, c);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case u'\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case u'\a': out += "\\a"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\v': out += "\\v"; break;
        case u'"':
        case u'\\':
            out += '\\';
            out += static_cast<char>(c);
            break;
        default:
            if (c <= 0x1F || c == 0xFEFF) {
                // U+FEFF too: a byte order mark within the file is refused.
                appendHexEscape(out, c);
                escapeNextIfDigit = true;
            } else if (!isSurrogate(c)) {
                appendUtf8(out, c);
            } else if (c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                       text[i + 1] <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
                ++i;
            } else {
                appendHexEscape(out, c);
                escapeNextIfDigit = true;
            }
        }
    }
    if (needsQuotes || (out.size() > start && (out[start] == ' ' || out.back() == ' '))) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(start), '"');
        out += '"';
    }
}

} // namespace ini
