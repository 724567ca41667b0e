#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// A program's output split into its lines, without their LF.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// UTF-16 text as ASCII for a test's messages, '?' for every other unit.
inline std::string narrow(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}
