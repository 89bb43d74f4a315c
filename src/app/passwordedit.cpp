#include "app/passwordedit.h"

#include "common/passwordmask.h"

#include <QLineEdit>

void hidePasswordText(QLineEdit& edit) {
    edit.setEchoMode(QLineEdit::Password);
    // The style's own mask character differs between styles.
    edit.setStyleSheet(
        QStringLiteral("lineedit-password-character: %1").arg(kPasswordMask.unicode()));
}
