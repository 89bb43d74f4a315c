/*
 * Cuts the text of a bot definitions file into tokens, one for each call of next. It first skips
 * white space and comments, then decides by the first character whether a brace, a quoted text or
 * a word follows. Tokens hold positions in the text, not copies of it, and skipSpace alone moves
 * the line count on.
 */
#include "editors/botlexer.h"

#include "editors/botfile.h"

#include <QCoreApplication>

namespace botlexer {

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

Token Lexer::next() {
    skipSpace();
    const qsizetype begin = m_pos;
    if (m_pos >= m_text.size())
        return {Token::End, begin, begin, m_line};
    const QChar c = m_text[m_pos];
    if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
        ++m_pos;
        return {c == QLatin1Char('{') ? Token::Open : Token::Close, begin, m_pos, m_line};
    }
    if (c == QLatin1Char('"')) {
        ++m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char('"') &&
               !isLineEnd(m_text[m_pos]))
            ++m_pos;
        // The loop stops at a quote, a line break or the end of the text. Only a quote closes the
        // text, so no token spans two lines.
        if (m_pos >= m_text.size() || m_text[m_pos] != QLatin1Char('"'))
            throw BotFileError(
                m_fileName, m_line,
                QCoreApplication::translate("BotFile", "a text has no closing quote"));
        ++m_pos;
        return {Token::Text, begin, m_pos, m_line};
    }
    // Takes at least one character, as the cases above and skipSpace have dealt with all that
    // stops a word. From aim//x it takes aim, while a/b stays whole.
    while (m_pos < m_text.size() && !stopsWord(m_pos))
        ++m_pos;
    return {Token::Word, begin, m_pos, m_line};
}

bool Lexer::stopsWord(qsizetype at) const {
    const QChar c = m_text[at];
    return c.isSpace() || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('"') ||
           startsComment(at);
}

bool Lexer::startsComment(qsizetype at) const {
    return at + 1 < m_text.size() && m_text[at] == QLatin1Char('/') &&
           m_text[at + 1] == QLatin1Char('/');
}

void Lexer::skipSpace() {
    while (m_pos < m_text.size()) {
        const QChar c = m_text[m_pos];
        if (c == QLatin1Char('\r')) {
            ++m_line;
            ++m_pos;
            // CR LF counts as one line.
            if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\n'))
                ++m_pos;
        } else if (c == QLatin1Char('\n')) {
            ++m_line;
            ++m_pos;
        } else if (c.isSpace()) {
            ++m_pos;
        } else if (startsComment(m_pos)) {
            while (m_pos < m_text.size() && !isLineEnd(m_text[m_pos]))
                ++m_pos;
        } else {
            return;
        }
    }
}

} // namespace botlexer
