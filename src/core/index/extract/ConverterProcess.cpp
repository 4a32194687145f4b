#include "index/extract/ConverterProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "catalog/InputFile.h"
#include "index/ExtractText.h"
#include "index/extract/ExtractFailure.h"
#include "index/extract/ExtractHelper.h"
#include "index/extract/TextSink.h"

extern char** environ;

namespace nemra {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The start of a program's complaints that is kept.
constexpr std::size_t kErrorBytes = 4096;
// How long a program told to stop has to end, with what it started, before it is killed.
constexpr milliseconds kStopGrace{2000};
// Blocks of output read before the time and the cancel flag are looked at again, so that a
// program that writes without pause, to a reader that takes its time, is still stopped.
constexpr int kReadsAtOnce = 64;
// How often a run looks at the caller's cancel flag, and, where the system gives no process
// descriptor, whether the program has ended.
constexpr milliseconds kLookInterval{50};

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    void Reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

struct Pipe {
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe");
        read.Reset(fds[0]);
        write.Reset(fds[1]);
    }
    Descriptor read;
    Descriptor write;
};

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup(int in, int out, int err) {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        if (in >= 0)
            posix_spawn_file_actions_adddup2(&actions, in, 0);
        else
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out, 1);
        posix_spawn_file_actions_adddup2(&actions, err, 2);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        SetChildDefaults(attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// A descriptor that becomes readable when the process ends; -1 where the system has none.
int ProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Reads what the pipe holds, but no more than kReadsAtOnce blocks, handing it to `take` up to
// `cap` bytes in all (`taken` counts them); false at the end of the pipe, true when it would
// wait or the blocks are read. Past the cap, sets `over` and stops reading, or with `dropOver`
// reads on and drops the rest.
bool Drain(int fd, std::size_t cap, std::size_t& taken,
           const std::function<void(std::string_view)>& take, bool dropOver, bool& over) {
    char block[16384];
    for (int reads = 0; reads < kReadsAtOnce; ++reads) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        const auto count = static_cast<std::size_t>(n);
        const std::size_t room = cap - taken;
        if (room > 0)
            take(std::string_view(block, std::min(count, room)));
        taken += std::min(count, room);
        if (count > room) {
            over = true;
            if (!dropOver)
                return true;
        }
    }
    return true;
}

