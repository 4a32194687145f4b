#include "list/RowOrderInParts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>

#include "text/CaseFolding.h"
#include "text/Prefetch.h"
#include "thread/WorkInParts.h"

namespace nemra {

namespace {

using Files = std::vector<const CatalogFile*>;
using LowerTable = std::array<unsigned char, 256>;

// Eight lower-cased bytes of a name from `depth` on, packed big-endian (so that integer order
// is byte order) and padded with zero bytes past the name's end. No byte but 0 lower-cases to
// 0, so keys that differ order their names; equal keys leave the rest of the names to decide.
std::uint64_t KeyAt(const char* name, std::size_t size, std::size_t depth,
                    const LowerTable& lower) {
    std::uint64_t key = 0;
    const std::size_t end = std::min<std::size_t>(size, depth + 8);
    for (std::size_t k = depth; k < end; ++k)
        key |= std::uint64_t{lower[static_cast<unsigned char>(name[k])]} << (8 * (7 - (k - depth)));
    return key;
}

// One row being ordered, 24 bytes: the key of the depth its group has reached and, made while
// the record is read in walk order, the key of the next eight bytes (reading a name again
// once the rows are spread is a cache miss for nearly every row), its place in the walk and
// its name's length. No initializers: the arrays of a million items are written by the
// parts, not cleared first by one thread.
struct Item {
    std::uint64_t key;
    std::uint64_t next;  // the key at depth 8, until the group reaches it
    std::uint32_t row;
    std::uint32_t size;
};

// A file that is gone sorts as an empty name.
Item ItemOf(const CatalogFile* file, std::size_t row, const LowerTable& lower) {
    Item item{0, 0, static_cast<std::uint32_t>(row), 0};
    if (file) {
        const std::string_view name = file->Name();
        item.size = static_cast<std::uint32_t>(name.size());
        item.key = KeyAt(name.data(), name.size(), 0, lower);
        item.next = KeyAt(name.data(), name.size(), 8, lower);
    }
    return item;
}

// The first sixteen lower-cased bytes of a name, ordered as one number of 128 bits would be.
// The comparison has no branch: the splitters are looked up by adding its results.
struct Prefix {
    std::uint64_t high;
    std::uint64_t low;

    friend bool operator<(const Prefix& a, const Prefix& b) {
        const unsigned above = a.high < b.high;
        const unsigned same = a.high == b.high;
        const unsigned lowAbove = a.low < b.low;
        return (above | (same & lowAbove)) != 0;
    }
    friend bool operator==(const Prefix& a, const Prefix& b) {
        return a.high == b.high && a.low == b.low;
    }
    friend bool operator!=(const Prefix& a, const Prefix& b) { return !(a == b); }
};

// No prefix is above it, so a splitter of padding counts for no row.
constexpr Prefix kHighestPrefix{~std::uint64_t{0}, ~std::uint64_t{0}};

Prefix PrefixOf(const Item& item) {
    return {item.key, item.next};
}

// Items without initializers, grown as needed and kept for the next use.
struct ItemBuffer {
    Item* Hold(std::size_t count) {
        if (size < count) {
            items.reset(new Item[count]);
            size = count;
        }
        return items.get();
    }

    std::unique_ptr<Item[]> items;
    std::size_t size = 0;
};

// Orders the items of one run: a stable most significant byte first radix sort on the key,
// one byte at a time (bytes that a group shares take no pass). A group whose keys are all
// equal goes on eight bytes deeper; a small group is ordered by comparing, the walk last, as
// are names that end together, so equal names come out in walk order. The items go back and forth
// between the run and a scratch array of its size, and each comes back to the run once, when its
// place is known.
class RunSorter {
public:
    RunSorter(const Files& files, const LowerTable& lower) : m_files(files), m_lower(lower) {}

    void Sort(Item* items, std::size_t count) {
        if (count < 2)
            return;
        m_scratch = m_scratchBuffer.Hold(count);
        m_home = items;
        m_groups.push_back({0, count, 0, 0, false});
        while (!m_groups.empty()) {
            const Group group = m_groups.back();
            m_groups.pop_back();
            if (group.count <= kSmall)
                InsertionSort(group);
            else
                Split(group);
        }
    }

private:
    // Items that agree in their first `depth` lower-cased bytes, with their keys made at
    // `depth` and sharing the first `shared` bytes of them; in the scratch array or home.
    struct Group {
        std::size_t begin;
        std::size_t count;
        std::size_t depth;
        unsigned shared;
        bool inScratch;

