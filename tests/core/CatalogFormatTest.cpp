#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/CatalogBuffer.h"
#include "catalog/CatalogFormat.h"
#include "catalog/CatalogFormatError.h"
#include "catalog/CatalogLimitError.h"
#include "catalog/CatalogStorage.h"
#include "catalog/CategoryImport.h"
#include "catalog/FileError.h"
#include "catalog/ImageReadAhead.h"
#include "support/CatalogGenerator.h"
#include "support/TempDir.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

std::string Hex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return bytes;
}

// The worked example: a root D:\CAT, one folder NORM with one missing file, one category.
const std::string kExample =
    Hex("02 00 06 00 44 3A 5C 43 41 54 00 00 00 00 00 00 00 00 00 00 00 00"
        "04 00 4E 4F 52 4D 00 00 01 00 0C 00 00 00 01 00"
        "05 00 61 2E 72 61 72 03 00 44 6F 63 02 00 0C 00 2D 01 01 00"
        "01 00 00 00 01 00 0C 00 00 00 08 00 31 32 20 52 6F 6F 66 73");

void BuildExample(Catalog& c) {
    c.SetName("D:\\CAT");
    CatalogFolder* norm = c.FindOrCreateFolder("NORM");
    norm->SetComplexes(std::vector<ComplexId>{12});
    CatalogFile& file = norm->AddFile("a.rar");
    norm->SetDescription(file, "Doc");
    norm->SetComplexes(file, std::vector<ComplexId>{12, 301});
    file.SetMissing(true);
    c.categories.push_back({12, "12 Roofs"});
    c.RebuildFolders();
}

std::string Image(const Catalog& c) {
    CatalogBuffer b;
    WriteCatalog(c, b);
    return b.data;
}

TEST(CatalogFormat, WorkedExampleBothWays) {
    ASSERT_EQ(kExample.size(), 78u);
    Catalog built;
    BuildExample(built);
    EXPECT_EQ(Image(built), kExample);

    Catalog read;
    ReadCatalog(read, kExample, "x.nm");
    EXPECT_EQ(read.Name(), "D:\\CAT");
    ASSERT_EQ(read.folders.size(), 2u);
    ASSERT_EQ(read.children.size(), 1u);
    const CatalogFolder& norm = *read.children[0];
    EXPECT_EQ(read.folders[1], &norm);
    EXPECT_EQ(norm.parent, &read);
    EXPECT_EQ(norm.Name(), "NORM");
    EXPECT_EQ(norm.depth, 1);
    EXPECT_EQ(norm.Complexes(), std::vector<ComplexId>{12});
    ASSERT_EQ(norm.files.size(), 1u);
    EXPECT_EQ(norm.files[0].Description(), "Doc");
    EXPECT_EQ(norm.files[0].Complexes(), (std::vector<ComplexId>{12, 301}));
    EXPECT_TRUE(norm.files[0].IsMissing());
    EXPECT_EQ(read.categories, (CategoryTable{{12, "12 Roofs"}}));
    EXPECT_EQ(Image(read), kExample);
}

