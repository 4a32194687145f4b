#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "catalog/FileError.h"
#include "catalog/FileIo.h"
#include "support/TempDir.h"

namespace nemra {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// A pid that belonged to a process of ours that has ended.
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class SafeSave : public ::testing::Test {
protected:
    TempDir dir;
};

// Every path below `dir`, relative to it; links are listed, not followed.
std::set<std::string> Tree(const std::string& dir) {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        paths.insert(entry.path().lexically_relative(dir).string());
    return paths;
}

// A save through a symbolic link replaces the file the link names, as an editor does; the link
// stays, and no leftover appears anywhere.
TEST_F(SafeSave, FollowsSymbolicLinks) {
    struct Case {
        const char* label;
        std::string saved;                                       // the path the save is given
        std::vector<std::pair<std::string, std::string>> links;  // link, target as written
        std::string real;
        bool realExists;
    };
    const std::vector<Case> cases = {
        {"link beside its file", "cat.nm", {{"cat.nm", "real.nm"}}, "real.nm", true},
        {"relative link into another directory",
         "links/cat.nm",
         {{"links/cat.nm", "../data/real.nm"}},
         "data/real.nm",
         true},
        {"chain of links",
         "cat.nm",
         {{"cat.nm", "mid.nm"}, {"mid.nm", "data/real.nm"}},
         "data/real.nm",
         true},
        {"absolute link", "cat.nm", {{"cat.nm", "/ROOT/data/real.nm"}}, "data/real.nm", true},
        {"dangling link: its target is made",
         "cat.nm",
         {{"cat.nm", "data/new.nm"}},
         "data/new.nm",
         false},
    };
    for (const auto& c : cases) {
        TempDir root;
        fs::create_directories(root.File("data"));
        fs::create_directories(root.File("links"));
        if (c.realExists)
            TempDir::Write(root.File(c.real), "old");
        for (const auto& [link, target] : c.links) {
            const bool absolute = target.rfind("/ROOT/", 0) == 0;
            fs::create_symlink(absolute ? root.File(target.substr(6)) : target, root.File(link));
        }
        std::set<std::string> expected = Tree(root.Path());
        expected.insert(c.real);

        nemra::WriteFileSafely(root.File(c.saved), "new");
        EXPECT_TRUE(fs::is_symlink(root.File(c.saved))) << c.label;
        EXPECT_EQ(TempDir::Read(root.File(c.real)), "new") << c.label;
        EXPECT_EQ(Tree(root.Path()), expected) << c.label;
    }

    // A loop of links is refused and changes nothing.
    fs::create_symlink("b.nm", dir.File("a.nm"));
    fs::create_symlink("a.nm", dir.File("b.nm"));
    try {
        nemra::WriteFileSafely(dir.File("a.nm"), "x");
        ADD_FAILURE() << "a loop of links was written through";
    } catch (const FileError& e) {
        EXPECT_EQ(e.ErrorNumber(), ELOOP);
        EXPECT_EQ(e.Path(), dir.File("a.nm"));
    }
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"a.nm", "b.nm"}));
}

// The window and nemra-cli save through SaveCatalog: the catalog behind the link is replaced and
// the listings are written beside the name that was saved.
TEST_F(SafeSave, CatalogSavedThroughALinkKeepsTheLink) {
    fs::create_directory(dir.File("release"));
    Catalog c;
    c.name = "L";
    c.FindOrCreateFolder("A")->files.emplace_back("a.doc");
    c.RebuildFolders();
    SaveCatalog(c, dir.File("release/r7.nm"));
    fs::create_symlink("release/r7.nm", dir.File("cat.nm"));
    c.description = "changed";
    SaveCatalog(c, dir.File("cat.nm"));
    ASSERT_TRUE(fs::is_symlink(dir.File("cat.nm")));
    Catalog read;
    LoadCatalog(dir.File("release/r7.nm"), read);
    EXPECT_EQ(read.description, "changed");
    EXPECT_EQ(Names(dir.Path()),
              (std::set<std::string>{"cat.nm", "cat.txt", "cat.rtf", "release"}));
    EXPECT_EQ(Names(dir.File("release")), (std::set<std::string>{"r7.nm", "r7.txt", "r7.rtf"}));
}

