#pragma once

#include <cstddef>
#include <string>

namespace nemra {

// A made-up library for measuring content search: a generated catalog (GenerateCatalog) whose
// files are written to disk with Russian text of realistic size, inflected as real text is,
// so that stemming matters. Every fourth file is a RAR archive of one to three documents; the
// others are RTF documents (code page 1251 as \'xx escapes, as word processors of the time
// wrote them). Writes `dir`/corpus.nm and the documents below `dir`. The same count and seed
// give the same corpus. Returns the bytes written; throws std::runtime_error when a file
// cannot be written.
std::size_t WriteContentCorpus(const std::string& dir, std::size_t fileCount, unsigned seed);

// One document's text (UTF-8) as the corpus writes it: about `chars` characters of sentences.
std::string CorpusText(std::size_t chars, unsigned seed);

}  // namespace nemra
