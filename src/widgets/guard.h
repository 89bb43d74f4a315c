#pragma once

#include <functional>

class Prompter;

// Runs one user action; a failure ends it at the failing step and its message is shown
// in an error box. Steps already done stay. Returns whether the action ran to its end.
bool runGuarded(Prompter& prompter, const std::function<void()>& action);
