# The arithmetic is defined on the x87 80-bit extended format, which only
# x86-64 gives us as `long double`; refuse anything else early.
if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  message(FATAL_ERROR "bestcircle needs x86-64 (80-bit long double); got ${CMAKE_SYSTEM_PROCESSOR}")
endif()
if(CMAKE_CXX_FLAGS MATCHES "fast-math|Ofast")
  message(FATAL_ERROR "-ffast-math changes results; build without it")
endif()
