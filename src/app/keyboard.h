#pragma once

#include <QString>

class QMenuBar;
class QTabWidget;
class QWidget;

// Keyboard use of the windows: Tab in reading order, Alt+letter on menus and buttons, and
// the keys that turn the notebook's pages.
namespace keyboard {

// Tab follows the layouts: row by row, left to right in a row, each group and column
// whole before the next. Memos and grids hand Tab on instead of keeping it.
void orderTabsByLayout(QWidget& window);

// Gives every push button, check box, radio button and field label in `scope` that has none
// an Alt+letter from its caption: none alike, none among `taken` (lower-case letters), as
// many captions as their letters allow. Letters go to the first letters of words where
// they can. Returns `taken` with the letters now used.
QString assignMnemonics(QWidget& scope, const QString& taken = {});

// Alt+letter for the items of each menu, none alike in one menu; the titles' own letters
// are returned in lower case.
QString assignMenuMnemonics(QMenuBar& bar);

// The caption's Alt+letter in lower case, or a null character.
QChar mnemonicOf(const QString& caption);
// The caption as shown, without its mark: "&&" is one "&".
QString withoutMnemonic(const QString& caption);

// Ctrl+Tab and Ctrl+PageDown turn to the next page, Ctrl+Shift+Tab and Ctrl+PageUp to the
// one before, wherever the focus is in `window`.
void addPageKeys(QWidget& window, QTabWidget& pages);

} // namespace keyboard