        std::size_t End() const { return begin + count; }
    };

    static constexpr std::size_t kSmall = 24;
    static constexpr std::size_t kAhead = 8;
    static constexpr std::size_t kStreams = 4;
    static constexpr std::size_t kManyItems = 256;

    Item* Where(const Group& group) const {
        return (group.inScratch ? m_scratch : m_home) + group.begin;
    }
    Item* Other(const Group& group) const {
        return (group.inScratch ? m_home : m_scratch) + group.begin;
    }

    std::string_view NameOf(const Item& item) const { return m_files[item.row]->Name(); }

    // The whole order within a group: keys, then the rest of the names, then (equal bytes,
    // where the padding met zero bytes) the shorter name, then the walk.
    bool Less(const Item& a, const Item& b, std::size_t depth) const {
        if (a.key != b.key)
            return a.key < b.key;
        std::size_t from = depth + 8;
        if (depth == 0) {
            if (a.next != b.next)
                return a.next < b.next;
            from = 16;
        }
        if (a.size > from && b.size > from) {
            const int order = CompareNoCase(NameOf(a).substr(from), NameOf(b).substr(from));
            if (order != 0)
                return order < 0;
        }
        if (a.size != b.size)
            return a.size < b.size;
        return a.row < b.row;
    }

    void InsertionSort(const Group& group) const {
        Item* items = m_home + group.begin;
        if (group.inScratch)
            std::copy(m_scratch + group.begin, m_scratch + group.End(), items);
        for (std::size_t i = 1; i < group.count; ++i) {
            const Item item = items[i];
            std::size_t j = i;
            for (; j > 0 && Less(item, items[j - 1], group.depth); --j)
                items[j] = items[j - 1];
            items[j] = item;
        }
    }

    // How many items of a group have each value of one byte, per stream; then where the next
    // of them goes.
    using Counts = std::array<std::array<std::uint32_t, 256>, kStreams>;

    // The bits in which some key differs from the first, and the lowest and highest value of
    // the byte counted (so that only the buckets between them are walked).
    struct Counted {
        std::uint64_t differ = 0;
        unsigned lowest = 255;
        unsigned highest = 0;
    };

    // A large group is read as streams side by side, each stream's items of a bucket placed
    // after those of the streams before it, so the order stays stable: the count that an item
    // bumps then seldom waits for the one before it to be stored.
    template <std::size_t kParts>
    static Counted Count(const Item* from, std::size_t count, unsigned shift, Counts& at) {
        const std::size_t part = count / kParts;
        const std::uint64_t first = from[0].key;
        Counted counted;
        const auto add = [&](std::size_t stream, std::uint64_t key) {
            const unsigned byte = static_cast<unsigned>(key >> shift) & 0xFF;
            counted.differ |= key ^ first;
            counted.lowest = std::min(counted.lowest, byte);
            counted.highest = std::max(counted.highest, byte);
            ++at[stream][byte];
        };
        for (std::size_t i = 0; i < part; ++i) {
            for (std::size_t s = 0; s < kParts; ++s)
                add(s, from[s * part + i].key);
        }
        for (std::size_t i = kParts * part; i < count; ++i)
            add(kParts - 1, from[i].key);
        return counted;
    }

    template <std::size_t kParts>
    static void Scatter(const Item* from, Item* to, std::size_t count, unsigned shift, Counts& at) {
        const std::size_t part = count / kParts;
        for (std::size_t i = 0; i < part; ++i) {
            for (std::size_t s = 0; s < kParts; ++s) {
                const Item& item = from[s * part + i];
                to[at[s][(item.key >> shift) & 0xFF]++] = item;
            }
        }
        for (std::size_t i = kParts * part; i < count; ++i)
            to[at[kParts - 1][(from[i].key >> shift) & 0xFF]++] = from[i];
    }

