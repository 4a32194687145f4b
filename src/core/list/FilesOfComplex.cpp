/*
 * Collects references to the files of one complex, folder by folder in catalog order.
 */
#include "list/FilesOfComplex.h"

#include <algorithm>

namespace nemra {

std::vector<FileRef> FilesOfComplex(const Catalog& catalog, int number) {
    std::vector<FileRef> refs;
    for (CatalogFolder* folder : catalog.folders) {
        for (std::size_t i = 0; i < folder->files.size(); ++i) {
            const std::vector<ComplexId>& complexes = folder->files[i].complexes;
            // Number 0 selects the files that list no complex. A file listing 2 and 5 is taken for
            // either number, and once per call even if a number is repeated.
            const bool take = number == 0 ? complexes.empty()
                                          : std::any_of(complexes.begin(), complexes.end(),
                                                        [number](ComplexId id) {
                                                            return static_cast<int>(id) == number;
                                                        });
            if (take)
                refs.emplace_back(folder, i);
        }
    }
    return refs;
}

}  // namespace nemra
