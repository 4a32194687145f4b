#pragma once

namespace nemra {

// "nemra-extract run PROGRAM [ARGUMENT...]": runs `argv` (PROGRAM first, null-terminated) and
// ends whatever it leaves behind; returns or exits as PROGRAM ended (ExtractHelper.h).
int RunCommand(char** argv);

}  // namespace nemra