    // Splits the group by the first byte of its keys that differs into buckets, which follow
    // one another in the other array.
    void Split(const Group& group) {
        const Item* from = Where(group);
        const std::size_t count = group.count;
        const std::size_t streams = count >= kManyItems ? kStreams : 1;
        Counts& at = m_counts;
        const auto countByte = [&](unsigned byte) {
            for (std::size_t s = 0; s < streams; ++s)
                at[s].fill(0);
            const unsigned shift = 56 - 8 * byte;
            return streams == 1 ? Count<1>(from, count, shift, at)
                                : Count<kStreams>(from, count, shift, at);
        };
        // The first byte that may differ is counted, and at once it is seen whether it does.
        unsigned byte = group.shared;
        Counted counted;
        if (byte < 8) {
            counted = countByte(byte);
            if (counted.differ == 0) {
                byte = 8;
            } else {
                unsigned differs = 0;  // the first byte, from the top, in which some key differs
                while ((counted.differ >> (56 - 8 * differs) & 0xFF) == 0)
                    ++differs;
                if (differs != byte) {
                    byte = differs;
                    counted = countByte(byte);
                }
            }
        }
        if (byte == 8) {
            GoDeeper(group);
            return;
        }
        // Bucket after bucket, stream after stream.
        std::array<std::uint32_t, 256> singles;  // where the buckets of one item begin
        std::size_t singleCount = 0;
        std::uint32_t sum = 0;
        for (std::size_t b = counted.lowest; b <= counted.highest; ++b) {
            const std::uint32_t begin = sum;
            for (std::size_t s = 0; s < streams; ++s) {
                const std::uint32_t n = at[s][b];
                at[s][b] = sum;
                sum += n;
            }
            if (sum - begin > 1)
                m_groups.push_back(
                    {group.begin + begin, sum - begin, group.depth, byte + 1, !group.inScratch});
            else if (sum - begin == 1)
                singles[singleCount++] = begin;
        }
        Item* to = Other(group);
        const unsigned shift = 56 - 8 * byte;
        if (streams == 1)
            Scatter<1>(from, to, count, shift, at);
        else
            Scatter<kStreams>(from, to, count, shift, at);
        // A bucket of one item is in its place: home it.
        if (!group.inScratch) {
            for (std::size_t k = 0; k < singleCount; ++k)
                m_home[group.begin + singles[k]] = to[singles[k]];
        }
    }

    // Every key of the group is the same: the names that end within it come first, shorter
    // before longer (the padding met zero bytes), then in walk order, home; the others go on
    // with the next eight bytes, into the other array.
    void GoDeeper(const Group& group) {
        const Item* from = Where(group);
        const std::size_t deeper = group.depth + 8;
        std::size_t ended = 0;
        for (std::size_t i = 0; i < group.count; ++i)
            ended += from[i].size <= deeper ? 1 : 0;
        Item* home = m_home + group.begin;
        Item* to = Other(group) + ended;
        std::size_t goingOn = 0;
        std::size_t endedAt = 0;
        for (std::size_t i = 0; i < group.count; ++i) {
            if (from[i].size <= deeper) {
                home[endedAt++] = from[i];
                continue;
            }
            // The names are read out of walk order now, each behind two other reads (the
            // file's place in the list, its record): all three are asked for ahead of time.
            if (group.depth > 0) {
                if (i + 3 * kAhead < group.count)
                    Prefetch(m_files.data() + from[i + 3 * kAhead].row);
                if (i + 2 * kAhead < group.count)
                    Prefetch(m_files[from[i + 2 * kAhead].row]);
                if (i + kAhead < group.count && from[i + kAhead].size > deeper)
                    Prefetch(NameOf(from[i + kAhead]).data() + deeper);
            }
            Item item = from[i];
            if (group.depth == 0) {
                item.key = item.next;
            } else {
                const std::string_view name = NameOf(item);
                item.key = KeyAt(name.data(), name.size(), deeper, m_lower);
            }
            to[goingOn++] = item;
        }
        const auto shorter = [](const Item& a, const Item& b) {
            return a.size != b.size ? a.size < b.size : a.row < b.row;
        };
        if (!std::is_sorted(home, home + ended, shorter))
            std::sort(home, home + ended, shorter);
        if (goingOn == 1 && !group.inScratch)
            home[ended] = to[0];
        else if (goingOn > 1)
            m_groups.push_back({group.begin + ended, goingOn, SkipShared(to, goingOn, deeper), 0,
                                !group.inScratch});
    }