TEST(CatalogFormat, RootAloneAndEmptyFolderList) {
    Catalog c;
    c.SetName("LIB");
    // With `folders` empty the root is written alone, so the file can be read back.
    EXPECT_EQ(Image(c), Hex("01 00 03 00 4C 49 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(Image(c).size(), 18u + 3u);
}

TEST(CatalogFormat, RoundTripsAGeneratedCatalog) {
    Catalog generated;
    GenerateCatalog(generated, 3000, 11);
    generated.folders[3]->flags = 0xFFFE;  // unused bits are kept
    const std::string image = Image(generated);
    Catalog read;
    ReadCatalog(read, image, "g.nm");
    ASSERT_EQ(read.folders.size(), generated.folders.size());
    for (size_t i = 0; i < read.folders.size(); ++i) {
        const CatalogFolder& a = *generated.folders[i];
        const CatalogFolder& b = *read.folders[i];
        EXPECT_EQ(a.Name(), b.Name());
        EXPECT_EQ(a.Description(), b.Description());
        EXPECT_EQ(a.Complexes(), b.Complexes());
        EXPECT_EQ(a.flags, b.flags);
        EXPECT_EQ(a.depth, b.depth);
        ASSERT_EQ(a.files.size(), b.files.size());
        EXPECT_EQ((a.parent ? a.parent->Name() : ""), (b.parent ? b.parent->Name() : ""));
    }
    EXPECT_EQ(read.categories, generated.categories);
    EXPECT_EQ(Image(read), image);
}

TEST(CatalogFormat, WritesFilesInNameOrderWithoutReordering) {
    Catalog c;
    CatalogFolder* f = c.FindOrCreateFolder("F");
    f->AddFile("b");
    f->AddFile("a");
    c.RebuildFolders();
    const std::string image = Image(c);
    EXPECT_NE(image.find("\x01\x00"
                         "a\x00\x00\x00\x00\x00\x00\x01\x00"
                         "b",
                         0, 1),
              std::string::npos);
    EXPECT_EQ(c.children[0]->files[0].Name(), "b");
    Catalog read;
    ReadCatalog(read, image, "");
    EXPECT_EQ(read.children[0]->files[0].Name(), "a");
}

TEST(CatalogFormat, EveryPrefixIsRefusedAndChangesNothing) {
    Catalog generated;
    GenerateCatalog(generated, 40, 3);
    for (const std::string& image : {kExample, Image(generated)}) {
        for (size_t n = 0; n < image.size(); ++n) {
            Catalog target;
            target.SetName("kept");
            target.FindOrCreateFolder("old");
            target.RebuildFolders();
            try {
                ReadCatalog(target, image.substr(0, n), "cut.nm");
                ADD_FAILURE() << "prefix of " << n << " bytes accepted";
            } catch (const CatalogFormatError& e) {
                EXPECT_EQ(e.FileName(), "cut.nm");
                EXPECT_EQ(e.Cause(), 5);
                EXPECT_STREQ(e.what(), "Unexpected file format.");
            }
            EXPECT_EQ(target.Name(), "kept");
            ASSERT_EQ(target.folders.size(), 2u);
            EXPECT_EQ(target.children[0]->Name(), "old");
        }
    }
}

TEST(CatalogFormat, MalformedAndOddImages) {
    struct Case {
        const char* label;
        std::string image;
        bool ok;
    };
    const std::string rootAlone = "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ";
    const std::vector<Case> cases = {
        {"root alone", Hex(rootAlone), true},
        {"one extra byte", Hex(rootAlone + "00"), false},
        {"folder count 0", Hex("00 00 00 00"), false},
        {"negative folder count", Hex("FF FF 00 00"), false},
        {"negative name length", Hex("01 00 FF FF"), false},
        {"depth 2 after depth 0",
         Hex("02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
             "01 00 41 00 00 00 00 00 00 00 00 02 00 00 00 00 00"),
         false},
        {"complex count -1 reads nothing, then flags",
         Hex("01 00 00 00 00 00 FF FF 01 00 00 00 00 00 00 00 00 00"), true},
        {"negative file and category counts read nothing",
         Hex("01 00 00 00 00 00 00 00 00 00 FF FF 00 00 00 00 FF FF"), true},
    };
    for (const auto& c : cases) {
        Catalog catalog;
        bool ok = true;
        try {
            ReadCatalog(catalog, c.image, "m.nm");
        } catch (const CatalogFormatError&) {
            ok = false;
        }
        EXPECT_EQ(ok, c.ok) << c.label;
    }
    Catalog flags;
    ReadCatalog(flags, cases[6].image, "");
    EXPECT_TRUE(flags.Complexes().empty());
    EXPECT_EQ(flags.flags, 1);
}

TEST(CatalogFormat, ExactBlockSizeFile) {
    Catalog c;
    c.SetDescription(std::string(8192 - 18, 'x'));
    TempDir dir;
    SaveCatalog(c, dir.File("block.nm"));
    ASSERT_EQ(std::filesystem::file_size(dir.File("block.nm")), 8192u);
    Catalog read;
    LoadCatalog(dir.File("block.nm"), read);
    EXPECT_EQ(read.Description(), c.Description());
}

TEST(CatalogBuffer, FailedReadsConsumeNothing) {
    CatalogBuffer b(Hex("05 00 41 42 FF"));
    std::string s = "unchanged";
    EXPECT_FALSE(b.GetString(s));  // length 5, three bytes left
    EXPECT_EQ(b.pos, 0u);
    EXPECT_EQ(s, "unchanged");
    std::vector<std::int16_t> list{7};
    EXPECT_FALSE(b.GetInt16List(list));  // count 5, one and a half values left
    EXPECT_EQ(b.pos, 0u);
    EXPECT_EQ(list, std::vector<std::int16_t>{7});
    std::int32_t l = 0;
    EXPECT_TRUE(b.GetInt32LE(l));
    EXPECT_EQ(l, 0x42410005);
    std::int32_t big = 9;
    EXPECT_FALSE(b.GetInt32LE(big));
    EXPECT_EQ(big, 9);
    std::int16_t sh = 0;
    EXPECT_FALSE(b.GetInt16LE(sh));
    EXPECT_EQ(b.pos, 4u);
    CatalogBuffer negative(Hex("FE FF 41 41"));
    EXPECT_FALSE(negative.GetString(s));
    EXPECT_EQ(negative.pos, 0u);
}

// A source that hands out `image` in pieces of at most `piece` bytes.
CatalogBuffer::Source Pieces(std::string image, std::size_t piece) {
    return [image = std::move(image), piece, at = std::size_t{0}](char* out,
                                                                  std::size_t size) mutable {
        const std::size_t n = std::min({size, piece, image.size() - at});
        image.copy(out, n, at);
        at += n;
        return n;
    };
}

// The reader takes the image a piece at a time into blocks of its own, sized by what the image
// is said to hold; a record begun in one block is moved into the next. An image said to hold a
// few megabytes or more is read on a thread of its own, ahead of the parse. However the image
// comes and whatever size it is said to have, the catalog read is the one written.
TEST(CatalogFormat, ReadsAnImageInPiecesWhateverItsSizeIsSaidToBe) {
    Catalog generated;
    GenerateCatalog(generated, 3000, 7);
    generated.folders[1]->SetDescription(std::string(32767, 'd'));  // a field longer than a piece
    // Records larger than the blocks the reader starts with, making the image larger than the
    // first block of a read ahead.
    std::size_t described = 0;
    for (std::size_t i = 2; described < (std::size_t{10} << 20); ++i) {
        CatalogFolder* large = generated.folders.at(i);
        for (CatalogFile& f : large->files)
            large->SetDescription(f, std::string(32767, static_cast<char>('a' + i % 26)));
        described += large->files.size() * 32767;
    }
    const std::string image = Image(generated);
    ASSERT_GT(image.size(), std::size_t{9} << 20);
    struct Case {
        std::size_t piece;
        std::size_t expected;
    };
    const std::size_t size = image.size();
    for (const Case c : {Case{1, 0}, Case{7, 0}, Case{65536, 0}, Case{65536, size}, Case{4096, 333},
                         Case{65536, size / 2}, Case{65536, 64 * size},
                         Case{1000, std::size_t{4} << 20}, Case{65536, size - 1}}) {
        const std::string label = std::to_string(c.piece) + "/" + std::to_string(c.expected);
        CatalogBuffer in(Pieces(image, c.piece), c.expected);
        Catalog read;
        ReadCatalog(read, in, "p.nm");
        EXPECT_EQ(Image(read), image) << label;
        CatalogBuffer extra(Pieces(image + "x", c.piece), c.expected);
        EXPECT_THROW(ReadCatalog(read, extra, "p.nm"), CatalogFormatError) << label;
        CatalogBuffer cut(Pieces(image.substr(0, image.size() - 1), c.piece), c.expected);
        EXPECT_THROW(ReadCatalog(read, cut, "p.nm"), CatalogFormatError) << label;
    }
}

// A byte after the catalog is found however the image is read, also where the catalog ends
// just where the piece read ahead of it ends, and the byte follows in the next.
TEST(CatalogFormat, RefusesAByteAfterTheCatalogWhereverItComes) {
    Catalog generated;
    GenerateCatalog(generated, 1000, 5);
    constexpr std::size_t kPiece = ImageReadAhead::kPiece;
    CatalogFolder* padded = generated.folders[1];
    for (std::size_t f = 0, pad = kPiece - Image(generated).size() % kPiece; pad != 0; ++f) {
        const std::size_t more = std::min<std::size_t>(pad, 30000);
        CatalogFile& file = padded->files.at(f);
        padded->SetDescription(file, std::string(file.Description()) + std::string(more, 'p'));
        pad -= more;
    }
    const std::string image = Image(generated);
    ASSERT_EQ(image.size() % kPiece, 0u);
    for (const std::size_t expected : {std::size_t{0}, image.size(), std::size_t{64} << 20}) {
        for (const std::size_t piece : {std::size_t{4096}, kPiece}) {
            Catalog read;
            CatalogBuffer sound(Pieces(image, piece), expected);
            ReadCatalog(read, sound, "p.nm");
            EXPECT_EQ(Image(read), image);
            CatalogBuffer extra(Pieces(image + "x", piece), expected);
            EXPECT_THROW(ReadCatalog(read, extra, "p.nm"), CatalogFormatError)
                << expected << "/" << piece;
        }
    }
}

// A loaded folder's texts stay where the image was read; they stay readable as long as the
// folder does, whatever becomes of the catalog it was loaded with, and its own edits.
TEST(CatalogFormat, LoadedTextsLiveAsLongAsTheirFolder) {
    Catalog generated;
    GenerateCatalog(generated, 3000, 11);
    auto read = std::make_unique<Catalog>();
    CatalogBuffer in(Pieces(Image(generated), 4096), 1000);
    ReadCatalog(*read, in, "t.nm");
    CatalogFolder* kept = read->children.back().get();
    const auto textsOf = [](const CatalogFolder& folder) {
        std::vector<std::string> texts;
        for (const CatalogFile& f : folder.files) {
            texts.push_back(std::string(f.Name()) + "|" + std::string(f.Description()) + "|" +
                            std::to_string(f.Complexes().size()));
        }
        return texts;
    };
    std::vector<std::string> texts = textsOf(*kept);
    ASSERT_GT(texts.size(), 2u);

    std::unique_ptr<CatalogFolder> detached = kept->parent->DetachChild(kept);
    read.reset();
    EXPECT_EQ(textsOf(*detached), texts);
    // Edits that leave most of the image dead compact the folder's texts out of it.
    detached->SetDescription(detached->files[0], "new");
    while (detached->files.size() > 2)
        detached->EraseFile(&detached->files[1]);
    texts = {std::string(detached->files[0].Name()) + "|new|" +
                 std::to_string(detached->files[0].Complexes().size()),
             texts.back()};
    EXPECT_EQ(textsOf(*detached), texts);
}

// Running out of memory is said as such, not taken for a bad file; a file that cannot be read
// says why. Either way the catalog stays as it was.
TEST(CatalogFormat, ReportsWhatGoesWrongBesideTheFormat) {
    struct Case {
        const char* label;
        std::function<void()> fail;
        int errorNumber;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"memory", [] { throw std::bad_alloc(); }, ENOMEM, "x.nm: Cannot allocate memory"},
        {"read error", [] { throw FileError("x.nm", EIO); }, EIO, "x.nm: Input/output error"},
    };
    // Said to be large, the image is read on a thread of its own, which hands the failure on.
    for (const std::size_t expected : {std::size_t{0}, std::size_t{64} << 20}) {
        for (const auto& c : cases) {
            std::size_t calls = 0;
            CatalogBuffer in(
                [&](char* out, std::size_t size) -> std::size_t {
                    if (calls++ > 0)
                        c.fail();
                    const std::size_t n = std::min<std::size_t>(size, 10);
                    kExample.copy(out, n);
                    return n;
                },
                expected);
            Catalog catalog;
            BuildExample(catalog);
            try {
                ReadCatalog(catalog, in, "x.nm");
                ADD_FAILURE() << c.label;
            } catch (const FileError& e) {
                EXPECT_EQ(e.ErrorNumber(), c.errorNumber) << c.label;
                EXPECT_STREQ(e.what(), c.message) << c.label;
            }
            EXPECT_EQ(Image(catalog), kExample) << c.label;
        }
    }
}

TEST(CatalogFormat, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* label;
        void (*change)(Catalog&);
        const char* named;  // part of the message
    };
    const std::vector<Case> cases = {
        {"long description",
         [](Catalog& c) {
             c.folders[1]->SetDescription(c.folders[1]->files[0], std::string(32768, 'd'));
         },
         "the file \"D:/CAT/NORM/a.rar\""},
        {"long folder name", [](Catalog& c) { c.folders[1]->SetName(std::string(32768, 'n')); },
         "name length of the folder"},
        {"too many files", [](Catalog& c) { c.folders[1]->files.resize(32768); },
         "number of files of the folder \"D:/CAT/NORM\""},
        {"too many complexes", [](Catalog& c) { c.SetComplexes(std::vector<ComplexId>(32768)); },
         "the root folder"},
        {"long category", [](Catalog& c) { c.categories[0].text.assign(40000, 'c'); },
         "category 12"},
    };
    for (const auto& c : cases) {
        Catalog catalog;
        BuildExample(catalog);
        c.change(catalog);
        CatalogBuffer b;
        try {
            WriteCatalog(catalog, b);
            ADD_FAILURE() << c.label;
        } catch (const CatalogLimitError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos)
                << c.label << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("32767"), std::string::npos) << c.label;
        }
        EXPECT_TRUE(b.data.empty()) << c.label;
    }
    Catalog fits;
    BuildExample(fits);
    fits.folders[1]->SetDescription(fits.folders[1]->files[0], std::string(32767, 'd'));
    Catalog read;
    ReadCatalog(read, Image(fits), "");
    EXPECT_EQ(read.folders[1]->files[0].Description().size(), 32767u);
}

