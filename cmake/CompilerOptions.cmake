# Flags shared by every target of the project, through bestcircle::options.
add_library(bestcircle_options INTERFACE)
add_library(bestcircle::options ALIAS bestcircle_options)

# Results must be bit-identical across builds: no fused multiply-add and no
# value-changing optimisations.
target_compile_options(bestcircle_options INTERFACE -ffp-contract=off -fno-fast-math)

target_compile_options(bestcircle_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Woverloaded-virtual)
# GCC 12 reports -Wrestrict inside std::string concatenation at -O3, with
# impossible sizes (GCC bug 105329); the warning is fixed in GCC 13.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(bestcircle_options INTERFACE -Wno-restrict)
endif()
if(BESTCIRCLE_WERROR)
  target_compile_options(bestcircle_options INTERFACE -Werror)
endif()

if(BESTCIRCLE_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(bestcircle_options INTERFACE ${_san})
  target_link_options(bestcircle_options INTERFACE ${_san})
endif()

# ThreadSanitizer; it cannot be combined with AddressSanitizer.
option(BESTCIRCLE_TSAN "Build with ThreadSanitizer" OFF)
if(BESTCIRCLE_TSAN)
  if(BESTCIRCLE_SANITIZE)
    message(FATAL_ERROR "BESTCIRCLE_TSAN and BESTCIRCLE_SANITIZE cannot be combined")
  endif()
  set(_tsan -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(bestcircle_options INTERFACE ${_tsan})
  target_link_options(bestcircle_options INTERFACE ${_tsan})
endif()
