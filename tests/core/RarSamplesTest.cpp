/*
 * Unpacks sample archives with ExtractArchive and compares the outcome with a manifest kept beside
 * them. ReadManifest supplies the rows, and ExpectedFiles turns a row's last column into a map
 * from name to "size:md5". Unpacked builds a map of the same shape from what landed on disk, so
 * the two compare directly. Rows that describe a failure take their own branches, where the exact
 * failure log is checked too.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "open/ExtractArchive.h"
#include "support/ScratchDir.h"

namespace nemra {
namespace {

const std::string kSamples = NEMRA_RAR_SAMPLES_DIR;

std::string Md5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string text;
    // High four bits first, so byte 0xAF becomes "af". The 16 bytes of an MD5 give 32 lower-case
    // digits, the form the manifest patterns below look for.
    for (unsigned i = 0; i < size; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

struct Sample {
    std::string file;
    std::string method;
    std::string expected;
};

// A manifest that can't be opened gives an empty list, not an error, so callers have to check for
// that.
std::vector<Sample> ReadManifest() {
    std::vector<Sample> samples;
    std::ifstream in(kSamples + "/MANIFEST.tsv");
    std::string line;
    std::getline(in, line);  // column titles
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');)
            cells.push_back(cell);
        // Column 1 is not kept. A row whose fourth column is empty is dropped, as getline yields
        // no cell after a trailing tab.
        if (cells.size() >= 4)
            samples.push_back({cells[0], cells[2], cells[3]});
    }
    return samples;
}

// "name:size:md5 [note]; ..." -> name -> "size:md5".
std::map<std::string, std::string> ExpectedFiles(const std::string& text) {
    std::map<std::string, std::string> files;
    // Notes go first, since a "; " or a colon inside one would upset the splitting below.
    const std::string plain = std::regex_replace(text, std::regex(R"( \[[^\]]*\])"), "");
    size_t pos = 0;
    while (pos < plain.size()) {
        size_t end = plain.find("; ", pos);
        if (end == std::string::npos)
            end = plain.size();
        const std::string item = plain.substr(pos, end - pos);
        // Splitting from the right lets a name hold colons: "a:b.txt:5:d4" gives the name
        // "a:b.txt" and the value "5:d4".
        const size_t md5 = item.rfind(':');
        const size_t size = item.rfind(':', md5 - 1);
        files[item.substr(0, size)] = item.substr(size + 1);
        // Steps over the two characters of "; ". After the last item this lands past the end and
        // stops the loop.
        pos = end + 2;
    }
    return files;
}

// The regular files below `dir` as name -> "size:md5".
std::map<std::string, std::string> Unpacked(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const std::string& rel : ScratchDir::Tree(dir)) {
        if (rel.back() == '/')
            continue;
        const std::string bytes = ScratchDir::Read(dir + rel);
        files[rel] = std::to_string(bytes.size()) + ":" + Md5(bytes);
    }
    return files;
}

TEST(RarSamples, EachUnpacksAsItsManifestSays) {
    // The build found the manifest; a sample directory that went since is an error.
    const std::vector<Sample> samples = ReadManifest();
    // Without this stop an empty list would skip the loop and pass.
    ASSERT_FALSE(samples.empty()) << "no archive samples at " << kSamples;
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.file);
        ScratchDir scratch;
        TempDirectory temp;
        const std::string archive = kSamples + "/" + sample.file;
        // The capture spans only the extraction and must be ended before the next sample starts
        // another.
        testing::internal::CaptureStderr();
        const ExtractResult result = ExtractArchive(archive, temp);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "library noise";
        const std::string dir = temp.Path();
        const std::map<std::string, std::string> unpacked = Unpacked(dir);
        EXPECT_EQ(result.document, "");  // no sample holds a word-processor document

        const std::string prefix = archive + "\n" + dir + "\n";
        if (sample.expected.rfind("FAIL", 0) == 0) {
            // A damaged entry is reported and leaves no file. What the manifest says comes out
            // intact may be there (our decoder gives up earlier on that archive), but only
            // with the right content.
            EXPECT_EQ(result.FailureLog(), prefix + "rar read=12");
            std::smatch m;
            std::string intact;
            if (std::regex_search(
                    sample.expected, m,
                    std::regex(R"(must extract OK: (\d+) bytes, md5 ([0-9a-f]{32}))"))) {
                // Same "size:md5" shape as Unpacked produces. If the row promises nothing, this
                // stays empty and no file may be left.
                intact = m[1].str() + ":" + m[2].str();
            }
            for (const auto& [name, content] : unpacked)
                EXPECT_EQ(content, intact) << name;
            EXPECT_LE(unpacked.size(), intact.empty() ? 0u : 1u);
            continue;
        }

        const std::map<std::string, std::string> expected = ExpectedFiles(sample.expected);
        if (std::regex_search(sample.method, std::regex("UNP_VER 15 m[1-5]"))) {
            // RAR 1.5 compression: no decoder. What came before it must still be right.
            EXPECT_EQ(result.FailureLog(), prefix + "rar read=14");
            for (const auto& [name, content] : unpacked) {
                // A name the manifest lacks is compared with "", which no unpacked value equals,
                // so it fails. Files that are missing are not reported here.
                EXPECT_EQ(content, expected.count(name) ? expected.at(name) : "") << name;
            }
            continue;
        }
        EXPECT_EQ(result.FailureLog(), "");
        EXPECT_EQ(unpacked, expected);
        EXPECT_EQ(temp.Files().size(), expected.size());
    }
}

TEST(RarSamples, ATerabyteOfNothingAfterARar5ArchiveIsNeverRead) {
    const std::string name = "rar5_sfx_linux602.bin";
    std::string expected;
    for (const Sample& sample : ReadManifest()) {
        if (sample.file == name)
            expected = sample.expected;
    }
    if (expected.empty())
        GTEST_SKIP() << "no sample " << name << " at " << kSamples;
    ScratchDir scratch;
    const std::string archive = scratch.Put(name, ScratchDir::Read(kSamples + "/" + name));
    // Lengthens the scratch copy, not the sample, to 2^40 bytes. The off_t operand matters, as a
    // 32-bit int can't be shifted by 40.
    if (::truncate(archive.c_str(), off_t{1} << 40) != 0)
        GTEST_SKIP() << "no file of a terabyte here";
    TempDirectory temp;
    const ExtractResult result = ExtractArchive(archive, temp);
    EXPECT_EQ(result.FailureLog(), "");
    EXPECT_EQ(Unpacked(temp.Path()), ExpectedFiles(expected));
}

}  // namespace
}  // namespace nemra
