#include "index/extract/ConverterProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace nemra {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kErrorBytes = 4096;

class Pipe {
public:
    Pipe() {
        if (::pipe2(m_fds, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe");
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int read() const { return m_fds[0]; }
    int write() const { return m_fds[1]; }
    void CloseRead() { Close(m_fds[0]); }
    void CloseWrite() { Close(m_fds[1]); }

private:
    static void Close(int& fd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int m_fds[2] = {-1, -1};
};

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup(int out, int err) {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out, 1);
        posix_spawn_file_actions_adddup2(&actions, err, 2);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        // Its own process group, so that a kill reaches what it starts; default signal
        // handling and no blocked signals, whatever the caller set.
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
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// Reads what is there, keeping up to `keep` bytes; false at the end of the pipe. Past `keep`,
// sets `over` and stops, or with `discardOver` reads on and drops the rest.
bool Drain(int fd, std::string& into, std::size_t keep, bool discardOver, bool& over) {
    char block[16384];
    while (true) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        const auto count = static_cast<std::size_t>(n);
        const std::size_t room = keep - into.size();
        into.append(block, count < room ? count : room);
        if (count > room) {
            over = true;
            if (!discardOver)
                return true;
        }
    }
}

}  // namespace

ConverterRun RunConverter(const std::vector<std::string>& arguments,
                          std::chrono::milliseconds timeLimit, std::size_t outputCap) {
    ConverterRun run;
    Pipe out;
    Pipe err;
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    {
        SpawnSetup setup(out.write(), err.write());
        const int error =
            ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
        if (error != 0) {
            run.outcome = error == ENOENT ? ConverterRun::Outcome::NotFound
                                          : ConverterRun::Outcome::NotStarted;
            run.errors = std::generic_category().message(error);
            return run;
        }
    }
    out.CloseWrite();
    err.CloseWrite();
    ::fcntl(out.read(), F_SETFL, O_NONBLOCK);
    ::fcntl(err.read(), F_SETFL, O_NONBLOCK);

    const Clock::time_point deadline = Clock::now() + timeLimit;
    bool outOpen = true;
    bool errOpen = true;
    bool killed = false;
    auto stop = [&](ConverterRun::Outcome why) {
        ::kill(-pid, SIGKILL);
        run.outcome = why;
        killed = true;
    };
    while ((outOpen || errOpen) && !killed) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            stop(ConverterRun::Outcome::TimedOut);
            break;
        }
        pollfd fds[2] = {{outOpen ? out.read() : -1, POLLIN, 0},
                         {errOpen ? err.read() : -1, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            stop(ConverterRun::Outcome::NotStarted);
            run.errors = std::generic_category().message(errno);
            break;
        }
        if (ready <= 0)
            continue;
        bool over = false;
        if (outOpen && fds[0].revents != 0)
            outOpen = Drain(out.read(), run.output, outputCap, false, over);
        if (over) {
            stop(ConverterRun::Outcome::OutputCapped);
            break;
        }
        bool errorsOver = false;  // the rest of its complaints is not needed
        if (errOpen && fds[1].revents != 0)
            errOpen = Drain(err.read(), run.errors, kErrorBytes, true, errorsOver);
    }

    // Both pipes closed; the program may still run, so the deadline holds for its end too.
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(pid, &status, killed ? 0 : WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return run;
        if (!killed && Clock::now() >= deadline)
            stop(ConverterRun::Outcome::TimedOut);
        else if (!killed)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

}  // namespace nemra
