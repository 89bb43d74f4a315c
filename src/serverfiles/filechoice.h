#pragma once

#include "platform/prompter.h"

struct ServerSettings;

// The "..." buttons beside the three file names of the ZServ options.
namespace serverfiles {

Prompter::FileDialog sdOutput();
Prompter::FileDialog sdResponse();
Prompter::FileDialog sdConfig();

// Each shows its save dialog; a confirmed name becomes the field's text, a cancel changes
// nothing. A new output config name is created at once (IoError naming it on failure, the
// name already taken); an existing file is left for the next Save.
void chooseOutputConfig(ServerSettings& settings, Prompter& prompter);
void chooseResponseFile(ServerSettings& settings, Prompter& prompter);
void chooseSettingsConfig(ServerSettings& settings, Prompter& prompter);

} // namespace serverfiles
