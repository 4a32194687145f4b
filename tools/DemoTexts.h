#pragma once

#include <string_view>

// The Russian text of the demo library's documents, so that content search has something to
// find: the body of the document whose file name (without its extension, UTF-8) is `baseName`,
// paragraphs separated by "\n"; empty for a file without a text of its own.
std::string_view DemoText(std::string_view baseName);
