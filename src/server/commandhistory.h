#pragma once

#include <QString>
#include <QStringList>

// The commands sent from the console, recalled with Up and Down as a shell does. Going
// back from the line being typed keeps it, and going forward past the newest brings it back.
class CommandHistory {
  public:
    // Older entries beyond this are dropped.
    static constexpr qsizetype kKept = 200;

    // A sent command becomes the newest entry (not when empty or equal to the newest), and
    // the next recall starts again from the line being typed.
    void add(const QString& command);
    // The entry before the one shown, `current` being what the field holds now; at the
    // oldest, `current` again.
    QString older(const QString& current);
    // The entry after the one shown; past the newest, the line that was being typed.
    QString newer(const QString& current);

  private:
    QStringList m_entries;
    qsizetype m_at = 0; // m_entries.size() while the line being typed is shown
    QString m_draft;
};
