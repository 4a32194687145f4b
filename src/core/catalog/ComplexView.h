#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nemra {

// The number of a document complex.
using ComplexId = std::int16_t;

// A read-only view of consecutive complex numbers, as std::string_view is of characters: it
// owns nothing, is cheap to copy and is valid as long as what it views. An entry hands one out
// for its complexes; a setter takes one and copies what it views.
class ComplexView {
public:
    using value_type = ComplexId;
    using const_iterator = const ComplexId*;
    using iterator = const_iterator;

    constexpr ComplexView() noexcept = default;
    constexpr ComplexView(const ComplexId* data, std::size_t size) noexcept
        : m_data(data), m_size(size) {}
    // The vector's elements, while the vector keeps them (implicit, as a span converts).
    ComplexView(const std::vector<ComplexId>& ids) noexcept
        : m_data(ids.data()), m_size(ids.size()) {}

    constexpr const ComplexId* data() const noexcept { return m_data; }
    constexpr std::size_t size() const noexcept { return m_size; }
    constexpr bool empty() const noexcept { return m_size == 0; }
    constexpr const_iterator begin() const noexcept { return m_data; }
    constexpr const_iterator end() const noexcept { return m_data + m_size; }
    constexpr ComplexId operator[](std::size_t i) const noexcept { return m_data[i]; }

    // A copy that owns its numbers.
    std::vector<ComplexId> ToVector() const { return {begin(), end()}; }

    // The same numbers in the same order.
    friend bool operator==(ComplexView a, ComplexView b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator!=(ComplexView a, ComplexView b) noexcept { return !(a == b); }

private:
    const ComplexId* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace nemra
