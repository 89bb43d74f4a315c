#pragma once

#include <string>
#include <string_view>

// A server's output as a terminal may show it: every control character a terminal would act
// on (C0 but tab and line end, DEL, and C1 as UTF-8 or as a lone byte) is a visible mark as
// `cat -v` writes it: ESC "^[", BEL "^G", DEL "^?", U+009B "M-^[". A CR is a line end before
// LF and "^M" anywhere else. Without this a server's text could retitle the administrator's
// terminal, clear it or type into it.
namespace terminaltext {

// The mark of control character `c` (below 0x20, or 0x7F to 0x9F).
std::string mark(unsigned char c);

// Marks a stream that comes in pieces: a CR or an unfinished UTF-8 character at the end of a
// piece waits for the next one, so that no piece boundary changes what is shown.
class Marker {
  public:
    std::string take(std::string_view bytes);
    // The bytes held back, once nothing follows.
    std::string finish();

  private:
    std::string mark(std::string_view bytes, bool more);

    std::string m_held;
};

// Marks a whole text.
std::string visible(std::string_view text);

} // namespace terminaltext