    // Names that agree in a long run of bytes would take three passes for every eight of
    // them. Where every key made at `depth` is the same, the names are compared with the
    // first to find where the first of them parts from it or ends; the keys are made at the
    // last step of eight bytes before that, and that depth is returned.
    std::size_t SkipShared(Item* items, std::size_t count, std::size_t depth) const {
        if (count <= kSmall)
            return depth;
        for (std::size_t i = 0; i < count; ++i) {
            if (items[i].key != items[0].key || items[i].size < depth + 16)
                return depth;
        }
        const std::string_view first = NameOf(items[0]);
        std::size_t agree = first.size();
        for (std::size_t i = 1; i < count; ++i) {
            const std::string_view name = NameOf(items[i]);
            const std::size_t end = std::min(agree, name.size());
            std::size_t k = std::min(depth + 8, end);
            // Mostly the bytes are the same as they stand: eight at a time while they are.
            while (k + 8 <= end && std::memcmp(name.data() + k, first.data() + k, 8) == 0)
                k += 8;
            while (k < end && m_lower[static_cast<unsigned char>(name[k])] ==
                                  m_lower[static_cast<unsigned char>(first[k])])
                ++k;
            agree = k;
            if (agree < depth + 16)
                return depth;
        }
        const std::size_t skipped = depth + (agree - depth) / 8 * 8;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view name = NameOf(items[i]);
            items[i].key = KeyAt(name.data(), name.size(), skipped, m_lower);
        }
        return skipped;
    }

    const Files& m_files;
    const LowerTable& m_lower;
    Item* m_home = nullptr;
    ItemBuffer m_scratchBuffer;
    Item* m_scratch = nullptr;
    std::vector<Group> m_groups;
    Counts m_counts;
};

// The order made on several threads in one go, since each RunInParts wakes or starts its
// helper threads, which takes tens of microseconds. The rows are read in slices of the walk; each
// row goes to one of the runs that sampled splitters of the first sixteen lower-cased bytes cut the
// order into, so that runs follow one another in name order and rows with equal beginnings share a
// run. Each run is then ordered on its own. A thread waits only for work that a running thread has
// taken (the setting up, the last slices), so the parts need not run at the same time.
class NameOrder {
public:
    // `order` is made as long as `files`.
    NameOrder(const Files& files, unsigned parts, std::vector<std::uint32_t>& order)
        : m_files(files),
          m_lower(LowerCp1251Table()),
          m_count(files.size()),
          m_order(order),
          m_parts(parts) {}

    // Run by every part: the first to come sets up, then each reads slices while any is
    // left, then orders runs. The items of a slice, then of a run, are held by the part
    // itself, in memory that stays in its cache. One run is left to part 0, the calling
    // thread's.
    void Work(unsigned part) {
        if (!m_setUpTaken.exchange(true)) {
            // The other parts' threads are still being woken or started meanwhile.
            try {
                SetUp();
            } catch (...) {
                m_failed = true;
                m_setUp.store(true, std::memory_order_release);
                throw;
            }
            m_setUp.store(true, std::memory_order_release);
        }
        while (!m_setUp.load(std::memory_order_acquire))
            std::this_thread::yield();
        if (m_failed || (m_runs == 1 && part != 0))
            return;
        ItemBuffer local;
        std::vector<std::uint8_t> runOf;
        for (std::size_t slice = m_nextSlice++; slice < m_slices; slice = m_nextSlice++) {
            try {
                ReadSlice(slice, local, runOf);
            } catch (...) {
                m_failed = true;
                EndSlice();
                throw;
            }
            EndSlice();
        }
        while (!m_runsReady.load(std::memory_order_acquire))
            std::this_thread::yield();
        if (m_failed)
            return;
        RunSorter sorter(m_files, m_lower);
        for (std::size_t run = m_nextRun++; run < m_runs; run = m_nextRun++)
            OrderRun(run, sorter, local);
    }

private:
    static constexpr unsigned kSlicesPerPart = 4;
    static constexpr unsigned kRunsPerPart = 8;
    static constexpr std::size_t kSamplesPerRun = 16;
    static constexpr std::size_t kSampleAhead = 8;
    // Splitters are looked up in two steps of kFan - 1 at once.
    static constexpr std::size_t kFan = 8;
    static constexpr std::size_t kMostRuns = kFan * kFan;
    static constexpr std::size_t kNearAhead = 16;
    static constexpr std::size_t kFarAhead = 32;

