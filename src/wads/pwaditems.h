#pragma once

#include "wads/wadnames.h"

#include <QList>
#include <QString>
#include <QStringList>

// The scanned PWADs offered in the PWAD combo: for each search directory in turn, its WAD
// names, item i being that directory, "/" and the name. The names stay shared with the
// listing that read them; an item's path is made only when asked for.
class PwadItems {
  public:
    // Adds the items of `dir`.
    void append(const QString& dir, const WadNames& names);
    void clear();

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QString at(qsizetype i) const;
    QStringList toStringList() const;

    // Equal items in the same order; copies of one scan compare without reading the names.
    friend bool operator==(const PwadItems& a, const PwadItems& b);

    // The items of one directory.
    struct Segment {
        QString dir;
        WadNames names;
        qsizetype first; // the index of its first item
        bool operator==(const Segment&) const = default;
    };
    const QList<Segment>& segments() const { return m_segments; }

  private:
    QList<Segment> m_segments;
    qsizetype m_size = 0;
};
