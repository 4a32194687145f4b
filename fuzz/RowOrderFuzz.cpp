// Any names, in any number of copies, ordered for the file list in parts: the order must be
// the one the plain sort gives, on every count of parts, equal names in walk order included.
//
// Input: the first byte gives the parts (1 to 8), the second how many times the names come
// (1 to 64, one copy of all after another); the rest are the names, cut at "\n". A name that
// begins with byte 0x01 stands for a file that is gone.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "catalog/CatalogFolder.h"
#include "list/RowOrder.h"
#include "list/RowOrderInParts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const unsigned parts = 1 + data[0] % 8;
    const std::size_t copies = 1 + data[1] % 64;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    nemra::CatalogFolder folder;
    std::vector<bool> gone;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view name = text.substr(start, end - start);
        gone.push_back(!name.empty() && name[0] == '\x01');
        folder.AddFile(name);
        start = end + 1;
    }
    // Added first, pointed at after: the records stay where they are once all are in.
    std::vector<const nemra::CatalogFile*> files;
    files.reserve(copies * gone.size());
    for (std::size_t copy = 0; copy < copies; ++copy) {
        for (std::size_t i = 0; i < gone.size(); ++i)
            files.push_back(gone[i] ? nullptr : &folder.files[i]);
    }
    nemra::FuzzCheck(nemra::RowOrderByNameInParts(files, parts) == nemra::RowOrderByName(files));
    return 0;
}