    void SetUp() {
        if (m_parts > 1)
            ChooseSplitters(std::min<std::size_t>(kRunsPerPart * m_parts, kMostRuns));
        // With one run (every sample begins with the same sixteen bytes) the part that sorts
        // it reads it too: the others would only hand it their slices through memory.
        if (m_runs > 1)
            m_slices = kSlicesPerPart * m_parts;
        if (m_runs == 1) {
            m_sorted.reset(new Item[m_count]);
        } else {
            m_staged.reset(new Item[m_count]);
            m_segments.resize(m_slices * m_runs);
            m_runBegin.resize(m_runs + 1);
        }
        m_order.resize(m_count);
    }

    // Where one slice's rows of one run lie in m_staged.
    struct Segment {
        std::uint32_t begin = 0;
        std::uint32_t count = 0;
    };

    // Splitters at even steps of the sorted prefixes of rows taken at even steps of the walk
    // (none where all are the same), padded with the largest prefix, which no row exceeds.
    void ChooseSplitters(std::size_t runs) {
        const std::size_t samples = std::min(m_count, runs * kSamplesPerRun);
        std::vector<Prefix> prefixes(samples);
        const auto fileOf = [&](std::size_t k) {
            return m_files.data() + (2 * k + 1) * m_count / (2 * samples);
        };
        for (std::size_t k = 0; k < samples; ++k) {
            // Each sample is three reads, one after another, far from the others: the next
            // samples' are asked for meanwhile.
            if (k + 3 * kSampleAhead < samples)
                Prefetch(fileOf(k + 3 * kSampleAhead));
            if (k + 2 * kSampleAhead < samples && *fileOf(k + 2 * kSampleAhead))
                Prefetch(*fileOf(k + 2 * kSampleAhead));
            if (k + kSampleAhead < samples && *fileOf(k + kSampleAhead))
                Prefetch((*fileOf(k + kSampleAhead))->Name().data());
            prefixes[k] = PrefixOf(ItemOf(*fileOf(k), 0, m_lower));
        }
        std::sort(prefixes.begin(), prefixes.end());
        if (prefixes.front() == prefixes.back())
            runs = 1;
        for (std::size_t run = 1; run < runs; ++run) {
            const Prefix prefix = prefixes[run * samples / runs];
            if (m_splitterCount == 0 || m_splitters[m_splitterCount - 1] != prefix)
                m_splitters[m_splitterCount++] = prefix;
        }
        m_runs = m_splitterCount + 1;
        std::fill(m_splitters.begin() + static_cast<std::ptrdiff_t>(m_splitterCount),
                  m_splitters.end(), kHighestPrefix);
    }

    // The run of a prefix: how many splitters are below it. Every kFan-th splitter first,
    // then the kFan - 1 before the first of those that is not below: each step compares
    // all of its splitters at once, without a branch.
    unsigned RunOf(Prefix prefix) const {
        const Prefix* splitters = m_splitters.data();
        std::size_t group = 0;
        for (std::size_t k = 1; k < kFan; ++k)
            group += splitters[k * kFan - 1] < prefix ? 1 : 0;
        const Prefix* within = splitters + group * kFan;
        std::size_t run = group * kFan;
        for (std::size_t k = 0; k + 1 < kFan; ++k)
            run += within[k] < prefix ? 1 : 0;
        return static_cast<unsigned>(run);
    }

