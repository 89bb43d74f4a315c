#pragma once

#include <QList>

struct ServerSettings;

// The alternate WAD entries ("main=alt1=alt2") and the controls that build them.
namespace altwads {

// Main WAD choices: the selected IWAD's file name, then each PWAD without its brackets;
// the first is selected.
void fillMainWads(ServerSettings& settings);
// Builds an entry from the selected main WAD and the memo's non-empty lines, when both are
// there; the memo and the main WAD selection are cleared either way.
void add(ServerSettings& settings);
// Removes the entries at the selected rows.
void remove(ServerSettings& settings, const QList<int>& selected);
// Empties the entries, the memo and the main WAD choices.
void clear(ServerSettings& settings);

} // namespace altwads
