#include "list/RowOrderInParts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string_view>

#include "catalog/WorkInParts.h"
#include "text/CaseFolding.h"

namespace nemra {

namespace {

constexpr std::size_t kBuckets = 1 << 16;

// The first two lower-cased bytes of a name, a missing byte as 0. A name of a smaller bucket
// comes before every name of a larger one: where the first bytes differ this is byte order,
// and a name of one byte pads as 0, below every second byte but 0 itself, whose names share
// its bucket.
std::uint16_t BucketOf(const CatalogFile* file, const std::array<unsigned char, 256>& lower) {
    if (!file)
        return 0;
    const std::string_view name = file->Name();
    const unsigned first = name.empty() ? 0 : lower[static_cast<unsigned char>(name[0])];
    const unsigned second = name.size() < 2 ? 0 : lower[static_cast<unsigned char>(name[1])];
    return static_cast<std::uint16_t>(first << 8 | second);
}

// Eight lower-cased bytes of a name from `depth` on, packed big-endian (so that integer order
// is byte order) and padded with zero bytes past the name's end.
std::uint64_t KeyAt(const char* name, std::size_t size, std::size_t depth,
                    const std::array<unsigned char, 256>& lower) {
    std::uint64_t key = 0;
    const std::size_t end = std::min<std::size_t>(size, depth + 8);
    for (std::size_t k = depth; k < end; ++k)
        key |= std::uint64_t{lower[static_cast<unsigned char>(name[k])]} << (8 * (7 - (k - depth)));
    return key;
}

// One row being ordered: its name, its place in the walk, the key of the depth its group has
// reached, and the key of the next eight bytes. Both first keys are made while the row's
// record is read in walk order: once the rows are spread over their runs, reading a name
// again is a cache miss for nearly every row.
struct Item {
    std::uint64_t key = 0;
    std::uint64_t next = 0;  // the key at depth 8
    const char* name = nullptr;
    std::uint32_t size = 0;
    std::uint32_t row = 0;

    std::string_view Name() const { return {name, size}; }
};

// Orders the items of one run, which come in walk order: a stable radix sort on the key of
// each depth, so equal names keep their walk order, then each group of equal keys whose names
// go on is ordered by the next eight bytes.
class RunSorter {
public:
    explicit RunSorter(const std::array<unsigned char, 256>& lower) : m_lower(lower) {}

    void Sort(Item* items, std::size_t count) {
        if (m_scratch.size() < count)
            m_scratch.resize(count);
        SortAt(items, count, 0);
    }

private:
    // The whole order of items that agree in their first `depth` lower-cased bytes, with
    // their keys made at `depth`: keys, then the rest of the names, then (equal bytes, where
    // the padding met zero bytes) the shorter name, then the walk.
    static bool Less(const Item& a, const Item& b, std::size_t depth) {
        if (a.key != b.key)
            return a.key < b.key;
        const std::size_t from = depth + 8;
        const int order = CompareNoCase(a.Name().substr(std::min<std::size_t>(from, a.size)),
                                        b.Name().substr(std::min<std::size_t>(from, b.size)));
        if (order != 0)
            return order < 0;
        if (a.size != b.size)
            return a.size < b.size;
        return a.row < b.row;
    }

    // The items come with their keys of depth 0 made, and with those of depth 8 beside them.
    void SortAt(Item* items, std::size_t count, std::size_t depth) {
        if (depth == 8) {
            for (std::size_t i = 0; i < count; ++i)
                items[i].key = items[i].next;
        } else if (depth > 8) {
            for (std::size_t i = 0; i < count; ++i)
                items[i].key = KeyAt(items[i].name, items[i].size, depth, m_lower);
        }
        constexpr std::size_t kSmall = 32;
        if (count <= kSmall) {
            std::sort(items, items + count,
                      [depth](const Item& a, const Item& b) { return Less(a, b, depth); });
            return;
        }
        RadixSortByKey(items, count);
        for (std::size_t first = 0; first < count;) {
            std::size_t last = first + 1;
            bool goesOn = items[first].size > depth + 8;
            while (last < count && items[last].key == items[first].key) {
                goesOn = goesOn || items[last].size > depth + 8;
                ++last;
            }
            if (last - first > 1) {
                if (goesOn)
                    SortAt(items + first, last - first, depth + 8);
                else
                    // Names that end within the key and agree in it: the shorter first, then
                    // the walk, which the stable sort kept.
                    std::stable_sort(items + first, items + last,
                                     [](const Item& a, const Item& b) { return a.size < b.size; });
            }
            first = last;
        }
    }

