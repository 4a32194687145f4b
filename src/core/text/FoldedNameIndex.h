#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/CaseFolding.h"

namespace nemra {

// Keys (small numbers) by name ignoring letter case, with open addressing: a directory of many
// names needs no allocation per name, and the stored hash spares most name comparisons. The
// caller maps a key back to its name. Slots are small, so that a table for 100 000 names stays
// within the caches.
class FoldedNameIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Room for `capacity` names; no more may be entered.
    explicit FoldedNameIndex(std::size_t capacity);

    // The key of `name`; when there is none, `key` is entered for it and kNone returned. Of
    // names equal ignoring case, the one entered first keeps its key. `keyName(key)` gives the
    // name of a key entered earlier.
    template <typename KeyName>
    std::size_t FindOrInsert(std::string_view name, std::size_t key, const KeyName& keyName) {
        const std::uint32_t hash = Hash(name);
        for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
            Slot& slot = m_slots[i];
            if (slot.key == kEmpty) {
                slot = Slot{hash, static_cast<std::uint32_t>(key)};
                return kNone;
            }
            if (slot.hash == hash && EqualsNoCase(keyName(slot.key), name))
                return slot.key;
        }
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        std::uint32_t hash;
        std::uint32_t key;
    };

    std::size_t Mask() const { return m_slots.size() - 1; }
    std::uint32_t Hash(std::string_view name) const {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the folded bytes
        for (const char c : name) {
            h ^= m_fold[static_cast<unsigned char>(c)];
            h *= 1099511628211ull;
        }
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }

    const std::array<unsigned char, 256>& m_fold;
    std::vector<Slot> m_slots;
};

}  // namespace nemra
