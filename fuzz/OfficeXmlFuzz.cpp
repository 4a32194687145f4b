// Any bytes as a .docx or .odt document: reading must stay inside its input and its bounds,
// end with text or a clean failure, give clean text (valid UTF-8, no control characters but
// "\n" and "\t"), and cut off at any bound give a prefix of the whole text.
//
// Input: the first byte says what the rest is (modulo 3): 0 the zip archive itself, 1 the XML
// of word/document.xml, 2 the XML of content.xml, put into an archive of stored entries here
// (fuzzed bytes seldom make a valid deflate stream); the second byte is the bound.
#include <archive.h>
#include <archive_entry.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "catalog/InputFile.h"
#include "index/extract/ExtractFailure.h"
#include "index/extract/OfficeXmlReader.h"
#include "index/extract/TextSink.h"

namespace {

std::string StoredZip(const char* name, std::string_view content) {
    std::string bytes(content.size() + 4096, '\0');
    std::size_t used = 0;
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_zip_set_compression_store(zip);
    archive_write_open_memory(zip, bytes.data(), bytes.size(), &used);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name);
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
    archive_write_header(zip, entry);
    archive_write_data(zip, content.data(), content.size());
    archive_entry_free(entry);
    archive_write_close(zip);
    archive_write_free(zip);
    bytes.resize(used);
    return bytes;
}

struct Text {
    std::string text;
    bool full = false;
    bool failed = false;
};

// The document in `fd`, read as the build reads a file: through an InputFile.
Text Read(int fd, std::size_t bound) {
    nemra::InputFile file("/proc/self/fd/" + std::to_string(fd));
    nemra::TextSink sink(bound);
    Text result;
    try {
        nemra::ReadOfficeXmlText(file, std::uint64_t{1} << 20, sink);
    } catch (const nemra::ExtractFailure&) {
        result.failed = true;
    }
    result.full = sink.Full();
    result.text = sink.Take();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const unsigned mode = data[0] % 3;
    const std::size_t bound = data[1];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string bytes = mode == 0   ? std::string(rest)
                              : mode == 1 ? StoredZip("word/document.xml", rest)
                                          : StoredZip("content.xml", rest);

    static const int fd = ::memfd_create("document", MFD_CLOEXEC);
    nemra::FuzzCheck(fd >= 0 && ::ftruncate(fd, 0) == 0 &&
                     ::pwrite(fd, bytes.data(), bytes.size(), 0) ==
                         static_cast<ssize_t>(bytes.size()));

    const Text whole = Read(fd, std::size_t{1} << 24);
    nemra::FuzzCheck(!whole.full && nemra::IsCleanText(whole.text));

    const Text cut = Read(fd, bound);
    nemra::FuzzCheck(cut.text.size() <= bound);
    nemra::FuzzCheck(whole.text.compare(0, cut.text.size(), cut.text) == 0);
    if (!cut.full)
        nemra::FuzzCheck(cut.text == whole.text && cut.failed == whole.failed);
    return 0;
}
