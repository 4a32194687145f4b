#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The header values a document's answer is made of and the request headers it depends on.
namespace nemra::web {

// A time as HTTP writes it ("Sun, 06 Nov 1994 08:49:37 GMT"), and back. Only that form is
// read: a date in another form makes a conditional request unconditional, which is safe.
std::string HttpDate(std::int64_t unixSeconds);
std::optional<std::int64_t> ParseHttpDate(std::string_view text);

// Whether an If-None-Match value ("*" or a list of entity tags) names `etag`; weak tags
// compare as their strong forms, as the header requires.
bool EtagListMatches(std::string_view list, std::string_view etag);

// One range of bytes, both ends included.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};
enum class RangeKind {
    Whole,          // no Range header, or one to ignore (another unit, several ranges, malformed)
    Part,           // one satisfiable range
    Unsatisfiable,  // a well-formed range that lies wholly beyond the end
};
// Reads a Range header for a body of `size` bytes: "bytes=F-L", "bytes=F-" or "bytes=-N".
// Numbers too large for 64 bits make the header malformed; a last byte past the end is the
// end.
RangeKind ParseRange(std::string_view header, std::uint64_t size, ByteRange& range);

// A Content-Disposition value with the file's name: an ASCII stand-in in `filename` for old
// clients, and the name itself, UTF-8 and percent-encoded, in `filename*`.
std::string ContentDisposition(bool attachment, std::string_view utf8Name);

}  // namespace nemra::web
