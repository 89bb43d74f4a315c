/*
 * Runs texts holding terminal control characters through the marking code and compares what comes
 * out, byte for byte, with the marks expected. One table drives the stream form: each entry goes
 * through whole, then cut in two at every position, then a byte at a time. Piecewise output counts
 * only after finish(), which gives out what the marker still holds back. A second table checks the
 * QString form.
 */
#include "common/terminaltext.h"
#include "common/visibletext.h"

#include <QString>

#include <string>

#include <gtest/gtest.h>

namespace {

struct MarkCase {
    const char* name;
    std::string in;
    std::string shown;
};

class TerminalText : public ::testing::TestWithParam<MarkCase> {};

// However the output is cut into pieces, what is shown is the same.
TEST_P(TerminalText, ShowsControlCharactersAsMarksAcrossEveryCut) {
    const MarkCase& c = GetParam();
    EXPECT_EQ(terminaltext::visible(c.in), c.shown);
    // Runs from 0 to the full size, so an empty first or last piece is tried too.
    for (size_t cut = 0; cut <= c.in.size(); ++cut) {
        terminaltext::Marker marker;
        std::string shown = marker.take(std::string_view(c.in).substr(0, cut));
        shown += marker.take(std::string_view(c.in).substr(cut));
        shown += marker.finish();
        EXPECT_EQ(shown, c.shown) << "cut at " << cut;
    }
    // One marker must serve all the bytes: whether a CR is marked depends on the byte after it,
    // which comes in a later call.
    terminaltext::Marker bytewise;
    std::string shown;
    for (const char byte : c.in)
        shown += bytewise.take(std::string_view(&byte, 1));
    shown += bytewise.finish();
    EXPECT_EQ(shown, c.shown);
}

// A C1 byte is marked by what is left after taking off 0x80: 0x9b gives 0x1b, so "M-^[".
// OtherC0AndDel passes its length because the text starts with a NUL, and split literals keep "2"
// out of the hex escape before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalText,
    ::testing::Values(
        MarkCase{"Plain", "map01 loaded\tok\n", "map01 loaded\tok\n"},
        MarkCase{"Title", "\x1b]0;owned\x07", "^[]0;owned^G"},
        MarkCase{"ClearAndHome", "\x1b[2J\x1b[H", "^[[2J^[[H"},
        MarkCase{"TypeIntoInput", "\x1b[21t\x1bP$q\x1b\\", "^[[21t^[P$q^[\\"},
        MarkCase{"OtherC0AndDel", std::string("\0\x01\x08\x0b\x0c\x1f\x7f", 7), "^@^A^H^K^L^_^?"},
        MarkCase{"CrLfIsALineEnd", "a\r\nb\r\n", "a\r\nb\r\n"},
        MarkCase{"ALoneCrIsMarked", "50%\r60%\r", "50%^M60%^M"},
        MarkCase{"CrCrLf", "a\r\r\n", "a^M\r\n"},
        MarkCase{"C1AsUtf8",
                 "\xc2\x9b"
                 "2J\xc2\x9d",
                 "M-^[2JM-^]"},
        MarkCase{"C1AsALoneByte",
                 "\x9b"
                 "2J",
                 "M-^[2J"},
        MarkCase{"Utf8Text", "\xc2\xa0\xc3\xa9\xe2\x80\x9b\xe2\x82\xac\xf0\x9f\x98\x80",
                 "\xc2\xa0\xc3\xa9\xe2\x80\x9b\xe2\x82\xac\xf0\x9f\x98\x80"},
        MarkCase{"Latin1Text", "caf\xe9 ok", "caf\xe9 ok"},
        MarkCase{"CutCharacterAtTheEnd", "ab\xe2\x80", "ab\xe2M-^@"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here C1 is a single QChar, 0x9b, not a pair of UTF-8 bytes.
TEST(VisibleText, MarksTheControlCharactersOfAText) {
    const struct {
        QString in;
        QString shown;
    } cases[] = {
        {QStringLiteral("say hi all"), QStringLiteral("say hi all")},
        {QStringLiteral("one\ttwo\nthree"), QStringLiteral("one\ttwo\nthree")},
        {QStringLiteral("\x1b]2;x\x07\x7f"), QStringLiteral("^[]2;x^G^?")},
        {QStringLiteral("a\rb"), QStringLiteral("a^Mb")},
        {QString(QChar(0x9b)) + QStringLiteral("2J \u00e9\u20ac"),
         QStringLiteral("M-^[2J \u00e9\u20ac")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visibleText(c.in), c.shown) << c.in.toStdString();
}

} // namespace
