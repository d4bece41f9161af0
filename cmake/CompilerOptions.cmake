option(CLOUDQUORRAL_WERROR "Treat warnings as errors" OFF)
set(CLOUDQUORRAL_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize=")

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

add_compile_options(-Wall -Wextra)
if(CLOUDQUORRAL_WERROR)
  add_compile_options(-Werror)
endif()

if(CLOUDQUORRAL_SANITIZE)
  add_compile_options(-fsanitize=${CLOUDQUORRAL_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${CLOUDQUORRAL_SANITIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-tsan) # GCC remarks on every fence inside Asio
  endif()
endif()
