#pragma once

#include <QCompleter>

class PwadItemsModel;
class PwadMatchesModel;

// Completes on any part of an offered PWAD's path, ignoring case. The matching runs over
// the prepared names of PwadMatcher, not through the model row by row: with 1,000,000
// offered WADs a key costs milliseconds. The completer itself sees only the matching rows
// and an empty prefix, so it asks the model for nothing more than the rows it shows.
class PwadCompleter : public QCompleter {
  public:
    PwadCompleter(PwadItemsModel* items, QObject* parent);

    QStringList splitPath(const QString& path) const override;

  private:
    PwadMatchesModel* m_matches;
};
