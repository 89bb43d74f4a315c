/*
 * Reads trimmed base-10 text; overflow past int also gives min.
 */
#include "settings/numberfield.h"

int NumberSpec::fromText(const QString& text) const {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : min;
}
