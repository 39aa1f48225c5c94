/*
 * Wraps std::array so that valid indexes run from 1 to N.
 */
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

// A fixed-size array indexed from 1, as every table of the questionnaire is.
template <typename T, std::size_t N> struct OneBased {
    std::array<T, N> items{};

    constexpr T& operator[](int i)
    {
        // With N = 7, index 1 reads items[0] and index 7 reads items[6]; the range is checked only
        // in builds where NDEBUG is not defined.
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        return items[static_cast<std::size_t>(i - 1)];
    }
    constexpr const T& operator[](int i) const
    {
        assert(i >= 1 && static_cast<std::size_t>(i) <= N);
        return items[static_cast<std::size_t>(i - 1)];
    }
    static constexpr int size() { return static_cast<int>(N); }
    constexpr bool operator==(const OneBased&) const = default;
};
