/*
 * Holds the shell's one hook table and empties it on reset.
 */
#include "shell/hooks.h"

namespace shell {

ShellHooks Hooks;

void ResetShellHooks() { Hooks = {}; }

}  // namespace shell