// Renaming over a FIFO or a directory would replace it instead of writing to it.
TEST_F(SafeSave, RefusesATargetThatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.File("folder"));
    try {
        nemra::WriteFileSafely(dir.File("fifo"), "x");
        ADD_FAILURE() << "written over a FIFO";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), dir.File("fifo") + ": not a regular file");
    }
    EXPECT_THROW(nemra::WriteFileSafely(dir.File("folder"), "x"), FileError);
    EXPECT_TRUE(fs::is_fifo(dir.File("fifo")));
    EXPECT_TRUE(fs::is_directory(dir.File("folder")));
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"fifo", "folder"}));
}

// The temporary file's name must fit a directory whatever the target's name is.
TEST_F(SafeSave, SavesUnderTheLongestNames) {
    std::string cyrillic;
    for (int i = 0; i < 126; ++i)
        cyrillic += "Ж";  // two bytes each
    const std::vector<std::string> names = {
        std::string(240, 'a') + ".nm", std::string(255, 'b'),
        cyrillic + ".nm",  // 255 bytes; a cut inside a character would not be UTF-8
    };
    for (const std::string& name : names) {
        ASSERT_LE(name.size(), 255u);
        nemra::WriteFileSafely(dir.File(name), "first");
        nemra::WriteFileSafely(dir.File(name), "second");
        EXPECT_EQ(TempDir::Read(dir.File(name)), "second") << name.size();
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{name}) << name.size();
        fs::remove(dir.File(name));
    }
    EXPECT_LE(SaveTemporaryName(cyrillic + ".nm", 4194304, 4294967295u).size(), 255u);
}

// A save killed half-way leaves its temporary file; the next save of the same target removes
// it, but nothing that may belong to a save still running, another target or someone else.
TEST_F(SafeSave, RemovesWhatKilledSavesOfTheSameTargetLeft) {
    const pid_t dead = DeadPid();
    TempDir::Write(dir.File("cat.nm"), "old");
    const std::string stale = SaveTemporaryName("cat.nm", dead, 0);
    const std::string locked = SaveTemporaryName("cat.nm", dead, 1);
    const std::string alive = SaveTemporaryName("cat.nm", ::getppid(), 0);
    const std::string otherTarget = SaveTemporaryName("cat.txt", dead, 0);
    const std::string notOurs = stale + ".bak";
    const std::string link = SaveTemporaryName("cat.nm", dead, 2);
    for (const std::string& name : {stale, locked, alive, otherTarget, notOurs})
        TempDir::Write(dir.File(name), std::string(1000, 'x'));
    fs::create_symlink("cat.nm", dir.File(link));
    // A writer in another pid namespace: its pid means nothing here, but it holds its lock.
    const int holder = ::open(dir.File(locked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    nemra::WriteFileSafely(dir.File("cat.nm"), "new");
    ::close(holder);
    EXPECT_EQ(TempDir::Read(dir.File("cat.nm")), "new");
    EXPECT_EQ(Names(dir.Path()),
              (std::set<std::string>{"cat.nm", locked, alive, otherTarget, notOurs, link}));

    // Released, the lock no longer keeps the leftover.
    nemra::WriteFileSafely(dir.File("cat.nm"), "newer");
    EXPECT_EQ(Names(dir.Path()),
              (std::set<std::string>{"cat.nm", alive, otherTarget, notOurs, link}));
}

TEST(ReadFileBytes, ReadsUpToTheLimit) {
    TempDir dir;
    TempDir::Write(dir.File("f"), "12345");
    EXPECT_EQ(ReadFileBytes(dir.File("f"), 5), "12345");
    EXPECT_EQ(ReadFileBytes(dir.File("f"), 6), "12345");
    try {
        ReadFileBytes(dir.File("f"), 4);
        ADD_FAILURE() << "read past the limit";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), dir.File("f") + ": too large (more than 4 bytes)");
    }
    TempDir::Write(dir.File("empty"), "");
    EXPECT_EQ(ReadFileBytes(dir.File("empty"), 0), "");
}

}  // namespace
}  // namespace nemra
