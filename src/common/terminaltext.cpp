/*
 * Rewrites a byte stream so that control characters become visible marks while other text passes
 * unchanged. Marker::take() puts the bytes held from the last piece before the new ones and scans
 * them together; finish() scans what is still held as final. The private mark() does the work for
 * both, and its `more` decides whether an unclear end may be held back.
 */
#include "common/terminaltext.h"

#include <utility>

namespace terminaltext {

namespace {

// Tab and line ends count as controls here too; the scan exempts them itself.
bool isControl(unsigned char c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

bool isContinuation(unsigned char c) {
    return (c & 0xc0) == 0x80;
}

// The length of the UTF-8 character `lead` starts; 1 for a byte that starts none.
size_t characterLength(unsigned char lead) {
    if (lead >= 0xf0)
        return 4;
    if (lead >= 0xe0)
        return 3;
    return lead >= 0xc0 ? 2 : 1;
}

} // namespace

std::string mark(unsigned char c) {
    std::string text = c >= 0x80 ? "M-^" : "^";
    // Flipping bit 0x40 gives the letter: ESC 0x1B becomes 0x5B "[", DEL 0x7F becomes 0x3F "?".
    // For 0x9B the high bit is dropped first, leaving 0x1B.
    text += static_cast<char>((c & 0x7f) ^ 0x40);
    return text;
}

std::string Marker::take(std::string_view bytes) {
    if (m_held.empty())
        return mark(bytes, true);
    // m_held is emptied before the scan, which may fill it again.
    return mark(std::exchange(m_held, {}).append(bytes), true);
}

std::string Marker::finish() {
    return mark(std::exchange(m_held, {}), false);
}

std::string Marker::mark(std::string_view in, bool more) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            const bool last = i + 1 == in.size();
            if (c == '\r' && last && more) {
                m_held.assign(1, '\r');
                break;
            }
            const bool lineEnd = c == '\n' || (c == '\r' && !last && in[i + 1] == '\n');
            if (c == '\t' || lineEnd || !isControl(c))
                out += static_cast<char>(c);
            else
                out += terminaltext::mark(c);
            ++i;
            continue;
        }
        const size_t length = characterLength(c);
        size_t have = 1;
        while (have < length && i + have < in.size() &&
               isContinuation(static_cast<unsigned char>(in[i + have])))
            ++have;
        // Held only if the input ends inside the character: E2 82 at the end waits, E2 82 followed
        // by "a" does not.
        if (have < length && i + have == in.size() && more) {
            m_held = in.substr(i);
            break;
        }
        // U+0080 to U+009F: C1 controls written as UTF-8.
        if (have == 2 && c == 0xc2 && static_cast<unsigned char>(in[i + 1]) < 0xa0) {
            out += terminaltext::mark(static_cast<unsigned char>(in[i + 1]));
            i += 2;
            continue;
        }
        if (have == length && length > 1) {
            out.append(in.substr(i, length));
            i += length;
            continue;
        }
        // A byte of no character: an 8-bit terminal takes 0x80 to 0x9F as C1 controls.
        if (isControl(c))
            out += terminaltext::mark(c);
        else
            out += static_cast<char>(c);
        // Only one byte is passed, so the next ones are judged afresh: in E2 9B "a" the E2 stays
        // and 9B becomes "M-^[".
        ++i;
    }
    return out;
}

std::string visible(std::string_view text) {
    Marker marker;
    std::string shown = marker.take(text);
    return shown + marker.finish();
}

} // namespace terminaltext
