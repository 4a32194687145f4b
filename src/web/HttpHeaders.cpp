/*
 * Converts between header text and plain values for dates, entity tags, byte ranges and file
 * names. The parsers work on views of the caller's text and share Trim and ParseDigits, so a sign,
 * an inner blank or an empty number is refused everywhere alike. Malformed input is reported
 * through the result, not by an exception: no date, no match, or a range to ignore. The functions
 * keep no state between calls.
 */
#include "web/HttpHeaders.h"

#include <cstdio>
#include <ctime>

#include "web/UrlText.h"

namespace nemra::web {
namespace {

// Indexed by tm_wday (Sunday is 0) and tm_mon (January is 0), so the order matters. Fixed tables
// keep the names English whatever the locale.
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Nineteen digits are at most 9999999999999999999, which fits in 64 bits, so the loop cannot
// overflow. On failure `value` may hold a partial number and must not be used.
bool ParseDigits(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 19)
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string_view StrongForm(std::string_view tag) {
    if (tag.substr(0, 2) == "W/")
        tag.remove_prefix(2);
    return tag;
}

}  // namespace

std::string HttpDate(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday],
                  tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    return text;
}

std::optional<std::int64_t> ParseHttpDate(std::string_view text) {
    // "Sun, 06 Nov 1994 08:49:37 GMT": 29 characters in fixed places.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT")
        return std::nullopt;
    int month = -1;
    for (int m = 0; m < 12; ++m)
        if (text.substr(8, 3) == kMonths[m])
            month = m;
    std::uint64_t day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (month < 0 || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' || text[19] != ':' ||
        text[22] != ':' || !ParseDigits(text.substr(5, 2), day) ||
        !ParseDigits(text.substr(12, 4), year) || !ParseDigits(text.substr(17, 2), hour) ||
        !ParseDigits(text.substr(20, 2), minute) || !ParseDigits(text.substr(23, 2), second))
        return std::nullopt;
    // The day is checked against 31 only, whatever the month: 31 Feb 2023 passes and timegm
    // carries it over to 3 March. Second 60 admits a leap second. The weekday name is not compared
    // with the date.
    if (day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 || year < 1970)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = static_cast<int>(year) - 1900;
    tm.tm_mon = month;
    tm.tm_mday = static_cast<int>(day);
    tm.tm_hour = static_cast<int>(hour);
    tm.tm_min = static_cast<int>(minute);
    tm.tm_sec = static_cast<int>(second);
    // timegm reads the fields as UTC; mktime would shift the result by the local time zone.
    return static_cast<std::int64_t>(::timegm(&tm));
}

bool EtagListMatches(std::string_view list, std::string_view etag) {
    list = Trim(list);
    if (list == "*")
        return true;
    const std::string_view wanted = StrongForm(etag);
    for (std::size_t start = 0; start <= list.size();) {
        // Without a further comma find gives npos, which min turns into the list's end, so the
        // last tag is handled like the others.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (StrongForm(Trim(list.substr(start, comma - start))) == wanted)
            return true;
        start = comma + 1;
    }
    return false;
}

// `range` is written only when the result is Part; for the other kinds the caller's value stays as
// it was.
RangeKind ParseRange(std::string_view header, std::uint64_t size, ByteRange& range) {
    header = Trim(header);
    if (header.substr(0, 6) != "bytes=")
        return RangeKind::Whole;
    const std::string_view asked = Trim(header.substr(6));
    if (asked.find(',') != std::string_view::npos)
        return RangeKind::Whole;  // several ranges: the whole body is a valid answer
    const std::size_t dash = asked.find('-');
    if (dash == std::string_view::npos)
        return RangeKind::Whole;
    const std::string_view firstText = Trim(asked.substr(0, dash));
    const std::string_view lastText = Trim(asked.substr(dash + 1));
    std::uint64_t first = 0, last = 0;
    if (firstText.empty()) {
        std::uint64_t suffix = 0;
        if (!ParseDigits(lastText, suffix))
            return RangeKind::Whole;
        if (suffix == 0 || size == 0)
            return RangeKind::Unsatisfiable;
        // Of 1000 bytes, "bytes=-200" gives 800 to 999, and "bytes=-5000" gives 0 to 999. The
        // comparison comes first because the unsigned subtraction would wrap; size is not 0 here,
        // so size - 1 is valid.
        range.first = suffix >= size ? 0 : size - suffix;
        range.last = size - 1;
        return RangeKind::Part;
    }
    if (!ParseDigits(firstText, first))
        return RangeKind::Whole;
    if (lastText.empty()) {
        last = size == 0 ? 0 : size - 1;
    } else {
        // The order of the ends is checked before clamping. For 1000 bytes, "bytes=5-3" is
        // ignored, while "bytes=5000-6000" gets last = 999 and is then found unsatisfiable by its
        // first byte.
        if (!ParseDigits(lastText, last) || last < first)
            return RangeKind::Whole;
        if (size > 0 && last >= size)
            last = size - 1;
    }
    // This also catches every "F-L" and "F-" form on an empty body, where the 0 put in `last`
    // names no real byte.
    if (first >= size)
        return RangeKind::Unsatisfiable;
    range.first = first;
    range.last = last;
    return RangeKind::Part;
}

std::string ContentDisposition(bool attachment, std::string_view utf8Name) {
    std::string ascii;
    // Continuation bytes (10xxxxxx) add nothing, so "Том 1.pdf" becomes "___ 1.pdf".
    for (const char ch : utf8Name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // One stand-in per character, not per byte.
            if ((c & 0xC0) != 0x80)
                ascii += '_';
        } else if (c < 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '%' || c == ';') {
            // A quote or a backslash left in would end or alter the quoted string that this text
            // is placed in.
            ascii += '_';
        } else {
            ascii += ch;
        }
    }
    if (ascii.empty())
        ascii = "document";
    std::string value = attachment ? "attachment" : "inline";
    value += "; filename=\"" + ascii + "\"; filename*=UTF-8''" + PercentEncodeName(utf8Name);
    return value;
}

}  // namespace nemra::web
