#include "widgets/passwordedit.h"

#include "common/passwordmask.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>

namespace {

// The application's style, but for the mask character, which differs between styles. A style
// sheet would do the same at the cost of parsing and matching its rules for each field.
class MaskStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return kPasswordMask.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

void hidePasswordText(QLineEdit& edit) {
    // One for all the fields, kept as long as the application.
    static QPointer<MaskStyle> style;
    if (!style) {
        style = new MaskStyle;
        style->setParent(qApp);
    }
    edit.setStyle(style);
    edit.setEchoMode(QLineEdit::Password);
}
