#pragma once

#include <QString>

// The words of a bot definitions file: "{", "}", words and double-quoted texts, with "//"
// comments and white space between them; each knows its line.
namespace botlexer {

bool isLineEnd(QChar c);

struct Token {
    enum Kind { Open, Close, Word, Text, End } kind;
    qsizetype begin;
    qsizetype end;
    int line; // 1-based
};

class Lexer {
  public:
    // Both are kept by reference and must outlive the lexer.
    Lexer(const QString& text, const QString& fileName) : m_text(text), m_fileName(fileName) {}

    // The next token; End at the end of the text. Throws BotFileError for a text whose closing
    // quote is missing on its line.
    Token next();

  private:
    bool stopsWord(qsizetype at) const;
    bool startsComment(qsizetype at) const;
    void skipSpace();

    const QString& m_text;
    const QString& m_fileName;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace botlexer
