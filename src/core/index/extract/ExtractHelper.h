#pragma once

#include <string>

// The helper program nemra-extract, which does for the content index's build what is better
// done in a process of its own: it reads PDF documents (poppler runs there, so that a document
// that would take it minutes or bring it down costs only a process killed), and it watches the
// converters of other kinds, so that nothing they start outlives them.
//
//   nemra-extract pdf MAX_TEXT_BYTES
//       reads the PDF document on standard input (a regular file, which it reads through
//       /proc/self/fd/0 rather than by any name) and writes its text, UTF-8 and at most
//       MAX_TEXT_BYTES, to standard output; the exit status says how it went (kHelper...).
//   nemra-extract run PROGRAM [ARGUMENT...]
//       runs PROGRAM (looked up in PATH) with the helper's standard input, output and error,
//       and when PROGRAM ends, or the helper is sent SIGTERM, kills what PROGRAM started and
//       left behind, even what left its process group; exits as PROGRAM did (127 when there is
//       no such program, 126 when it cannot be started).
namespace nemra {

inline constexpr const char* kHelperPdfCommand = "pdf";
inline constexpr const char* kHelperRunCommand = "run";

// The exit statuses of "pdf".
inline constexpr int kHelperWholeText = 0;
inline constexpr int kHelperTextCutOff = 10;  // the text reached MAX_TEXT_BYTES
inline constexpr int kHelperDamaged = 11;     // poppler cannot read the document
inline constexpr int kHelperLocked = 12;      // a password is needed to open it
inline constexpr int kHelperUnreadable = 13;  // standard input cannot be read, or no memory
inline constexpr int kHelperUsage = 64;       // wrong arguments
// The exit statuses of "run" that are the helper's own.
inline constexpr int kHelperNoProgram = 127;
inline constexpr int kHelperCannotStart = 126;

// Where the helper lies. The package installs it in its own directory of libexec, found from
// the directory of the running program ("../libexec/nemra" from "/usr/bin", wherever the
// prefix is); a program that runs from the build tree it was built in (the tests, the
// benchmarks) uses the helper built there instead. No environment variable and no PATH search
// can change which program this is. Empty when the running program's own path is unknown.
const std::string& ExtractHelperPath();

}  // namespace nemra
