#include "extract/RunCommand.h"

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "index/extract/ConverterProcess.h"
#include "index/extract/ExtractHelper.h"

extern char** environ;

// How the helper makes sure that nothing a converter starts outlives it, without privileges
// and without cgroups: it is the subreaper of the converter's descendants, so that a process
// whose parent ends becomes its child, however it left the converter's process group or
// session. Once the converter has ended (or the helper is told to stop), it kills the
// converter's process group, then, round after round, every child it has until it has none;
// each round's dead hand their own children to it for the next.
namespace nemra {
namespace {

// Rounds of killing before the helper gives up on descendants that fork faster than it kills.
constexpr int kMostRounds = 1000;

// The children of this process (a single thread), by the kernel's list.
bool Children(std::vector<pid_t>& children) {
    children.clear();
    const std::string self = std::to_string(::getpid());
    std::ifstream list("/proc/" + self + "/task/" + self + "/children");
    if (!list)
        return false;
    for (long pid = 0; list >> pid;)
        children.push_back(static_cast<pid_t>(pid));
    return true;
}

void KillDescendants(pid_t converter) {
    ::kill(-converter, SIGKILL);
    std::vector<pid_t> children;
    for (int round = 0; round < kMostRounds && Children(children) && !children.empty(); ++round) {
        for (const pid_t child : children)
            ::kill(child, SIGKILL);
        for (const pid_t child : children) {
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

[[noreturn]] void EndAs(int status) {
    if (WIFSIGNALED(status)) {
        // Ended by the converter's signal, so that the caller sees what it would have seen;
        // without a core file of the helper's own.
        const int signal = WTERMSIG(status);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigaction(signal, &action, nullptr);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(signal);
        ::_exit(128 + signal);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : kHelperCannotStart);
}

}  // namespace

int RunCommand(char** argv) {
    // Stopped by the caller's SIGTERM, or by the end of the thread that started it; the
    // converter's end comes as SIGCHLD. All are read from one descriptor.
    sigset_t watched;
    sigemptyset(&watched);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&watched, signal);
    ::sigprocmask(SIG_BLOCK, &watched, nullptr);
    const int signals = ::signalfd(-1, &watched, SFD_CLOEXEC);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (signals < 0 || ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::fprintf(stderr, "nemra-extract: cannot watch a converter: %s\n", std::strerror(errno));
        return kHelperCannotStart;
    }

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    SetChildDefaults(attributes);
    pid_t converter = 0;
    const int error = ::posix_spawnp(&converter, argv[0], nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[0], std::strerror(error));
        return error == ENOENT ? kHelperNoProgram : kHelperCannotStart;
    }

    int status = 0;
    bool ended = false;
    while (!ended) {
        signalfd_siginfo info{};
        const ssize_t n = ::read(signals, &info, sizeof info);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != static_cast<ssize_t>(sizeof info) || info.ssi_signo != SIGCHLD) {
            // Told to stop, or nothing more can be watched.
            ::kill(-converter, SIGKILL);
            while (::waitpid(converter, &status, 0) < 0 && errno == EINTR) {
            }
            KillDescendants(converter);
            return kHelperCannotStart;
        }
        // Orphans that ended are reaped on the way; the converter's end is the one awaited.
        for (pid_t pid; (pid = ::waitpid(-1, &status, WNOHANG)) > 0;) {
            if (pid == converter) {
                ended = true;
                break;
            }
        }
    }
    const int converterStatus = status;
    KillDescendants(converter);
    EndAs(converterStatus);
}

}  // namespace nemra
