#pragma once

#include <spawn.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nemra {

class InputFile;
class TextSink;
struct ExtractLimits;

// What running a converter program gave.
struct ConverterRun {
    enum class Outcome {
        Finished,       // it ended by itself: see exitStatus and signal
        NotFound,       // there is no such program
        HelperMissing,  // the helper program that runs it is not where it belongs
        TimedOut,       // it ran past the time limit and was stopped
        OutputCapped,   // it wrote more than the cap and was stopped
        Cancelled,      // it was stopped because the caller cancelled
        NotStarted,     // the system could not start it (see `errors`)
    };
    Outcome outcome = Outcome::Finished;
    int exitStatus = 0;  // when it finished normally
    int signal = 0;      // the signal that ended it, 0 when none
    std::string output;  // its standard output, at most the cap (unless given to onOutput)
    std::string errors;  // the start of its standard error
};

struct ConverterOptions {
    std::chrono::milliseconds timeLimit = std::chrono::seconds(30);
    std::size_t outputCap = std::size_t{16} << 20;  // bytes of standard output
    // What its standard input reads, from where the descriptor stands; -1: /dev/null.
    int input = -1;
    // When this becomes true the program is stopped, within a twentieth of a second.
    const std::atomic<bool>* cancel = nullptr;
    // Takes its standard output as it comes instead of `output`.
    std::function<void(std::string_view)> onOutput;
};

// The options of a converter that reads `file` as its standard input and whose output is the
// text of the document, into `out`: within the time, the text and the cancel flag of `limits`.
ConverterOptions DocumentConverterOptions(InputFile& file, const ExtractLimits& limits,
                                          TextSink& out);

// Sets up a program to be started in a process group of its own, with default signal handling
// and no blocked signals whatever the caller set, so that a kill of its group reaches what it
// starts and it can be stopped as any program can.
void SetChildDefaults(posix_spawnattr_t& attributes);

// Runs `arguments` (the program, looked up in PATH, then its arguments, passed as they are:
// no shell sees them) with no descriptor of ours but its standard input and two pipes. It runs
// under the helper's "run" (ExtractHelper.h), so that whatever it starts is ended with it: when
// it ends, anything it left running is killed, even what left its process group and keeps its
// output open, and its own end is what counts, not the end of its output. It is stopped, with
// everything it started, when it runs longer than the time limit, writes more than the cap, or
// the caller cancels.
ConverterRun RunConverter(const std::vector<std::string>& arguments,
                          const ConverterOptions& options);

// Runs the helper itself with `arguments` (after its own path), under the same watch.
ConverterRun RunExtractHelper(const std::vector<std::string>& arguments,
                              const ConverterOptions& options);

// What a run means for the text of its document, for a reader whose converter is `name`:
// Finished returns (the caller reads the exit status); OutputCapped marks `out` cut off and
// returns; the others throw ExtractFailure (ConverterMissing with `missing` as the reason,
// TimedOut, Cancelled, Unreadable when it could not be started).
void CheckConverterRun(const ConverterRun& run, const std::string& name, const std::string& missing,
                       const ConverterOptions& options, TextSink& out);

}  // namespace nemra
