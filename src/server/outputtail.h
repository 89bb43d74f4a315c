#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>

// Reads what a server appends to its log file, as whole lines. Text is taken as UTF-8
// when it is valid UTF-8, else as the 8-bit code page, line by line.
class OutputTail {
  public:
    // Starts reading `fileName` at byte `from`; throws IoError naming the file.
    void open(const QString& fileName, qint64 from);
    // The lines completed since the last call.
    QStringList readLines();
    // The rest, an unfinished last line included; the tail is closed afterwards.
    QStringList finish();

    static QString decodeLine(QByteArray bytes);

  private:
    QFile m_file;
    QByteArray m_partial;
};