    // The slice's items in walk order: with one run, at their own places in m_sorted;
    // with several, in `local`, then grouped by run into the slice's places of m_staged.
    void ReadSlice(std::size_t slice, ItemBuffer& local, std::vector<std::uint8_t>& runOf) {
        const PartRange range =
            RangeOfPart(m_count, static_cast<unsigned>(m_slices), static_cast<unsigned>(slice));
        const std::size_t count = range.end - range.begin;
        const CatalogFile* const* files = m_files.data() + range.begin;
        const bool split = m_runs > 1;
        Item* items = split ? local.Hold(count) : m_sorted.get() + range.begin;
        if (split)
            runOf.resize(count);
        std::array<std::uint32_t, kMostRuns> at{};
        for (std::size_t i = 0; i < count; ++i) {
            // The records and names are spread over the folders' storage: asking for them
            // well ahead keeps several on the way at once.
            if (i + kFarAhead < count && files[i + kFarAhead])
                Prefetch(files[i + kFarAhead]);
            if (i + kNearAhead < count && files[i + kNearAhead])
                Prefetch(files[i + kNearAhead]->Name().data());
            items[i] = ItemOf(files[i], range.begin + i, m_lower);
        }
        if (!split)
            return;
        // Not in the reading loop, which waits on memory and would hold this back.
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned run = RunOf(PrefixOf(items[i]));
            runOf[i] = static_cast<std::uint8_t>(run);
            ++at[run];
        }
        std::uint32_t begin = static_cast<std::uint32_t>(range.begin);
        Segment* segments = m_segments.data() + slice * m_runs;
        for (std::size_t run = 0; run < m_runs; ++run) {
            segments[run] = {begin, at[run]};
            at[run] = begin;
            begin += segments[run].count;
        }
        Item* staged = m_staged.get();
        for (std::size_t i = 0; i < count; ++i)
            staged[at[runOf[i]]++] = items[i];
    }

    // The last slice to end places the runs one after another.
    void EndSlice() {
        if (++m_slicesEnded != m_slices)
            return;
        if (m_runs > 1 && !m_failed) {
            std::size_t begin = 0;
            for (std::size_t run = 0; run < m_runs; ++run) {
                m_runBegin[run] = begin;
                for (std::size_t slice = 0; slice < m_slices; ++slice)
                    begin += m_segments[slice * m_runs + run].count;
            }
            m_runBegin[m_runs] = begin;
        }
        m_runsReady.store(true, std::memory_order_release);
    }

    // With several runs, the run's rows of every slice, slice after slice (in walk order),
    // are gathered into `local` and sorted there.
    void OrderRun(std::size_t run, RunSorter& sorter, ItemBuffer& local) {
        if (m_runs == 1) {
            sorter.Sort(m_sorted.get(), m_count);
            for (std::size_t i = 0; i < m_count; ++i)
                m_order[i] = m_sorted[i].row;
            return;
        }
        const std::size_t begin = m_runBegin[run];
        const std::size_t count = m_runBegin[run + 1] - begin;
        Item* items = local.Hold(count);
        Item* to = items;
        for (std::size_t slice = 0; slice < m_slices; ++slice) {
            const Segment& segment = m_segments[slice * m_runs + run];
            to = std::copy(m_staged.get() + segment.begin,
                           m_staged.get() + segment.begin + segment.count, to);
        }
        sorter.Sort(items, count);
        for (std::size_t i = 0; i < count; ++i)
            m_order[begin + i] = items[i].row;
    }

    const Files& m_files;
    const LowerTable& m_lower;
    const std::size_t m_count;
    std::vector<std::uint32_t>& m_order;
    const unsigned m_parts;
    std::size_t m_slices = 1;
    std::size_t m_runs = 1;
    std::array<Prefix, kMostRuns> m_splitters;  // sorted, those past the count padding
    std::size_t m_splitterCount = 0;
    std::unique_ptr<Item[]> m_sorted;  // with one run, every row
    std::unique_ptr<Item[]> m_staged;  // each slice's rows grouped by run
    std::vector<Segment> m_segments;   // per slice, per run
    std::vector<std::size_t> m_runBegin;
    std::atomic<bool> m_setUpTaken{false};
    std::atomic<bool> m_setUp{false};
    std::atomic<std::size_t> m_nextSlice{0};
    std::atomic<std::size_t> m_slicesEnded{0};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_runsReady{false};
    std::atomic<std::size_t> m_nextRun{0};
};

}  // namespace

std::vector<std::uint32_t> RowOrderByNameInParts(const std::vector<const CatalogFile*>& files,
                                                 unsigned parts) {
    const std::size_t count = files.size();
    std::vector<std::uint32_t> order;
    if (count < 2) {
        order.resize(count);
        return order;
    }
    parts = static_cast<unsigned>(std::clamp<std::size_t>(count / 2, 1, std::max(parts, 1u)));
    NameOrder job(files, parts, order);
    RunInParts(parts, [&](unsigned part) { job.Work(part); });
    return order;
}

}  // namespace nemra
