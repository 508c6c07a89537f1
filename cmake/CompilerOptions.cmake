# Flags shared by every target of the project, through bestcircle::options.
add_library(bestcircle_options INTERFACE)
add_library(bestcircle::options ALIAS bestcircle_options)

# Results must be bit-identical across builds: no fused multiply-add and no
# value-changing optimisations.
target_compile_options(bestcircle_options INTERFACE -ffp-contract=off -fno-fast-math)

target_compile_options(bestcircle_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Woverloaded-virtual)
if(BESTCIRCLE_WERROR)
  target_compile_options(bestcircle_options INTERFACE -Werror)
endif()

if(BESTCIRCLE_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(bestcircle_options INTERFACE ${_san})
  target_link_options(bestcircle_options INTERFACE ${_san})
endif()
