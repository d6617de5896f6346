// Included first in every web-build file: emscripten 3.1.6's libc++ has no
// std::bit_cast, which clang's builtin provides as the standard defines it.
#pragma once
#ifdef __cplusplus
#include <type_traits>
#include <version>
#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
#endif
