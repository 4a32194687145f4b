// The place of a content index as outside input: what the window and nemra-cli open, and what
// a build writes into, when the index directory is not what the builder left there.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xapian.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "index/ContentIndex.h"
#include "index/IndexBuilder.h"
#include "index/IndexDirectory.h"
#include "index/IndexError.h"
#include "index/IndexSchema.h"
#include "present/IndexMessages.h"
#include "support/ScratchDir.h"

namespace nemra {
namespace {

namespace fs = std::filesystem;
using Kind = IndexError::Kind;

// What a reader is told of the error.
std::string ReaderText(const IndexError& error) {
    return MessageText(IndexErrorMessage(error), nullptr);
}

// A glass database at `path` with `documents` documents, with our format key or without.
void MakeDatabase(const std::string& path, int documents, const char* format) {
    Xapian::WritableDatabase db(path, Xapian::DB_CREATE_OR_OVERWRITE | Xapian::DB_BACKEND_GLASS);
    for (int i = 0; i < documents; ++i) {
        Xapian::Document document;
        document.add_term("Zкровл");
        db.add_document(document);
    }
    if (format)
        db.set_metadata(index_schema::kFormatKey, format);
    db.commit();
}

// Every entry below `path` with what it is: the size of a file, the target of a link.
std::map<std::string, std::string> Snapshot(const std::string& path) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        entries[""] = fs::exists(fs::symlink_status(path)) ? ScratchDir::Read(path) : "";
        return entries;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(path)) {
        const std::string name = e.path().filename().string();
        if (e.is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(e.path()).string();
        } else if (e.is_regular_file()) {
            entries[name] = std::to_string(e.file_size());
        } else {
            entries[name] = "other";
        }
    }
    return entries;
}

// What the build throws for the index at `path`, with no sources.
std::optional<IndexError> BuildError(const std::string& path) {
    try {
        BuildContentIndex(path, {});
    } catch (const IndexError& e) {
        return e;
    }
    return std::nullopt;
}

// A directory that names itself an index but would lead Xapian elsewhere is refused by the
// readers and by the build alike, before Xapian looks at it: nothing it names is run, opened
// or written, and the directory stays as it was.
TEST(IndexDirectory, HostilePlacesAreRefusedBeforeXapianSeesThem) {
    ScratchDir dir;
    const std::string mark = dir.Root() + "/ran";
    const std::string victim = dir.Root() + "/victim.txt";
    const std::string runs = "remote :/bin/sh -c echo>" + mark + "\n";
    const auto database = [](const std::string& idx) { MakeDatabase(idx, 2, "1"); };
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        Kind kind;
    } rows[] = {
        {"a stub that runs a program",
         [&](const std::string& idx) {
             fs::create_directory(idx);
             TempDir::Write(idx + "/XAPIANDB", runs);
         },
         Kind::StubFile},
        {"a stub beside a database",
         [&](const std::string& idx) {
             database(idx);
             TempDir::Write(idx + "/XAPIANDB", runs);
         },
         Kind::StubFile},
        {"a stub file in place of the directory",
         [&](const std::string& idx) { TempDir::Write(idx, runs); }, Kind::NotADirectory},
        {"another backend",
         [&](const std::string& idx) {
             fs::create_directory(idx);
             TempDir::Write(idx + "/iamchert", "");
         },
         Kind::OtherBackend},
        {"a table that is a link",
         [&](const std::string& idx) {
             database(idx);
             fs::remove(idx + "/postlist.glass");
             fs::create_symlink(victim, idx + "/postlist.glass");
         },
         Kind::StrangeEntry},
        {"a lock file that is a link",
         [&](const std::string& idx) {
             database(idx);
             fs::remove(idx + "/flintlock");
             fs::create_symlink(victim, idx + "/flintlock");
         },
         Kind::StrangeEntry},
        {"a lock file that is a FIFO",
         [&](const std::string& idx) {
             database(idx);
             fs::remove(idx + "/flintlock");
             ASSERT_EQ(::mkfifo((idx + "/flintlock").c_str(), 0600), 0);
         },
         Kind::StrangeEntry},
        {"files but no database",
         [&](const std::string& idx) {
             fs::create_directory(idx);
             TempDir::Write(idx + "/notes.txt", "mine");
         },
         Kind::NoDatabase},
        {"more files than an index has",
         [&](const std::string& idx) {
             database(idx);
             for (std::size_t i = 0; i < kMaxIndexEntries; ++i)
                 TempDir::Write(idx + "/extra" + std::to_string(i), "");
         },
         Kind::TooManyEntries},
    };
    int n = 0;
    for (const auto& row : rows) {
        const std::string idx = dir.Root() + "/case" + std::to_string(n++) + ".idx";
        TempDir::Write(victim, "the maintainer's file");
        row.make(idx);
        const auto before = Snapshot(idx);

        std::optional<IndexError> error;
        EXPECT_EQ(ContentIndex::Open(idx, error), nullptr) << row.name;
        const std::optional<IndexError> refused = BuildError(idx);
        ASSERT_TRUE(refused) << row.name;
        EXPECT_EQ(refused->GetKind(), row.kind) << row.name << ": " << refused->what();
        ASSERT_TRUE(error) << row.name;
        EXPECT_EQ(error->GetKind(), row.kind) << row.name;  // reading and writing say the same
        const std::string text = ReaderText(*error);
        EXPECT_NE(text.find("«" + idx + "»"), std::string::npos) << text;

        EXPECT_FALSE(fs::exists(mark)) << row.name << ": the stub's program ran";
        EXPECT_EQ(ScratchDir::Read(victim), "the maintainer's file") << row.name;
        EXPECT_EQ(Snapshot(idx), before) << row.name;
    }
}

