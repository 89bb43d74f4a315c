#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstddef>

// One bot as the server defines it. A key missing from the file reads as these defaults.
struct Bot {
    static constexpr unsigned kDefaultColor = 0x40CF00; // red 64, green 207, blue 0

    QString name;
    int aiming = 0;
    int perfection = 0;
    int reaction = 0;
    int isp = 0;
    unsigned color = kDefaultColor;
    QString skin;  // empty: none
    QString voice; // empty: none
    QString pwo;   // the weapon order; empty: none

    friend bool operator==(const Bot&, const Bot&) = default;
};

// A bot definitions file that does not read as blocks of keys and values, or a bot that
// could not be written as one: names the file and the line (1-based; 0 for a bot).
class BotFileError : public TervaneError {
  public:
    BotFileError(const QString& fileName, int line, const QString& problem);
    int line() const { return m_line; }

  private:
    int m_line;
};

// The server's bot definitions: blocks "{ name "X" aiming 50 ... }" of keys and values
// (words or double-quoted texts), with "//" comments, in the 8-bit code page. Everything
// that is not a known key's value (comments, layout, keys of other meaning) is kept byte for
// byte; an edit rewrites only the values that changed. The weapon order reads from
// "weaponpref" or "pwo"; a bot that gains one is given the key the file already uses.
class BotFile {
    Q_DECLARE_TR_FUNCTIONS(BotFile)

  public:
    // Reads `bytes`; throws BotFileError naming `fileName` and the line at fault.
    static BotFile parse(const QByteArray& bytes, const QString& fileName);

    QByteArray bytes() const;
    const QList<Bot>& bots() const { return m_bots; }

    // Each throws BotFileError when a value cannot be written so that it reads back (a quote
    // or line break in a text, a character the code page cannot hold); nothing changes then.
    void append(const Bot& bot);
    void replace(qsizetype index, const Bot& bot);
    void remove(qsizetype index);

  private:
    struct Field {
        QString key; // lower case
        qsizetype begin;
        qsizetype valueBegin;
        qsizetype end;
    };
    struct Block {
        qsizetype begin; // at "{"
        qsizetype end;   // after "}"
        QList<Field> fields;
    };

    void reparse(const QString& text);
    // The key written for kKeys[index]: the weapon order's as the file says it.
    QString keyName(std::size_t index) const;

    QString m_fileName;
    QString m_text; // one character per byte
    QList<Block> m_blocks;
    QList<Bot> m_bots;
    QString m_weaponOrderKey; // as the file first says it; empty when no bot has one
};
