#pragma once

// How the server splits its response file into arguments, for the stand-in server and the
// tests that check what it would take: at spaces, tabs and line breaks; a double quote
// begins a quoted word wherever it stands, ending a word it meets (`q"a` is `q` and a quoted
// word); the quoted word runs to the next double quote, over line breaks, and ends there,
// even empty; a quote never closed runs to the end. No character stands for a quote inside
// a word. Plain C++, as the stand-in links nothing else.

#include <string>
#include <string_view>
#include <vector>

namespace serverwords {

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isBlank(text[at])) {
            ++at;
        } else if (text[at] == '"') {
            const std::size_t close = text.find('"', at + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            words.emplace_back(text.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            std::size_t end = at;
            while (end < text.size() && !isBlank(text[end]) && text[end] != '"')
                ++end;
            words.emplace_back(text.substr(at, end - at));
            at = end;
        }
    }
    return words;
}

} // namespace serverwords
