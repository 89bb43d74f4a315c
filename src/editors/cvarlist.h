#pragma once

#include <QList>

struct ServerSettings;

namespace cvarlist {

// Appends "map variable value" as typed when all three fields hold text; the fields keep
// their text.
void add(ServerSettings& settings);

void removeSelected(ServerSettings& settings, const QList<int>& rows);

// Empties the list and the three fields.
void clear(ServerSettings& settings);

} // namespace cvarlist