ConverterRun RunChild(const std::string& program, const std::vector<std::string>& arguments,
                      const ConverterOptions& options) {
    ConverterRun run;
    if (program.empty()) {
        run.outcome = ConverterRun::Outcome::HelperMissing;
        run.errors = "the place of the helper program is unknown";
        return run;
    }
    Pipe out;
    Pipe err;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    {
        SpawnSetup setup(options.input, out.write.get(), err.write.get());
        const int error = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes,
                                        argv.data(), environ);
        if (error != 0) {
            run.outcome = error == ENOENT ? ConverterRun::Outcome::HelperMissing
                                          : ConverterRun::Outcome::NotStarted;
            run.errors = program + ": " + std::generic_category().message(error);
            return run;
        }
    }
    out.write.Reset();
    err.write.Reset();
    ::fcntl(out.read.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(err.read.get(), F_SETFL, O_NONBLOCK);
    const Descriptor ended(ProcessDescriptor(pid));

    const std::function<void(std::string_view)> takeOutput =
        options.onOutput ? options.onOutput : [&run](std::string_view s) { run.output += s; };
    const std::function<void(std::string_view)> takeErrors = [&run](std::string_view s) {
        run.errors += s;
    };
    std::size_t outputTaken = 0;
    std::size_t errorsTaken = 0;
    bool outOpen = true;
    bool errOpen = true;
    const auto readPipes = [&](bool outReady, bool errReady) {
        bool over = false;
        if (outOpen && outReady)
            outOpen =
                Drain(out.read.get(), options.outputCap, outputTaken, takeOutput, false, over);
        bool errorsOver = false;  // the rest of its complaints is not needed
        if (errOpen && errReady)
            errOpen = Drain(err.read.get(), kErrorBytes, errorsTaken, takeErrors, true, errorsOver);
        return over;
    };

    const Clock::time_point deadline = Clock::now() + options.timeLimit;
    Clock::time_point killAt = Clock::time_point::max();
    bool stopping = false;
    // Told to stop, the helper ends what the program started; whatever does not end in time
    // is killed.
    const auto stop = [&](ConverterRun::Outcome why) {
        if (stopping)
            return;
        stopping = true;
        run.outcome = why;
        ::kill(pid, SIGTERM);
        killAt = Clock::now() + kStopGrace;
    };
    int status = 0;
    bool reaped = false;
    while (!reaped) {
        const Clock::time_point now = Clock::now();
        if (!stopping && now >= deadline)
            stop(ConverterRun::Outcome::TimedOut);
        if (!stopping && options.cancel && options.cancel->load())
            stop(ConverterRun::Outcome::Cancelled);
        if (now >= killAt) {
            ::kill(-pid, SIGKILL);
            killAt = Clock::time_point::max();
        }
        // Until the next thing to do; once killed, until it has ended.
        const Clock::time_point next = stopping ? killAt : deadline;
        int wait = -1;
        if (next != Clock::time_point::max())
            wait = static_cast<int>(std::chrono::ceil<milliseconds>(next - now).count());
        if (options.cancel || ended.get() < 0) {
            const int look = static_cast<int>(kLookInterval.count());
            wait = wait < 0 ? look : std::min(wait, look);
        }
        pollfd fds[3] = {{outOpen ? out.read.get() : -1, POLLIN, 0},
                         {errOpen ? err.read.get() : -1, POLLIN, 0},
                         {ended.get(), POLLIN, 0}};
        const int ready = ::poll(fds, 3, std::max(wait, 0));
        if (ready < 0 && errno != EINTR) {
            // Nothing can be watched: end it now.
            run.errors = std::generic_category().message(errno);
            if (!stopping)
                run.outcome = ConverterRun::Outcome::NotStarted;
            stopping = true;
            ::kill(-pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        if (ready > 0 && readPipes(fds[0].revents != 0, fds[1].revents != 0))
            stop(ConverterRun::Outcome::OutputCapped);
        // Its own end is what counts: once it has ended, what it wrote is in the pipes, and
        // whatever else may still hold them open is not waited for.
        if (ended.get() < 0 || (ready > 0 && fds[2].revents != 0)) {
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done < 0 && errno == ECHILD)
                return run;  // its status was taken by another part of the program
            reaped = done == pid;
        }
    }
    // What it wrote before it ended is read, as far as the pipe holds it.
    for (pollfd more{out.read.get(), POLLIN, 0}; !stopping && outOpen && ::poll(&more, 1, 0) > 0;) {
        if (readPipes(true, false)) {
            run.outcome = ConverterRun::Outcome::OutputCapped;
            break;
        }
    }
    readPipes(false, true);
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

std::string Duration(milliseconds time) {
    return time.count() % 1000 == 0 ? std::to_string(time.count() / 1000) + " s"
                                    : std::to_string(time.count()) + " ms";
}

}  // namespace

ConverterOptions DocumentConverterOptions(InputFile& file, const ExtractLimits& limits,
                                          TextSink& out) {
    ConverterOptions options;
    options.timeLimit = limits.childTimeLimit;
    options.outputCap = limits.maxTextBytes;
    options.input = file.Descriptor();
    options.cancel = limits.cancel;
    options.onOutput = [&out](std::string_view piece) { out.AppendUtf8Piece(piece); };
    return options;
}

void SetChildDefaults(posix_spawnattr_t& attributes) {
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

ConverterRun RunConverter(const std::vector<std::string>& arguments,
                          const ConverterOptions& options) {
    std::vector<std::string> helperArguments = {kHelperRunCommand};
    helperArguments.insert(helperArguments.end(), arguments.begin(), arguments.end());
    ConverterRun run = RunChild(ExtractHelperPath(), helperArguments, options);
    if (run.outcome == ConverterRun::Outcome::Finished && run.signal == 0) {
        if (run.exitStatus == kHelperNoProgram)
            run.outcome = ConverterRun::Outcome::NotFound;
        else if (run.exitStatus == kHelperCannotStart)
            run.outcome = ConverterRun::Outcome::NotStarted;
    }
    return run;
}

ConverterRun RunExtractHelper(const std::vector<std::string>& arguments,
                              const ConverterOptions& options) {
    return RunChild(ExtractHelperPath(), arguments, options);
}

void CheckConverterRun(const ConverterRun& run, const std::string& name, const std::string& missing,
                       const ConverterOptions& options, TextSink& out) {
    switch (run.outcome) {
        case ConverterRun::Outcome::Finished:
            return;
        case ConverterRun::Outcome::OutputCapped:
            out.MarkCutOff();
            return;
        case ConverterRun::Outcome::NotFound:
            throw ExtractFailure(ExtractStatus::ConverterMissing, missing);
        case ConverterRun::Outcome::HelperMissing:
            throw ExtractFailure(ExtractStatus::ConverterMissing,
                                 "the helper program is missing: " + run.errors);
        case ConverterRun::Outcome::TimedOut:
            throw ExtractFailure(ExtractStatus::TimedOut,
                                 name + " did not finish in " + Duration(options.timeLimit));
        case ConverterRun::Outcome::Cancelled:
            throw ExtractFailure(ExtractStatus::Cancelled, "the reading was cancelled");
        case ConverterRun::Outcome::NotStarted:
            break;
    }
    const std::string said = run.errors.substr(0, run.errors.find('\n'));
    throw ExtractFailure(ExtractStatus::Unreadable, name + " could not be started: " + said);
}

}  // namespace nemra
