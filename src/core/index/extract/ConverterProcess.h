#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace nemra {

// What running a converter program gave.
struct ConverterRun {
    enum class Outcome {
        Finished,      // it ended by itself: see exitStatus and signal
        NotFound,      // there is no such program
        TimedOut,      // it ran past the time limit and was killed
        OutputCapped,  // it wrote more than the cap and was killed
        NotStarted,    // the system could not start it (see `errors`)
    };
    Outcome outcome = Outcome::Finished;
    int exitStatus = 0;  // when it finished normally
    int signal = 0;      // the signal that ended it, 0 when none
    std::string output;  // its standard output, at most the cap
    std::string errors;  // the start of its standard error
};

// Runs `arguments` (the program, looked up in PATH, then its arguments, passed as they are:
// no shell sees them) with standard input from /dev/null, in a process group of its own and
// with no descriptor of ours but the pipes. It is killed, with everything it started, when it
// runs longer than `timeLimit` or writes more than `outputCap` bytes.
ConverterRun RunConverter(const std::vector<std::string>& arguments,
                          std::chrono::milliseconds timeLimit, std::size_t outputCap);

}  // namespace nemra