TEST(IndexDirectory, OnlyOurOwnDatabaseIsWritten) {
    ScratchDir dir;
    const std::string idx = dir.Root() + "/nemra.idx";

    // Another program's database, or ours reached through a link: refused, and kept whole.
    MakeDatabase(idx, 4, nullptr);
    const std::optional<IndexError> refused = BuildError(idx);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->GetKind(), Kind::Foreign);
    EXPECT_EQ(refused->Detail(), "4");
    EXPECT_EQ(Xapian::Database(idx).get_doccount(), 4u);

    // Empty, ours in an older format, or missing altogether: written, and marked ours.
    const std::function<void()> ours[] = {
        [&] { MakeDatabase(idx, 0, nullptr); },
        [&] { MakeDatabase(idx, 3, "0"); },
        [&] { fs::create_directory(idx); },
        [] {},
    };
    for (const auto& make : ours) {
        fs::remove_all(idx);
        make();
        EXPECT_FALSE(BuildError(idx));
        const Xapian::Database db(idx);
        EXPECT_EQ(db.get_doccount(), 0u);
        EXPECT_EQ(db.get_metadata(index_schema::kFormatKey), index_schema::kFormat);
    }
}

// What a build in the child process throws, or nullopt when it does not; "skip" in the
// message when the row cannot be set up here (no mount namespace, no other user).
struct Outcome {
    int kind = -1;
    std::string message;
};
constexpr uid_t kNobody = 65534;

Outcome BuildInChild(const std::function<bool()>& prepare, bool asNobody, const std::string& idx) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {-1, "pipe failed"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string answer = "-1\nno error";
        if (!prepare() || (asNobody && ::geteuid() != 0)) {
            answer = "-1\nskip";
        } else if (asNobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            answer = "-1\nsetuid failed";
        } else {
            try {
                BuildContentIndex(idx, {});
            } catch (const IndexError& e) {
                answer = std::to_string(static_cast<int>(e.GetKind())) + "\n" + ReaderText(e);
            }
        }
        (void)!::write(fds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::size_t newline = answer.find('\n');
    if (newline == std::string::npos)
        return {-1, "the child said nothing"};
    return {std::stoi(answer.substr(0, newline)), answer.substr(newline + 1)};
}

// A file system of its own at `dir`, in a mount namespace of this (child) process only, with
// an index built in it, then made read-only.
bool ReadOnlyMount(const std::string& dir) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, nullptr) != 0) {
        return false;
    }
    MakeDatabase(dir + "/built.idx", 1, "1");
    return ::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Why an index cannot be written is said as it is, not all as another build's lock; the
// other user's rows run when the tests run as root.
TEST(IndexDirectory, WriteRefusalsSayWhatHappened) {
    ScratchDir dir;
    const std::string r = dir.Root();
    ASSERT_EQ(::chmod(r.c_str(), 0755), 0);  // for the other user
    fs::create_directories(r + "/ro");
    const auto own = [](const std::string& path, mode_t mode) {
        return ::chown(path.c_str(), ::geteuid() == 0 ? kNobody : ::geteuid(), ::getegid()) == 0 &&
               ::chmod(path.c_str(), mode) == 0;
    };
    const struct {
        const char* name;
        std::function<bool()> prepare;
        bool asNobody;
        std::string idx;
        Kind kind;
    } rows[] = {
        {"a read-only file system, no index yet", [&] { return ReadOnlyMount(r + "/ro"); }, false,
         r + "/ro/new.idx", Kind::ReadOnlyPlace},
        {"a read-only file system, an index there", [&] { return ReadOnlyMount(r + "/ro"); }, false,
         r + "/ro/built.idx", Kind::ReadOnlyPlace},
        {"a directory of mode 0555",
         [&] { return fs::create_directory(r + "/ours.idx") && own(r + "/ours.idx", 0555); },
         ::geteuid() == 0, r + "/ours.idx", Kind::NoPermission},
        {"a directory of another user", [&] { return fs::create_directory(r + "/root.idx"); }, true,
         r + "/root.idx", Kind::OtherOwner},
        {"no directory yet, in one of another user",
         [&] { return fs::create_directory(r + "/theirs"); }, true, r + "/theirs/new.idx",
         Kind::CannotCreate},
        {"no directory to make it in", [] { return true; }, false, r + "/missing/new.idx",
         Kind::CannotCreate},
    };
    for (const auto& row : rows) {
        const Outcome outcome = BuildInChild(row.prepare, row.asNobody, row.idx);
        if (outcome.message == "skip") {
            std::cout << "[ skipped  ] " << row.name << ": cannot be set up here\n";
            continue;
        }
        EXPECT_EQ(outcome.kind, static_cast<int>(row.kind)) << row.name << ": " << outcome.message;
        // The path once, with the reason.
        const std::string quoted = "«" + row.idx + "»";
        const std::size_t at = outcome.message.find(quoted);
        EXPECT_NE(at, std::string::npos) << outcome.message;
        EXPECT_EQ(outcome.message.find(quoted, at + 1), std::string::npos) << outcome.message;
        if (row.kind == Kind::OtherOwner) {
            EXPECT_NE(outcome.message.find("пользователю root"), std::string::npos);
        }
        if (std::string(row.name) == "no directory to make it in") {
            EXPECT_NE(outcome.message.find("Этой папки нет на диске."), std::string::npos)
                << outcome.message;
        }
    }
}

}  // namespace
}  // namespace nemra
