/*
 * Builds RAR archives in memory, writes them into a scratch directory, unpacks them and compares
 * the chosen document, the failure log and the files on disk with what is expected. Most tests
 * follow one path: a writer's bytes become a file, ExtractArchive unpacks it into a TempDirectory,
 * and the private directory is read back while that object still lives. Further tests drive
 * TempDirectory and StderrSilencer by themselves. The tests share the process environment, since
 * TEMP and TMPDIR decide where private directories go, so a ScratchDir comes before the
 * TempDirectory that is to land in it. Several tests put the TempDirectory in an inner block,
 * because its destructor does the cleaning up that they check afterwards.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "open/ExtractArchive.h"
#include "open/StderrSilencer.h"
#include "support/RarWriter.h"
#include "support/ScratchDir.h"

namespace nemra {
namespace {

using Files = std::map<std::string, std::string>;  // path below the private dir -> content

// The regular files below `dir` with their content.
Files FilesBelow(const std::string& dir) {
    Files files;
    for (const std::string& rel : ScratchDir::Tree(dir)) {
        // Tree marks directories with a trailing slash. They are dropped here, so comparing two
        // Files values says nothing about empty or surplus directories.
        if (rel.back() != '/')
            files[rel] = ScratchDir::Read(dir + "/" + rel);
    }
    return files;
}

RarWriter::Entry Unicode(std::string name, std::string data) {
    RarWriter::Entry e;
    e.name = std::move(name);
    e.data = std::move(data);
    e.names = RarWriter::Names::Unicode;
    return e;
}

// Stores the name bytes as given, under a chosen host system. The rows for Unix names and for the
// symbolic link pass 3.
RarWriter::Entry Raw(std::string name, std::string data, unsigned char host = 2) {
    RarWriter::Entry e;
    e.name = std::move(name);
    e.data = std::move(data);
    e.names = RarWriter::Names::Raw;
    e.hostOs = host;
    return e;
}

// One row of the table: an archive that must unpack without failure. The archive is built by a
// function, so its bytes exist only while its own row runs.
struct Layout {
    const char* label;
    std::function<std::string()> build;
    Files files;
    std::string document;  // below the private dir; empty for none
};

TEST(ExtractArchive, UnpacksEveryLayoutAndChoosesTheDocument) {
    const std::string twoFiles = "first";
    const std::vector<Layout> layouts = {
        {"866 name",
         [] { return RarWriter().AddFile("ПРАВИЛА.DOC", "правила").Build(); },
         {{"ПРАВИЛА.DOC", "правила"}},
         "ПРАВИЛА.DOC"},
        {"Unicode names in sub-folders",
         [] {
             return RarWriter()
                 .AddDirectory("Нормы")
                 .Add(Unicode("Нормы/Часть 1/СНиП 2.01.doc", "snip"))
                 .Add(Unicode("Нормы/ẞ€.txt", "euro"))
                 .Build();
         },
         {{"Нормы/Часть 1/СНиП 2.01.doc", "snip"}, {"Нормы/ẞ€.txt", "euro"}},
         "Нормы/Часть 1/СНиП 2.01.doc"},
        {"no end block",
         [] {
             // Without an end block the archive simply stops after its last entry, which must
             // count as a normal end. The empty b.doc also shows that a document needs no content
             // to be chosen.
             return RarWriter()
                 .AddFile("a.txt", "a")
                 .AddFile("b.doc", "")
                 .SetEndBlock(false)
                 .Build();
         },
         {{"a.txt", "a"}, {"b.doc", ""}},
         "b.doc"},
        {"stub of 0x200 bytes",
         [] {
             // This stub and the next differ by a single byte, 512 against 513, so the archive is
             // found at an even and at an odd offset.
             return RarWriter().AddFile("X.DOC", "x").SetStub(RarWriter::SfxStub(0x200)).Build();
         },
         {{"X.DOC", "x"}},
         "X.DOC"},
        {"stub of 0x201 bytes",
         [] {
             return RarWriter().AddFile("X.DOC", "x").SetStub(RarWriter::SfxStub(0x201)).Build();
         },
         {{"X.DOC", "x"}},
         "X.DOC"},
        {"stub of 300 KiB",
         [] {
             return RarWriter()
                 .AddFile("X.DOC", "x")
                 .SetStub(RarWriter::SfxStub(300 * 1024))
                 .Build();
         },
         {{"X.DOC", "x"}},
         "X.DOC"},
        {"stub holding a stray marker",
         [] {
             // The second argument plants a marker inside the stub that starts no archive. The
             // search has to go on past it to the real one.
             return RarWriter()
                 .AddFile("X.DOC", "x")
                 .SetStub(RarWriter::SfxStub(0x400, true))
                 .Build();
         },
         {{"X.DOC", "x"}},
         "X.DOC"},
        {"Unix host names in UTF-8, both separators",
         [] {
             // A backslash and a slash both separate folders, so the two entries end up side by
             // side in one directory.
             return RarWriter()
                 .Add(Raw("папка\\файл.doc", "1", 3))
                 .Add(Raw("папка/второй.txt", "2", 3))
                 .Build();
         },
         {{"папка/файл.doc", "1"}, {"папка/второй.txt", "2"}},
         "папка/файл.doc"},
        {"file before its directory entry, empty directory",
         [] {
             // Unpacking d/x.txt already creates d, so the later entry for d meets an existing
             // directory and must not fail. No name ends in doc, hence no document.
             return RarWriter()
                 .AddFile("d/x.txt", "x")
                 .AddDirectory("d")
                 .AddDirectory("empty")
                 .Build();
         },
         {{"d/x.txt", "x"}},
         ""},
        {"a large entry",
         [] { return RarWriter().AddFile("big.doc", std::string(3 << 20, 'z')).Build(); },
         {{"big.doc", std::string(3 << 20, 'z')}},
         "big.doc"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.label);
        ScratchDir scratch;
        {
            // Declared in an inner block so that its destructor has run before the last check of
            // the loop, which expects TEMP to be empty again.
            TempDirectory temp;
            const std::string archive = scratch.Put("doc.rar", layout.build());
            // The capture encloses nothing but the extraction, so whatever arrives on stderr comes
            // from there.
            testing::internal::CaptureStderr();
            const ExtractResult result = ExtractArchive(archive, temp);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "library noise";
            EXPECT_EQ(result.FailureLog(), "");
            const std::string dir = temp.Path();
            // The path of the private directory ends in a slash, so it can be put straight before
            // an entry name. A missing document is an empty string, not the bare directory.
            EXPECT_EQ(result.document, layout.document.empty() ? "" : dir + layout.document);
            EXPECT_EQ(FilesBelow(dir), layout.files);
            // Every file is recorded, writable, and nothing but the private dir is in TEMP.
            EXPECT_EQ(temp.Files().size(), layout.files.size());
            for (const std::string& file : temp.Files()) {
                struct stat st {};
                ASSERT_EQ(::stat((dir + file).c_str(), &st), 0) << file;
                EXPECT_TRUE(st.st_mode & S_IWUSR) << file;
            }
            // The one extra entry is the private directory itself. For a single file, TEMP holds
            // "nemra-XXXXXX/" and the file below it, 2 entries, against 1 inside the directory.
            EXPECT_EQ(ScratchDir::Tree(scratch.Temp()).size(), ScratchDir::Tree(dir).size() + 1);
        }
        EXPECT_TRUE(ScratchDir::Tree(scratch.Temp()).empty()) << "left behind after the run";
    }
}

TEST(ExtractArchive, UnpackingAgainReplacesTheFilesAndRecordsThemAgain) {
    ScratchDir scratch;
    TempDirectory temp;
    const std::string archive = scratch.Put("a.rar", RarWriter().AddFile("a.doc", "1").Build());
    const ExtractResult first = ExtractArchive(archive, temp);
    const ExtractResult second = ExtractArchive(archive, temp);
    EXPECT_EQ(second.FailureLog(), "");
    EXPECT_EQ(first.document, second.document);
    // Files is a log of what was written, in order and with repeats, not a set. Cleaning up
    // therefore has to cope with a name that it has already deleted.
    EXPECT_EQ(temp.Files(), (std::vector<std::string>{"a.doc", "a.doc"}));
}

// The content index unpacks archives on several threads at once: each unpacking is whole and
// its own, whatever the others do meanwhile.
TEST(ExtractArchive, UnpacksOnSeveralThreadsAtOnce) {
    ScratchDir scratch;
    constexpr int kArchives = 8;
    std::vector<std::string> archives;
    std::vector<Files> expected(kArchives);
    for (int a = 0; a < kArchives; ++a) {
        RarWriter rar;
        // All archives use the same 12 names but different content, so a mix-up between threads
        // shows. Entry e of archive a holds 100 * e + a letters and the digit a: entry 0 of
        // archive 3 is "xxx3", and entry 11 of archive 7 is 1108 bytes long.
        for (int e = 0; e < 12; ++e) {
            const std::string name = "Часть " + std::to_string(e) + ".txt";
            const std::string data = std::string(100 * e + a, 'x') + std::to_string(a);
            rar.AddFile(name, data);
            expected[a][name] = data;
        }
        archives.push_back(scratch.Put(std::to_string(a) + ".rar", rar.Build()));
    }
    // Sized before the threads start and never resized after that. Each thread appends only to its
    // own element and merely reads the archive paths, so no lock is needed.
    std::vector<std::vector<Files>> got(kArchives);
    std::vector<std::thread> threads;
    for (int a = 0; a < kArchives; ++a) {
        threads.emplace_back([&, a] {
            for (int round = 0; round < 4; ++round) {
                TempDirectory temp;
                const ExtractResult result = ExtractArchive(archives[a], temp);
                // A failed run is stored as an empty map, which cannot equal the 12 expected
                // files. The files are read here because temp deletes them at the end of the
                // round.
                got[a].push_back(!result.failure ? FilesBelow(temp.Path()) : Files{});
            }
        });
    }
    // The results may be read only after every thread has been joined.
    for (std::thread& thread : threads)
        thread.join();
    for (int a = 0; a < kArchives; ++a)
        for (const Files& files : got[a])
            EXPECT_EQ(files, expected[a]) << archives[a];
}

// The names in archive order, and the one that must be chosen, or an empty string if none
// qualifies.
struct Choice {
    std::vector<std::string> names;
    std::string document;
};

TEST(ExtractArchive, ChoosesTheFirstFileEndingInDoc) {
    const std::vector<Choice> choices = {
        {{"a.txt", "b.doc", "c.doc"}, "b.doc"}, {{"a.rtf", "b.RTF"}, ""},
        {{"a.docx", "b.DOCM", "c.txt"}, ""},    {{"notes.Doc"}, "notes.Doc"},
        {{"NODOT_DOC"}, "NODOT_DOC"},           {{"doc"}, "doc"},
    };
    for (const Choice& choice : choices) {
        ScratchDir scratch;
        TempDirectory temp;
        RarWriter rar;
        for (const std::string& name : choice.names)
            rar.AddFile(name, name);
        const ExtractResult result = ExtractArchive(scratch.Put("x.rar", rar.Build()), temp);
        EXPECT_EQ(result.FailureLog(), "");
        EXPECT_EQ(result.document, choice.document.empty() ? "" : temp.Path() + choice.document)
            << choice.names.front();
        EXPECT_EQ(temp.Files().size(), choice.names.size()) << "every entry is unpacked";
    }
}

// The directory entry comes first and its name ends in DOC as well, so a choice by name alone
// would return the directory.
TEST(ExtractArchive, ADirectoryEndingInDocIsNotTheDocument) {
    ScratchDir scratch;
    TempDirectory temp;
    const std::string archive = scratch.Put(
        "x.rar", RarWriter().AddDirectory("MY.DOC").AddFile("MY.DOC/a.doc", "a").Build());
    const ExtractResult result = ExtractArchive(archive, temp);
    EXPECT_EQ(result.document, temp.Path() + "MY.DOC/a.doc");
}

// One row of the table: an input that is refused, stops part way or has entries skipped. An empty
// code means that no failure is reported, even though entries may be missing from what is left.
struct Failure {
    const char* label;
    std::function<std::string(const ScratchDir&)> archive;  // the path to unpack
    std::string code;                                       // last line; "" for no message
    Files left;                                             // what stays unpacked
};

// Works on its own copy, so twoBytes can be cut several times. The size must not exceed the
// length, or resize would pad with zero bytes instead of cutting.
std::string Cut(std::string bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(ExtractArchive, RefusesDamagedAndUnsafeArchives) {
    RarWriter two;
    // Build fills `at` with the offsets of each entry's header and data, so that the rows below
    // can cut inside a chosen part of b.doc. Index 1 is the second entry.
    two.AddFile("a.doc", "aaaa").AddFile("b.doc", "bbbbbbbb").SetEndBlock(false);
    RarWriter::Layout at;
    const std::string twoBytes = two.Build(at);

    RarWriter badCrc;
    RarWriter::Entry wrong;
    wrong.name = "b.doc";
    wrong.data = "damaged";
    wrong.wrongCrc = true;
    // The damaged entry stands between two good ones: a.txt must survive, b.doc must be removed,
    // and c.doc must not be reached.
    badCrc.AddFile("a.txt", "a").Add(wrong).AddFile("c.doc", "c");

    // Each name but the last would leave the private directory: by climbing, by an absolute path
    // with either separator, by climbing after a harmless first component, or by a drive letter.
    // The last must still be unpacked, as plain ok.doc, which shows that bad entries are skipped
    // and do not end the run.
    RarWriter unsafe;
    unsafe.AddFile("../up.doc", "x")
        .Add(Raw("..\\win.doc", "x"))
        .AddFile("/abs.doc", "x")
        .Add(Raw("\\abs2.doc", "x"))
        .AddFile("sub/../../deep.doc", "x")
        .AddFile("C:/drive.doc", "x")
        .AddFile("./ok.doc", "ok");
    RarWriter::Entry link = Raw("link.doc", "/etc/passwd", 3);
    // The Unix mode of a symbolic link with all permission bits set; the entry's data is the
    // link's target. The entry must be skipped and not created as a link or as a file.
    link.attributes = 0120777;
    unsafe.Add(link);

    const std::vector<Failure> failures = {
        {"missing file",
         [](const ScratchDir& s) { return s.In() + "/none.rar"; },
         "rar arc=15",
         {}},
        {"a directory", [](const ScratchDir& s) { return s.In(); }, "rar arc=15", {}},
        {"a device", [](const ScratchDir&) { return std::string("/dev/zero"); }, "rar arc=15", {}},
        {"empty file", [](const ScratchDir& s) { return s.Put("e.rar", ""); }, "rar arc=13", {}},
        {"not an archive",
         [](const ScratchDir& s) { return s.Put("t.rar", std::string(5000, 'R')); },
         "rar arc=13",
         {}},
        {"MZ without RAR",
         [](const ScratchDir& s) { return s.Put("p.exe", RarWriter::SfxStub(0x8000, true)); },
         "rar arc=13",
         {}},
        {"main header cut off",
         [](const ScratchDir& s) {
             return s.Put("m.rar", Cut(RarWriter().AddFile("a.doc", "a").Build(), 15));
         },
         "rar arc=13",
         {}},
        {"second header cut off",
         [&](const ScratchDir& s) {
             // Ten bytes of the second header remain. This counts as the end of the archive, not
             // as a failure, so a.doc stays and the code is empty. A cut inside the data, as in
             // the next row, is reported.
             return s.Put("h.rar", Cut(twoBytes, at.headerOffsets[1] + 10));
         },
         "",
         {{"a.doc", "aaaa"}}},
        {"data cut off",
         [&](const ScratchDir& s) { return s.Put("d.rar", Cut(twoBytes, at.dataOffsets[1] + 3)); },
         "rar read=12",
         {{"a.doc", "aaaa"}}},
        {"CRC mismatch",
         [&](const ScratchDir& s) { return s.Put("c.rar", badCrc.Build()); },
         "rar read=12",
         {{"a.txt", "a"}}},
        {"absolute and .. names, links",
         [&](const ScratchDir& s) { return s.Put("u.rar", unsafe.Build()); },
         "",
         {{"ok.doc", "ok"}}},
        {"nothing but unsafe names",
         [](const ScratchDir& s) {
             return s.Put("n.rar", RarWriter().AddFile("../up.doc", "x").Build());
         },
         "",
         {}},
        {"a file where a directory stands",
         [](const ScratchDir& s) {
             // The directory x is created first, so the file x cannot take its place. Nothing is
             // listed as left because FilesBelow ignores directories, yet the private directory
             // does exist in this row.
             return s.Put("f.rar", RarWriter().AddDirectory("x").AddFile("x", "1").Build());
         },
         "rar read=16",
         {}},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.label);
        ScratchDir scratch;
        TempDirectory temp;
        const std::string archive = failure.archive(scratch);
        const ExtractResult result = ExtractArchive(archive, temp);
        const std::string dir = temp.Path();
        // The private directory is made only for something to unpack, so that input that
        // holds nothing leaves nothing behind, even when the run is killed.
        const bool refused = failure.code.rfind("rar arc=", 0) == 0;
        // True where no private directory may have been made: the archive was refused as a whole,
        // or the run succeeded without unpacking anything. A "rar read=" code with nothing left is
        // different, since unpacking had already begun.
        const bool none = refused || (failure.code.empty() && failure.left.empty());
        EXPECT_EQ(dir.empty(), none);
        // The log has three lines: the archive, the directory and the code. With no private
        // directory made, the second line names the base directory with a trailing slash.
        const std::string shown = dir.empty() ? scratch.Temp() + "/" : dir;
        EXPECT_EQ(result.FailureLog(),
                  failure.code.empty() ? "" : archive + "\n" + shown + "\n" + failure.code);
        if (none) {
            EXPECT_TRUE(std::filesystem::is_empty(scratch.Temp()));
            continue;
        }
        EXPECT_EQ(FilesBelow(dir), failure.left);
        // The row with the cut header enters neither branch: it has no code and leaves a.doc, so
        // its document is not checked.
        if (failure.code.empty() && failure.left.count("ok.doc")) {
            EXPECT_EQ(result.document, dir + "ok.doc");
        } else if (!failure.code.empty()) {
            EXPECT_EQ(result.document, "");
        }
        // Nothing beside the private directory, in TEMP or next to the archives.
        EXPECT_EQ(ScratchDir::Tree(scratch.Root()).count("deep.doc"), 0u);
        EXPECT_EQ(ScratchDir::Tree(scratch.Temp()).size(), ScratchDir::Tree(dir).size() + 1);
        for (const std::string& p : ScratchDir::Tree(scratch.In())) {
            EXPECT_EQ(p.find(".doc"), std::string::npos) << p;
        }
    }
}

TEST(ExtractArchive, NeverWritesThroughALinkInThePrivateDirectory) {
    ScratchDir scratch;
    TempDirectory temp;
    // Made by hand so that links can be planted before the first extraction, which then uses the
    // directory that already exists.
    ASSERT_TRUE(temp.Make());
    const std::string dir = temp.Path();
    const std::string outside = scratch.Root() + "/outside";
    std::filesystem::create_directory(outside);
    std::filesystem::create_directory_symlink(outside, dir + "linkdir");
    std::filesystem::create_symlink(outside + "/target.doc", dir + "link.doc");

    const ExtractResult viaDir = ExtractArchive(
        scratch.Put("a.rar", RarWriter().AddFile("linkdir/x.doc", "x").Build()), temp);
    // Takes the last line of the log. In an empty log rfind returns npos, adding 1 wraps to 0, and
    // the result is the empty string.
    EXPECT_EQ(viaDir.FailureLog().substr(viaDir.FailureLog().rfind('\n') + 1), "rar read=16");

    // A link standing where the file itself belongs is replaced by a regular file, unlike a link
    // used as a folder on the way, which is refused. The target was never created, so writing
    // through the link would show up as outside/target.doc.
    const ExtractResult overLink =
        ExtractArchive(scratch.Put("b.rar", RarWriter().AddFile("link.doc", "y").Build()), temp);
    EXPECT_EQ(overLink.FailureLog(), "");
    EXPECT_EQ(overLink.document, dir + "link.doc");
    EXPECT_FALSE(std::filesystem::is_symlink(dir + "link.doc"));
    EXPECT_TRUE(ScratchDir::Tree(outside).empty());
}

TEST(ExtractArchive, APrivateDirectorySwappedForALinkRedirectsNothing) {
    // Where others may rename entries of TEMP, the private directory can be moved away and a
    // link put in its place between two archives (or while one is read).
    ScratchDir scratch;
    const std::string outside = scratch.Root() + "/outside";
    std::filesystem::create_directory(outside);
    std::string moved;
    {
        TempDirectory temp;
        ASSERT_TRUE(temp.Make());
        // The trailing slash has to go, because the name must denote the directory entry itself
        // when it is renamed and when a link is created in its place.
        const std::string dir = temp.Path().substr(0, temp.Path().size() - 1);
        moved = dir + "-moved";
        std::filesystem::rename(dir, moved);
        std::filesystem::create_directory_symlink(outside, dir);

        const std::string archive =
            scratch.Put("a.rar", RarWriter().AddFile("sub/a.doc", "a").Build());
        const ExtractResult result = ExtractArchive(archive, temp);
        EXPECT_TRUE(ScratchDir::Tree(outside).empty());
        // The file follows the moved directory and not the path, so it arrives under the new name
        // and nothing appears behind the link.
        EXPECT_EQ(FilesBelow(moved), (Files{{"sub/a.doc", "a"}}));
        // Its path would now open what the link leads to.
        EXPECT_EQ(result.FailureLog(), archive + "\n" + temp.Path() + "\nrar read=16");
        EXPECT_EQ(result.document, "");
    }
    // The destructor empties the moved directory, but the directory itself remains under its new
    // name.
    EXPECT_TRUE(std::filesystem::is_empty(moved)) << "deleted through the directory held";
    EXPECT_TRUE(ScratchDir::Tree(outside).empty());
}

// An entry path of exactly `length` bytes, in components the file system takes.
std::string PathOfLength(std::size_t length) {
    std::string path;
    while (length - path.size() > 200)
        path += "123456789/";
    return path + std::string(length - path.size() - 4, 'x') + ".doc";
}

TEST(ExtractArchive, RefusesPathsTooLongToUseAndLeavesNothingBehind) {
    ScratchDir scratch;
    // The private directory's path: TEMP, "/", "nemra-XXXXXX/".
    const std::size_t room = PATH_MAX - 1 - (scratch.Temp().size() + 14);
    std::string levels;
    // Gives 4200 bytes of single-letter directories, which is longer than a PATH_MAX of 4096 on
    // its own.
    for (int i = 0; i < 2100; ++i)
        levels += "a/";
    // Follows the long name in every archive as a tell-tale: code 12 means that extraction got
    // past the long entry, code 16 that it stopped there.
    RarWriter::Entry damaged;
    damaged.name = "b.doc";
    damaged.data = "b";
    damaged.wrongCrc = true;
    const struct {
        const char* label;
        std::string name;
        std::string code;  // "" when it is unpacked
    } rows[] = {
        {"the longest path there is room for", PathOfLength(room), ""},
        {"one byte longer", PathOfLength(room + 1), "rar read=16"},
        {"2100 levels, then a damaged entry", levels + "x.doc", "rar read=16"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        {
            TempDirectory temp;
            const std::string archive =
                scratch.Put("d.rar", RarWriter().AddFile(row.name, "deep").Add(damaged).Build());
            const ExtractResult result = ExtractArchive(archive, temp);
            const std::string last =
                result.FailureLog().substr(result.FailureLog().rfind('\n') + 1);
            if (row.code.empty()) {
                EXPECT_EQ(last, "rar read=12") << "stopped by the damaged entry only";
                EXPECT_EQ(temp.Files().size(), 1u);
                EXPECT_EQ(ScratchDir::Read(temp.Path() + row.name), "deep");
                EXPECT_EQ((temp.Path() + row.name).size(), PATH_MAX - 1u);
            } else {
                EXPECT_EQ(result.FailureLog(), archive + "\n" + temp.Path() + "\n" + row.code);
                // Not even the leading directories of the refused path may remain, and this is
                // checked while temp is still alive.
                EXPECT_EQ(ScratchDir::Tree(temp.Path()), std::set<std::string>{});
            }
        }
        EXPECT_TRUE(std::filesystem::is_empty(scratch.Temp())) << "left behind";
    }
}

TEST(ExtractArchive, RefusesAFifoWithoutWaitingForAWriter) {
    ScratchDir scratch;
    const std::string fifo = scratch.In() + "/f.rar";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TempDirectory temp;
    // Opening a FIFO for reading normally blocks until a writer appears, so the extraction runs on
    // another thread and this one can time out.
    auto extracting = std::async(std::launch::async, [&] { return ExtractArchive(fifo, temp); });
    const bool waited = extracting.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
    // With a reader waiting, this open succeeds at once and releases it, and the close then gives
    // it end of file. Otherwise get below would wait for ever. Without a reader the non-blocking
    // open fails instead of hanging.
    if (waited)  // a writer that comes and goes, so that the test ends
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    const ExtractResult result = extracting.get();
    EXPECT_FALSE(waited);
    EXPECT_EQ(result.FailureLog(), fifo + "\n" + scratch.Temp() + "/\nrar arc=15");
}

TEST(ExtractArchive, ReadsOnlyWhatTheArchiveNeeds) {
    // A terabyte of nothing after the archive, plain and behind a stub: never read.
    for (const bool stub : {false, true}) {
        SCOPED_TRACE(stub ? "behind a stub" : "plain");
        ScratchDir scratch;
        RarWriter rar;
        rar.AddFile("a.doc", "a").AddFile("b.txt", "b");
        if (stub)
            rar.SetStub(RarWriter::SfxStub(0x400));
        const std::string archive = scratch.Put("s.exe", rar.Build());
        // Extends the file to 2^40 bytes, as a hole on file systems that support it, so the test
        // needs no such disk space. Where the size is refused, the skip leaves the whole test, not
        // just this round.
        if (::truncate(archive.c_str(), off_t{1} << 40) != 0)
            GTEST_SKIP() << "no file of a terabyte here";
        TempDirectory temp;
        const ExtractResult result = ExtractArchive(archive, temp);
        EXPECT_EQ(result.FailureLog(), "");
        EXPECT_EQ(FilesBelow(temp.Path()), (Files{{"a.doc", "a"}, {"b.txt", "b"}}));
    }
}

TEST(TempDirectory, LiesInTempElseTmpdirElseTmp) {
    ScratchDir scratch;
    using Value = std::optional<std::string>;  // nullopt: unset
    const std::string t = scratch.Temp();
    // An empty TEMP counts as unset and falls through to TMPDIR, and a base that already ends in a
    // slash gets no second one.
    const struct {
        Value temp, tmpdir;
        std::string base;
    } rows[] = {
        {t, std::nullopt, t + "/"},
        {t + "/", std::nullopt, t + "/"},
        {std::nullopt, t, t + "/"},
        {std::string(), t, t + "/"},
        {std::nullopt, std::nullopt, "/tmp/"},
    };
    for (const auto& row : rows) {
        const std::string label = row.temp ? "TEMP=" + *row.temp : "TEMP unset";
        // The environment has to be set before BaseDirectory and Make are called, since both
        // depend on it. These changes affect the whole process.
        row.temp ? ::setenv("TEMP", row.temp->c_str(), 1) : ::unsetenv("TEMP");
        row.tmpdir ? ::setenv("TMPDIR", row.tmpdir->c_str(), 1) : ::unsetenv("TMPDIR");
        EXPECT_EQ(TempDirectory::BaseDirectory(), row.base) << label;
        TempDirectory dir;
        EXPECT_EQ(dir.Path(), "") << "made on demand only";
        ASSERT_TRUE(dir.Make());
        const std::string path = dir.Path();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(path.rfind(row.base + "nemra-", 0), 0u) << label << " gave " << path;
        EXPECT_EQ(path.back(), '/');
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

TEST(TempDirectory, DeletesFilesThenItsDirectoriesIgnoringFailures) {
    ScratchDir scratch;
    std::string dir;
    {
        TempDirectory temp;
        ASSERT_TRUE(temp.Make());
        dir = temp.Path();
        std::filesystem::create_directories(dir + "a/b");
        std::filesystem::create_directories(dir + "kept");
        std::ofstream(dir + "a/b/f.doc") << "f";
        std::ofstream(dir + "kept/user.txt") << "the user's";
        // The number says how many levels, counted from the end of the path, belong to the run: 2
        // covers both a/b and a, 1 covers kept alone.
        temp.AddDirectories("a/b", 2);
        temp.AddDirectories("kept", 1);
        temp.AddFile("a/b/f.doc");
        temp.AddFile("a/b/f.doc");  // twice
        temp.AddFile("gone.doc");   // never there
    }
    // The file user.txt was never recorded, so it stays and keeps its directory and the private
    // directory from being removed. Neither that nor the repeated and missing names may stop the
    // rest of the cleaning up.
    EXPECT_EQ(ScratchDir::Tree(scratch.Temp()),
              (std::set<std::string>{dir.substr(scratch.Temp().size() + 1),
                                     dir.substr(scratch.Temp().size() + 1) + "kept/",
                                     dir.substr(scratch.Temp().size() + 1) + "kept/user.txt"}));
}

TEST(TempDirectory, KeepLeavesEverything) {
    ScratchDir scratch;
    std::string file;
    {
        TempDirectory temp;
        ASSERT_TRUE(temp.Make());
        file = temp.Path() + "x.doc";
        std::ofstream(file) << "x";
        temp.AddFile("x.doc");
        temp.Keep();
    }
    EXPECT_TRUE(std::filesystem::exists(file));
}

// A run that is killed leaves its private directory; a later run removes it, and nothing
// else: not one in use, not one kept for nemra-cli's caller, not what only looks like one,
// and nothing a link in it leads to.
TEST(TempDirectory, LaterRunsRemoveWhatKilledRunsLeftAndNothingElse) {
    ScratchDir scratch;
    const std::string base = TempDirectory::BaseDirectory();
    const std::string outside = scratch.Put("outside.doc", "not the run's");
    TempDirectory live;  // its Make removes leftovers once for this process, before the rest
    ASSERT_TRUE(live.Make());
    // The names in TEMP itself.
    const auto names = [&] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Temp()))
            found.insert(entry.path().filename().string());
        return found;
    };
    const std::set<std::string> before = names();

    // The child stands for a killed run. SIGKILL ends it without running the destructor of killed,
    // so its directory stays, and the child can never go on into the checks below, even if Make
    // fails.
    const pid_t pid = ::fork();
    if (pid == 0) {
        TempDirectory killed;
        if (killed.Make()) {
            std::filesystem::create_directories(killed.Path() + "a/b");
            std::ofstream(killed.Path() + "a/b/unpacked.doc") << "unpacked";
            std::filesystem::create_symlink(outside, killed.Path() + "a/link.doc");
        }
        ::raise(SIGKILL);
    }
    int status = 0;
    // Waits until the child is really dead, so that its directory is no longer in use when stale
    // ones are looked for.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    {
        TempDirectory kept;
        ASSERT_TRUE(kept.Make());
        std::ofstream(kept.Path() + "x.doc") << "x";
        kept.Keep();
    }
    // Near misses: one character too few, one too many, and a dot among the six. The two entries
    // after these have a well-formed name, but one is open to others with mode 0755 and the other
    // is a link.
    for (const char* name : {"nemra-abcde", "nemra-abcdefg", "nemra-ab.def"})
        std::filesystem::create_directory(base + name, scratch.Temp());
    ::mkdir((base + "nemra-Open07").c_str(), 0755);
    std::filesystem::create_directory_symlink(scratch.In(), base + "nemra-LinkTo");
    const std::set<std::string> left = names();

    // The default age limit spares directories changed a moment ago. Passing zero seconds lifts
    // it, and then exactly one directory goes.
    EXPECT_EQ(TempDirectory::RemoveStale(base), 0u) << "changed too recently";
    EXPECT_EQ(TempDirectory::RemoveStale(base, std::chrono::seconds(0)), 1u);
    std::set<std::string> gone;
    const std::set<std::string> now = names();
    std::set_difference(left.begin(), left.end(), now.begin(), now.end(),
                        std::inserter(gone, gone.end()));
    ASSERT_EQ(gone.size(), 1u);
    // A name that was there before the fork would be that of the live directory, or of something
    // else the killed run did not make.
    EXPECT_EQ(before.count(*gone.begin()), 0u) << "not the killed run's: " << *gone.begin();
    // The link inside the removed directory was deleted as a link, and its target still has its
    // content.
    EXPECT_EQ(ScratchDir::Read(outside), "not the run's");
    EXPECT_TRUE(live.InPlace());
}

TEST(ExtractArchive, ReportsAPrivateDirectoryThatCannotBeMade) {
    ScratchDir scratch;
    ::setenv("TEMP", (scratch.Root() + "/missing").c_str(), 1);
    TempDirectory temp;
    const std::string archive = scratch.Put("a.rar", RarWriter().AddFile("a.doc", "a").Build());
    const ExtractResult result = ExtractArchive(archive, temp);
    // The archive itself is good, so the code comes from making the directory, and the log names
    // the base directory that was tried.
    EXPECT_EQ(result.FailureLog(), archive + "\n" + scratch.Root() + "/missing/\nrar arc=16");
    EXPECT_EQ(result.document, "");
}

// Indexing threads silence the RAR decoder at the same time, and end in any order: the
// stream comes back once the last of them has ended, not before.
TEST(StderrSilencer, OverlappingSilencersPutTheStreamBackAtTheLast) {
    // The test compares the stream pointer itself. The silencers end in the order they began, not
    // in reverse: if each merely restored what it had found, the first would bring the real stream
    // back too early and the second would then put the silenced one back for good.
    std::FILE* const real = stderr;
    auto first = std::make_unique<StderrSilencer>();
    EXPECT_NE(stderr, real);
    auto second = std::make_unique<StderrSilencer>();
    first.reset();
    EXPECT_NE(stderr, real);
    second.reset();
    EXPECT_EQ(stderr, real);
}

}  // namespace
}  // namespace nemra
