#pragma once

namespace bestcircle::testing_support {

// Whether this build runs under a sanitizer whose shadow memory needs an
// unlimited address space: memory limits cannot be tried there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace bestcircle::testing_support
