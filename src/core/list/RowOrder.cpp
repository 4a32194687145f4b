#include "list/RowOrder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "text/CaseFolding.h"

namespace nemra {

namespace {

// One row's sort key: the first 16 lower-cased bytes of its name packed big-endian (so that
// integer order is byte order; a shorter name is padded with zero bytes), and its position.
struct RowKey {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::uint32_t row = 0;
};

}  // namespace

void SortRowsByName(std::vector<FileRef>& refs) {
    std::vector<const CatalogFile*> files(refs.size());
    for (std::size_t i = 0; i < refs.size(); ++i)
        files[i] = refs[i].File();
    std::vector<std::uint32_t> order = RowOrderByName(files);

    // Each reference moves once, in place, cycle by cycle: position i takes order[i].
    constexpr std::uint32_t kPlaced = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == kPlaced || order[i] == i) {
            order[i] = kPlaced;
            continue;
        }
        FileRef held = std::move(refs[i]);
        std::size_t j = i;
        while (order[j] != i) {
            const std::size_t from = order[j];
            refs[j] = std::move(refs[from]);
            order[j] = kPlaced;
            j = from;
        }
        refs[j] = std::move(held);
        order[j] = kPlaced;
    }
}

std::vector<std::uint32_t> RowOrderByName(const std::vector<const CatalogFile*>& files) {
    // A reference whose file is gone sorts as an empty name.
    std::vector<std::string_view> names(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const CatalogFile* file = files[i])
            names[i] = file->Name();
    }
    return RowOrderByText(names);
}

std::vector<std::uint32_t> RowOrderByText(const std::vector<std::string_view>& names) {
    const auto& lower = LowerCp1251Table();
    std::vector<RowKey> keys(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        RowKey& key = keys[i];
        key.row = static_cast<std::uint32_t>(i);
        const std::size_t n = std::min<std::size_t>(name.size(), 16);
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint64_t c = lower[static_cast<unsigned char>(name[k])];
            if (k < 8)
                key.high |= c << (8 * (7 - k));
            else
                key.low |= c << (8 * (15 - k));
        }
    }
    // A stable radix sort on the first 8 bytes, least significant first (passes in which
    // every key has the same byte are skipped), keeps equal prefixes in walk order.
    std::vector<std::array<std::uint32_t, 256>> counts(8);
    for (auto& count : counts)
        count.fill(0);
    auto byteOf = [](const RowKey& key, int pass) {
        return static_cast<unsigned>((key.high >> (8 * pass)) & 0xFF);
    };
    for (const RowKey& key : keys)
        for (int pass = 0; pass < 8; ++pass)
            ++counts[static_cast<std::size_t>(pass)][byteOf(key, pass)];
    std::vector<RowKey> scratch(keys.size());
    for (int pass = 0; pass < 8; ++pass) {
        auto& count = counts[static_cast<std::size_t>(pass)];
        if (std::count(count.begin(), count.end(), 0u) == 255)
            continue;
        std::array<std::uint32_t, 256> next{};
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b < 256; ++b) {
            next[b] = sum;
            sum += count[b];
        }
        for (const RowKey& key : keys)
            scratch[next[byteOf(key, pass)]++] = key;
        keys.swap(scratch);
    }
    // Runs with equal first bytes are put in order by the next 8 bytes, then (for equal 16
    // bytes, or a zero byte that met the padding of a shorter name) by the whole names;
    // equal names keep their walk order.
    const auto less = [&](const RowKey& a, const RowKey& b) {
        if (a.low != b.low)
            return a.low < b.low;
        const int order = CompareNoCase(names[a.row], names[b.row]);
        return order != 0 ? order < 0 : a.row < b.row;
    };
    for (std::size_t first = 0; first < keys.size();) {
        std::size_t last = first + 1;
        while (last < keys.size() && keys[last].high == keys[first].high)
            ++last;
        if (last - first > 1)
            std::sort(keys.begin() + static_cast<std::ptrdiff_t>(first),
                      keys.begin() + static_cast<std::ptrdiff_t>(last), less);
        first = last;
    }

    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].row;
    return order;
}

}  // namespace nemra
