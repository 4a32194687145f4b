#include "extract/PdfTextCommand.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "index/extract/ExtractFailure.h"
#include "index/extract/ExtractHelper.h"
#include "index/extract/PdfReader.h"
#include "index/extract/TextSink.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define NEMRA_SANITIZER_SHADOW 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NEMRA_SANITIZER_SHADOW 1
#endif

namespace nemra {
namespace {

// The address space poppler may take for one document. Real documents need a few hundred
// megabytes at most; a crafted one that asks for more fails to allocate and counts as damaged
// instead of taking the machine's memory. (Not under the address or thread sanitizer, whose
// shadow memory alone is far larger.)
void LimitAddressSpace() {
#ifndef NEMRA_SANITIZER_SHADOW
    constexpr rlim_t kAddressSpaceBytes = rlim_t{2} << 30;
    const rlimit limit{kAddressSpaceBytes, kAddressSpaceBytes};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

bool ParseCount(const char* text, std::size_t& count) {
    count = 0;
    if (*text == '\0')
        return false;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9' || count > (SIZE_MAX - 9) / 10)
            return false;
        count = count * 10 + static_cast<std::size_t>(*text - '0');
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int PdfTextCommand(const char* maxTextBytes) {
    std::size_t max = 0;
    if (!ParseCount(maxTextBytes, max)) {
        std::fprintf(stderr, "nemra-extract: not a number of bytes: %s\n", maxTextBytes);
        return kHelperUsage;
    }
    struct stat st {};
    if (::fstat(0, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "nemra-extract: standard input is not a regular file\n");
        return kHelperUnreadable;
    }
    LimitAddressSpace();
    TextSink sink(max);
    try {
        // The document that was checked, whatever has its name by now.
        ReadPdfText("/proc/self/fd/0", sink);
    } catch (const ExtractFailure& failure) {
        return failure.status() == ExtractStatus::Unsupported ? kHelperLocked : kHelperDamaged;
    } catch (const std::bad_alloc&) {
        // A document that wants more memory than it may have is taken as the damage it is.
        return kHelperDamaged;
    }
    if (!WriteAll(1, sink.Text()))
        return kHelperUnreadable;
    return sink.Full() ? kHelperTextCutOff : kHelperWholeText;
}

}  // namespace nemra
