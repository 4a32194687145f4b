// nemra-cli run as a program on a system that grants only so many threads (the preloaded
// RefuseThreads library): each verb does its whole work on the threads it gets, with the output
// and the files it gives with every thread, and never ends on a refused thread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "support/CatalogGenerator.h"
#include "support/RarWriter.h"
#include "support/TempDir.h"
#include "text/Encoding.h"

extern char** environ;

namespace nemra {
namespace {

struct Outcome {
    int status = 0;  // as waitpid gives it
    std::string out;
    std::string err;
};

// Runs nemra-cli with `args` and the environment with `variables` set; its output goes
// through files in `scratch`. A run that hangs is ended after a while.
Outcome RunCli(const std::vector<std::string>& args, const std::vector<std::string>& variables,
               const std::string& scratch) {
    std::vector<std::string> words{NEMRA_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(variables);
    const auto name = [](std::string_view variable) {
        return variable.substr(0, variable.find('=') + 1);
    };
    for (char** v = environ; *v; ++v) {
        const auto same = [&](const std::string& set) { return name(set) == name(*v); };
        if (std::none_of(variables.begin(), variables.end(), same))
            environment.emplace_back(*v);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    const std::string outPath = scratch + "/stdout";
    const std::string errPath = scratch + "/stderr";
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        ::alarm(300);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    Outcome outcome;
    if (child < 0 || ::waitpid(child, &outcome.status, 0) != child)
        ADD_FAILURE() << "cannot run " << NEMRA_CLI_PATH;
    outcome.out = TempDir::Read(outPath);
    outcome.err = TempDir::Read(errPath);
    return outcome;
}

// The library every run works in, made once: a generated catalog large enough that its load
// and save use every thread they can (a read-ahead, pages made on several threads, two
// listings, a flushing thread per file), and a catalog of text documents, archives among them,
// enough that its index is built and searched on several threads. Each part is made when a
// verb first needs it.
class Library {
public:
    static Library& Get() {
        static Library library;
        return library;
    }

    std::string File(const std::string& name) const { return m_dir.File(name); }
    const std::string& Path() const { return m_dir.Path(); }

    // "large.nm".
    void MakeLarge() {
        if (m_large)
            return;
        Catalog large;
        GenerateCatalog(large, 90000, 7);
        SaveCatalog(large, File("large.nm"));
        m_large = true;
    }
    // "documents.nm", and with `indexed` its content index; "unindexed.nm", the same without.
    void MakeDocuments(bool indexed) {
        if (!m_documents) {
            Catalog documents;
            for (int folder = 0; folder < 6; ++folder) {
                const std::string name = "Нормы " + std::to_string(folder);
                std::filesystem::create_directory(File(name));
                CatalogFolder* f = documents.FindOrCreateFolder(Utf8ToCp1251(name));
                for (int i = 0; i < 100; ++i) {
                    const std::string file = "Документ " + std::to_string(i) + ".txt";
                    TempDir::Write(File(name + "/" + file),
                                   "Кровли из рулонных материалов, раздел " + std::to_string(i) +
                                       ". Уклон кровли не менее " + std::to_string(folder) + " %.");
                    f->AddFile(Utf8ToCp1251(file));
                }
                RarWriter rar;
                for (int i = 0; i < 4; ++i)
                    rar.AddFile("Часть " + std::to_string(i) + ".txt",
                                "Кровля, снеговая нагрузка, часть " + std::to_string(i));
                rar.WriteTo(File(name + "/Архив.rar"));
                f->AddFile(Utf8ToCp1251("Архив.rar"));
            }
            documents.RebuildFolders();
            SaveCatalog(static_cast<const Catalog&>(documents), File("documents.nm"));
            SaveCatalog(static_cast<const Catalog&>(documents), File("unindexed.nm"));
            m_documents = true;
        }
        if (indexed && !m_indexed) {
            const Outcome built =
                RunCli({"--library", Path(), "index", File("documents.nm")}, {}, Path());
            ASSERT_EQ(built.status, 0) << built.err;
            m_indexed = true;
        }
    }

private:
    TempDir m_dir;
    bool m_large = false;
    bool m_documents = false;
    bool m_indexed = false;
};

// A verb, what it needs in the library and what it writes there.
struct Verb {
    const char* label;
    // After the library option; a word ending in ".nm" names a file in the library directory.
    std::vector<std::string> args;
    enum class Needs { Large, Documents, Index } needs;
    std::vector<std::string> written;  // files, removed before each run and compared after it
    std::vector<std::string> removed;  // removed before each run
};

const Verb kVerbs[] = {
    {"save",
     {"save", "large.nm", "saved.nm"},
     Verb::Needs::Large,
     {"saved.nm", "saved.txt", "saved.rtf"},
     {}},
    {"search", {"search", "large.nm", "кровли"}, Verb::Needs::Large, {}, {}},
    {"search --text", {"search", "documents.nm", "кровля", "--text"}, Verb::Needs::Index, {}, {}},
    // Beside a catalog of its own, so that the text search keeps its index.
    {"index", {"index", "unindexed.nm"}, Verb::Needs::Documents, {}, {"unindexed.idx"}},
};

void PrintTo(const Verb& verb, std::ostream* out) {
    *out << verb.label;
}

// The threads granted to a run: none, a few, most of those a verb asks for.
constexpr int kGranted[] = {0, 1, 2, 3, 5, 8, 12};

class RefusedThreads : public ::testing::TestWithParam<Verb> {
protected:
    void SetUp() override {
        Library& library = Library::Get();
        switch (GetParam().needs) {
            case Verb::Needs::Large:
                library.MakeLarge();
                break;
            case Verb::Needs::Documents:
            case Verb::Needs::Index:
                library.MakeDocuments(GetParam().needs == Verb::Needs::Index);
                break;
        }
    }

    static std::vector<std::string> Args(const Verb& verb) {
        const Library& library = Library::Get();
        std::vector<std::string> args{"--library", library.Path()};
        for (const std::string& arg : verb.args) {
            const bool file = arg.size() > 3 && arg.compare(arg.size() - 3, 3, ".nm") == 0;
            args.push_back(file ? library.File(arg) : arg);
        }
        return args;
    }
    static void Clear(const Verb& verb) {
        for (const std::vector<std::string>* names : {&verb.written, &verb.removed})
            for (const std::string& name : *names)
                std::filesystem::remove_all(Library::Get().File(name));
    }
    // Whether the files the verb wrote hold what those `suffix` appended to their names hold.
    static bool WroteAsBefore(const Verb& verb, const std::string& suffix) {
        for (const std::string& name : verb.written) {
            const std::string path = Library::Get().File(name);
            if (!SameBytes(path, path + suffix))
                return false;
        }
        return true;
    }
    static bool SameBytes(const std::string& a, const std::string& b) {
        std::ifstream in[2] = {std::ifstream(a, std::ios::binary),
                               std::ifstream(b, std::ios::binary)};
        if (!in[0] || !in[1])
            return false;
        std::vector<char> buffer[2] = {std::vector<char>(1 << 20), std::vector<char>(1 << 20)};
        for (;;) {
            std::streamsize got[2];
            for (int i = 0; i < 2; ++i)
                got[i] = in[i].read(buffer[i].data(), 1 << 20).gcount();
            if (got[0] != got[1] ||
                !std::equal(buffer[0].begin(), buffer[0].begin() + got[0], buffer[1].begin()))
                return false;
            if (got[0] == 0)
                return true;
        }
    }
};

TEST_P(RefusedThreads, DoesItsWholeWorkOnTheThreadsItGets) {
    const Verb& verb = GetParam();
    const TempDir scratch;
    Clear(verb);
    const Outcome expected = RunCli(Args(verb), {}, scratch.Path());
    ASSERT_EQ(expected.status, 0) << expected.err;
    for (const std::string& name : verb.written) {
        const std::string path = Library::Get().File(name);
        std::filesystem::rename(path, path + ".expected");
    }

    const char* asan = std::getenv("ASAN_OPTIONS");
    for (const int granted : kGranted) {
        SCOPED_TRACE(std::to_string(granted) + " threads granted");
        const std::vector<std::string> refusing{
            "LD_PRELOAD=" NEMRA_REFUSE_THREADS_PATH,
            "NEMRA_THREADS_GRANTED=" + std::to_string(granted),
            // Under the address sanitizer its library need not be the first one loaded.
            "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0"};
        Clear(verb);
        const Outcome refused = RunCli(Args(verb), refusing, scratch.Path());
        ASSERT_TRUE(WIFEXITED(refused.status))
            << "ended by signal " << WTERMSIG(refused.status) << "\n"
            << refused.err;
        ASSERT_EQ(WEXITSTATUS(refused.status), 0) << refused.err;
        EXPECT_EQ(refused.out, expected.out);
        EXPECT_EQ(refused.err, expected.err);
        EXPECT_TRUE(WroteAsBefore(verb, ".expected")) << "the files written differ";
    }
}

std::string VerbName(const ::testing::TestParamInfo<Verb>& param) {
    std::string name;
    for (const char c : std::string_view(param.param.label))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Verbs, RefusedThreads, ::testing::ValuesIn(kVerbs), VerbName);

}  // namespace
}  // namespace nemra
