/*
 * Turns a TervaneError from the action into an error box; exceptions of other types pass through
 * to the caller.
 */
#include "widgets/guard.h"

#include "platform/errors.h"
#include "platform/prompter.h"

bool runGuarded(Prompter& prompter, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const TervaneError& error) {
        prompter.message(Prompter::Kind::Error, error.message());
        return false;
    }
}
