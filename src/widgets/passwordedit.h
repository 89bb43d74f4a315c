#pragma once

class QLineEdit;

// Hides what the field holds, one kPasswordMask per character, as every password field does.
void hidePasswordText(QLineEdit& edit);