    // Least significant byte first; a byte that every key shares takes no pass.
    void RadixSortByKey(Item* items, std::size_t count) {
        std::array<std::array<std::uint32_t, 256>, 8> counts{};
        for (std::size_t i = 0; i < count; ++i)
            for (int pass = 0; pass < 8; ++pass)
                ++counts[static_cast<std::size_t>(pass)][(items[i].key >> (8 * pass)) & 0xFF];
        Item* from = items;
        Item* to = m_scratch.data();
        for (int pass = 0; pass < 8; ++pass) {
            std::array<std::uint32_t, 256>& count256 = counts[static_cast<std::size_t>(pass)];
            if (count256[(from[0].key >> (8 * pass)) & 0xFF] == count)
                continue;
            std::uint32_t sum = 0;
            for (std::uint32_t& c : count256) {
                const std::uint32_t n = c;
                c = sum;
                sum += n;
            }
            for (std::size_t i = 0; i < count; ++i)
                to[count256[(from[i].key >> (8 * pass)) & 0xFF]++] = from[i];
            std::swap(from, to);
        }
        if (from != items)
            std::copy(from, from + count, items);
    }

    const std::array<unsigned char, 256>& m_lower;
    std::vector<Item> m_scratch;
};

// A file that is gone sorts as an empty name.
Item ItemOf(const CatalogFile* file, std::size_t row, const std::array<unsigned char, 256>& lower) {
    Item item;
    item.row = static_cast<std::uint32_t>(row);
    if (file) {
        const std::string_view name = file->Name();
        item.name = name.data();
        item.size = static_cast<std::uint32_t>(name.size());
        item.key = KeyAt(item.name, item.size, 0, lower);
        item.next = KeyAt(item.name, item.size, 8, lower);
    }
    return item;
}

}  // namespace

std::vector<std::uint32_t> RowOrderByNameInParts(const std::vector<const CatalogFile*>& files,
                                                 unsigned parts) {
    const auto& lower = LowerCp1251Table();
    const std::size_t count = files.size();
    parts = static_cast<unsigned>(std::clamp<std::size_t>(count / 2, 1, std::max(parts, 1u)));

    if (parts == 1) {
        std::vector<Item> items(count);
        for (std::size_t i = 0; i < count; ++i)
            items[i] = ItemOf(files[i], i, lower);
        RunSorter(lower).Sort(items.data(), count);
        std::vector<std::uint32_t> order(count);
        for (std::size_t i = 0; i < count; ++i)
            order[i] = items[i].row;
        return order;
    }

    // Every row's bucket (reading the names is the slow part, so it is split), then how many
    // rows each bucket holds.
    std::vector<std::uint16_t> buckets(count);
    RunInParts(parts, [&](unsigned part) {
        const PartRange range = RangeOfPart(count, parts, part);
        for (std::size_t i = range.begin; i < range.end; ++i)
            buckets[i] = BucketOf(files[i], lower);
    });
    std::vector<std::uint32_t> counts(kBuckets, 0);
    for (const std::uint16_t bucket : buckets)
        ++counts[bucket];

    // Buckets in runs of about count / runs rows (a larger bucket is a run of its own), more
    // runs than parts so that a part that ends early takes the next run.
    const std::size_t runs = 4 * static_cast<std::size_t>(parts);
    const std::size_t runSize = std::max<std::size_t>(1, count / runs);
    std::vector<std::uint16_t> runOf(kBuckets);
    std::vector<std::size_t> runBegin{0};
    std::size_t rows = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        if (counts[b] > 0 && rows - runBegin.back() >= runSize)
            runBegin.push_back(rows);
        runOf[b] = static_cast<std::uint16_t>(runBegin.size() - 1);
        rows += counts[b];
    }
    runBegin.push_back(count);
    const std::size_t runCount = runBegin.size() - 1;

    // The rows of each run in walk order: each part puts its rows after those of the parts
    // before it.
    std::vector<std::vector<std::size_t>> next(parts, std::vector<std::size_t>(runCount, 0));
    RunInParts(parts, [&](unsigned part) {
        const PartRange range = RangeOfPart(count, parts, part);
        for (std::size_t i = range.begin; i < range.end; ++i)
            ++next[part][runOf[buckets[i]]];
    });
    for (std::size_t run = 0; run < runCount; ++run) {
        std::size_t at = runBegin[run];
        for (unsigned part = 0; part < parts; ++part) {
            const std::size_t rowsOfPart = next[part][run];
            next[part][run] = at;
            at += rowsOfPart;
        }
    }
    std::vector<Item> items(count);
    RunInParts(parts, [&](unsigned part) {
        std::vector<std::size_t>& at = next[part];
        const PartRange range = RangeOfPart(count, parts, part);
        for (std::size_t i = range.begin; i < range.end; ++i)
            items[at[runOf[buckets[i]]]++] = ItemOf(files[i], i, lower);
    });

    // Each run in name order.
    std::vector<std::uint32_t> order(count);
    std::atomic<std::size_t> nextRun{0};
    RunInParts(parts, [&](unsigned) {
        RunSorter sorter(lower);
        for (std::size_t run = nextRun++; run < runCount; run = nextRun++) {
            const std::size_t begin = runBegin[run];
            const std::size_t end = runBegin[run + 1];
            sorter.Sort(items.data() + begin, end - begin);
            for (std::size_t i = begin; i < end; ++i)
                order[i] = items[i].row;
        }
    });
    return order;
}

}  // namespace nemra
