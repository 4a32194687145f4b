#pragma once

// The error numbers the archive messages show ("rar arc=%d", "rar read=%d"). They keep the
// values of the classic RAR extraction library, so messages read the same on every platform.
namespace nemra {

constexpr int kRarSuccess = 0;
constexpr int kRarEndArchive = 10;     // no more entries
constexpr int kRarNoMemory = 11;       // out of memory
constexpr int kRarBadData = 12;        // damaged data, CRC mismatch, cut-off data
constexpr int kRarBadArchive = 13;     // not an archive, or its main header is damaged
constexpr int kRarUnknownFormat = 14;  // a method, version or feature that cannot be decoded
constexpr int kRarOpenFailed = 15;     // the archive file cannot be opened
constexpr int kRarCreateFailed = 16;   // a file or directory cannot be created
constexpr int kRarReadError = 18;      // reading the archive file failed
constexpr int kRarWriteError = 19;     // writing an unpacked file failed
constexpr int kRarUnknown = 21;        // anything else

}  // namespace nemra
