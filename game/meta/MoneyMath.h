#pragma once
#include <climits>
#include <cstdint>

// Money, prices and upgrade levels are 32-bit saved integers: every sum and product of them stops at
// the largest value instead of wrapping round to a negative one (and a negative one counts as 0).
namespace MoneyMath {

inline int clampToInt(int64_t value) {
    if (value < 0) return 0;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// `a` plus `b`, never past the largest int and never below 0.
inline int add(int a, int b) { return clampToInt(static_cast<int64_t>(a) + static_cast<int64_t>(b)); }

// `a` times `b`, never past the largest int and never below 0.
inline int times(int a, int b) { return clampToInt(static_cast<int64_t>(a) * static_cast<int64_t>(b)); }

// The level after `level`; the largest level stays where it is.
inline int nextLevel(int level) { return level == INT_MAX ? level : level + 1; }

}  // namespace MoneyMath