// Reading links at most 256 levels below the root, so a deeper tree (read from a deep
// directory) must be refused when saving rather than written as a file that cannot be opened.
TEST(CatalogFormat, RefusesATreeTooDeepToReadBack) {
    for (const int levels : {256, 257}) {
        Catalog catalog;
        catalog.SetName("R");
        std::string path;
        for (int i = 0; i < levels; ++i)
            path += (i == 0 ? "" : "\\") + std::string("d");
        catalog.FindOrCreateFolder(path);
        catalog.RebuildFolders();
        ASSERT_EQ(catalog.folders.back()->depth, levels);
        CatalogBuffer b;
        if (levels == 256) {
            WriteCatalog(catalog, b);
            Catalog read;
            ReadCatalog(read, b.data, "");
            EXPECT_EQ(read.folders.size(), 257u);
            continue;
        }
        try {
            WriteCatalog(catalog, b);
            ADD_FAILURE() << "a tree of " << levels << " levels was written";
        } catch (const CatalogLimitError& e) {
            EXPECT_NE(std::string(e.what()).find("the folder \"R/d/d/"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("256"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(b.data.empty());
    }
}

// The root's depth is stored in the file and may be any 32-bit value. Whatever it is, a folder
// added below the deepest one must give a catalog that saves and opens again: no depth may
// overflow on the way, and a file the reader refuses must never be written.
TEST(CatalogFormat, AnyStoredRootDepthSurvivesAddingFolders) {
    struct Case {
        const char* label;
        std::int32_t rootDepth;
        bool storedChild;  // the file also holds a child one level below the root
        std::int32_t expectedRoot;
    };
    const std::vector<Case> cases = {
        {"zero", 0, true, 0},
        {"positive, kept", 5, true, 5},
        {"negative, kept", -7, false, -7},
        {"smallest", INT32_MIN, true, INT32_MIN},
        {"largest", INT32_MAX, false, 0},
        {"child at the largest", INT32_MAX - 1, true, 0},
    };
    for (const auto& c : cases) {
        CatalogBuffer file;
        file.PutInt16LE(c.storedChild ? 2 : 1);
        file.PutString("root");
        file.PutBytes("\0\0\0\0\0\0\0\0", 8);  // description, complexes, flags, files
        file.PutInt32LE(c.rootDepth);
        if (c.storedChild) {
            file.PutString("A");
            file.PutBytes("\0\0\0\0\0\0\0\0", 8);
            file.PutInt32LE(c.rootDepth + 1);
        }
        file.PutInt16LE(0);
        Catalog catalog;
        ReadCatalog(catalog, file.data, "deep.nm");
        ASSERT_EQ(catalog.depth, c.rootDepth) << c.label;

        // As reading a directory does: two levels below the deepest folder, then the rebuild.
        catalog.folders.back()->FindOrCreateFolder("new\\newer");
        catalog.RebuildFolders();
        EXPECT_EQ(catalog.depth, c.expectedRoot) << c.label;
        for (const CatalogFolder* f : catalog.folders) {
            if (f->parent) {
                EXPECT_EQ(std::int64_t{f->depth}, std::int64_t{f->parent->depth} + 1) << c.label;
            }
        }
        const std::string image = Image(catalog);
        Catalog again;
        ASSERT_NO_THROW(ReadCatalog(again, image, "again.nm")) << c.label;
        EXPECT_EQ(again.folders.size(), catalog.folders.size()) << c.label;
        EXPECT_EQ(Image(again), image) << c.label;
    }
}

// A folder list whose depths do not describe a tree (left stale by a caller) is refused rather
// than written as a file that never opens.
TEST(CatalogFormat, RefusesDepthsTheReaderCannotLink) {
    struct Case {
        const char* label;
        std::int64_t secondLevel;  // of folders[2], "A\\B", normally 2
    };
    const std::vector<Case> cases = {
        {"at the root's level", 0},
        {"above the root", INT32_MIN},
        {"two levels below the folder before it", 3},
    };
    for (const auto& c : cases) {
        Catalog catalog;
        catalog.SetName("R");
        catalog.FindOrCreateFolder("A\\B");
        catalog.RebuildFolders();
        catalog.folders[2]->depth = static_cast<std::int32_t>(c.secondLevel);
        CatalogBuffer b;
        try {
            WriteCatalog(catalog, b);
            ADD_FAILURE() << c.label << ": written";
        } catch (const CatalogLimitError& e) {
            EXPECT_NE(std::string(e.what()).find("the folder \"R/A/B\""), std::string::npos)
                << c.label << ": " << e.what();
        }
        EXPECT_TRUE(b.data.empty()) << c.label;
    }
}

class CatalogStorage : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(CatalogStorage, LoadReportsMissingUnreadableAndBadFiles) {
    Catalog c;
    BuildExample(c);
    try {
        LoadCatalog(dir.File("none.nm"), c);
        ADD_FAILURE();
    } catch (const FileError& e) {
        EXPECT_EQ(e.GetKind(), FileError::Kind::NotFound);
        EXPECT_EQ(e.what(), dir.File("none.nm") + " was not found.");
    }
    try {
        LoadCatalog(dir.Path(), c);  // a directory
        ADD_FAILURE();
    } catch (const FileError& e) {
        EXPECT_EQ(e.GetKind(), FileError::Kind::System);
        EXPECT_EQ(e.what(), dir.Path() + ": Is a directory");
    }
    TempDir::Write(dir.File("bad.nm"), kExample + "x");
    EXPECT_THROW(LoadCatalog(dir.File("bad.nm"), c), CatalogFormatError);
    EXPECT_EQ(Image(c), kExample);  // every refusal left the catalog as it was
}

// While a reader may be blocked opening the FIFO at `path`, opens it for writing now and then
// and closes it again: a blocked reader is released (and reads an empty file) rather than
// hanging the test.
class FifoWriter {
public:
    explicit FifoWriter(std::string path) : m_path(std::move(path)), m_thread([this] { Run(); }) {}
    ~FifoWriter() {
        m_done = true;
        m_thread.join();
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

private:
    void Run() {
        while (!m_done) {
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::string m_path;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// A FIFO must not block the program and a device must not be read until memory runs out.
TEST_F(CatalogStorage, ReadsRegularFilesOnly) {
    const std::string fifo = dir.File("fifo.nm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoWriter writer(fifo);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        Catalog c;
        BuildExample(c);
        try {
            LoadCatalog(path, c);
            ADD_FAILURE() << path << " read as a catalog";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), path + ": not a regular file");
        }
        EXPECT_EQ(Image(c), kExample);
        try {
            LoadCategoryFile(path);
            ADD_FAILURE() << path << " read as a category file";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), path + ": not a regular file");
        }
    }
}

long PeakKilobytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A large file that is wrong from its first bytes, or after a sound catalog, is refused before
// it is read whole; an oversized category file is refused by its size.
TEST_F(CatalogStorage, LargeBadFilesAreNotReadWhole) {
    const std::string zeros = dir.File("zeros.nm");
    const std::string tail = dir.File("tail.nm");
    const std::string categories = dir.File("category.txt");
    TempDir::Write(zeros, "");
    TempDir::Write(tail, kExample);
    TempDir::Write(categories, "1 a\r\n");
    const std::uintmax_t gigabyte = std::uintmax_t{1} << 30;
    std::filesystem::resize_file(zeros, gigabyte);  // sparse: costs no disk
    std::filesystem::resize_file(tail, gigabyte);
    std::filesystem::resize_file(categories, kCategoryFileLimit + 1);

    const long before = PeakKilobytes();
    for (const std::string& path : {zeros, tail}) {
        Catalog c;
        EXPECT_THROW(LoadCatalog(path, c), CatalogFormatError) << path;
    }
    try {
        LoadCategoryFile(categories);
        ADD_FAILURE() << "an oversized category file was read";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), categories + ": too large (more than " +
                                             std::to_string(kCategoryFileLimit) + " bytes)");
    }
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "kilobytes more at the peak";
}

TEST_F(CatalogStorage, EmptyFileOpensAsTheRootAlone) {
    Catalog c;
    BuildExample(c);
    TempDir::Write(dir.File("empty.nm"), "");
    LoadCatalog(dir.File("empty.nm"), c);
    EXPECT_TRUE(c.children.empty());
    EXPECT_TRUE(c.categories.empty());
    ASSERT_EQ(c.folders, std::vector<CatalogFolder*>{&c});
    c.SetName("L");
    SaveCatalog(c, dir.File("empty.nm"));
    EXPECT_EQ(TempDir::Read(dir.File("empty.nm")),
              Hex("01 00 01 00 4C 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
}

// A catalog saved under a listing's own name ("cat.txt") must not be replaced by that listing.
TEST_F(CatalogStorage, ListingNeverReplacesTheCatalogItWasWrittenFor) {
    Catalog c;
    BuildExample(c);
    for (const char* name : {"cat.txt", "cat.rtf"}) {
        SaveCatalog(c, dir.File(name));
        EXPECT_EQ(TempDir::Read(dir.File(name)), kExample) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(dir.File("cat.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("cat.rtf")));
}

TEST_F(CatalogStorage, SaveSortsWritesBothListingsAndReloads) {
    Catalog c;
    BuildExample(c);
    CatalogFile z;
    c.folders[1]->SetName(z, "z.rar");
    c.folders[1]->files.insert(c.folders[1]->files.begin(), z);
    SaveCatalog(c, dir.File("cat.nm"));
    EXPECT_EQ(c.folders[1]->files[0].Name(), "a.rar");  // sorted in place
    EXPECT_TRUE(std::filesystem::exists(dir.File("cat.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("cat.rtf")));
    Catalog read;
    LoadCatalog(dir.File("cat.nm"), read);
    EXPECT_EQ(Image(read), Image(c));
    // Only the three files: no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

// Files of equal names are in name order whichever way round they are, so skipping the sort
// for a folder in name order would keep an order the sort need not give, and the saved file
// would change from what saves always wrote. Enough of them that the sort is not stable.
TEST_F(CatalogStorage, SaveOrdersEqualNamesAsTheSortDoes) {
    Catalog c;
    c.SetName("/media/cdrom");
    CatalogFolder* folder = c.FindOrCreateFolder("A");
    for (int i = 0; i < 40; ++i)
        folder->SetDescription(folder->AddFile("same"), std::to_string(i));
    c.RebuildFolders();
    CatalogFiles records = folder->files;
    SortFiles(records);
    std::vector<std::string> sorted;
    for (const CatalogFile& file : records)
        sorted.emplace_back(file.Description());
    SaveCatalog(c, dir.File("cat.nm"));
    ASSERT_EQ(folder->files.size(), sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(folder->files[i].Description(), sorted[i]) << i;
}

TEST_F(CatalogStorage, ListingThatCannotBeWrittenIsSkipped) {
    Catalog c;
    BuildExample(c);
    std::filesystem::create_directory(dir.File("cat.txt"));
    std::filesystem::create_directory(dir.File("cat.txt/keep"));  // rename over it fails
    SaveCatalog(c, dir.File("cat.nm"));
    EXPECT_EQ(TempDir::Read(dir.File("cat.nm")), kExample);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("cat.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("cat.rtf")));
}

TEST_F(CatalogStorage, FailedSaveLeavesTheOldFile) {
    const std::string path = dir.File("cat.nm");
    TempDir::Write(path, kExample);
    TempDir::Write(dir.File("cat.txt"), "old text");
    TempDir::Write(dir.File("cat.rtf"), "old rtf");
    const auto oldFilesStay = [&] {
        EXPECT_EQ(TempDir::Read(path), kExample);
        EXPECT_EQ(TempDir::Read(dir.File("cat.txt")), "old text");
        EXPECT_EQ(TempDir::Read(dir.File("cat.rtf")), "old rtf");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
    };
    Catalog big;
    GenerateCatalog(big, 2000, 5);

    // A file size limit makes the write fail part-way, as a full disk would.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        SaveCatalog(big, path);
    } catch (const FileError& e) {
        failed = true;
        EXPECT_EQ(e.Path(), path);
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(failed);
    oldFilesStay();

    Catalog c;
    EXPECT_THROW(SaveCatalog(c, dir.File("missing/cat.nm")), FileError);
    // Refused by the format's limits: nothing is written at all, also when the entry that
    // does not fit comes last, after the listings were made.
    BuildExample(c);
    c.SetDescription(std::string(40000, 'x'));
    EXPECT_THROW(SaveCatalog(c, path), CatalogLimitError);
    oldFilesStay();
    CatalogFolder& last = *big.folders.back();
    ASSERT_FALSE(last.files.empty());
    last.SetDescription(last.files.back(), std::string(40000, 'x'));
    EXPECT_THROW(SaveCatalog(big, path), CatalogLimitError);
    oldFilesStay();
}

}  // namespace
}  // namespace nemra
