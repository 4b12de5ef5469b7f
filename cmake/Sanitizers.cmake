# AddressSanitizer and UndefinedBehaviorSanitizer for every target (SOL_SANITIZE). Undefined
# behaviour stops the program instead of printing and going on, so a test cannot pass over it.
set(SOL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
add_compile_options(${SOL_SANITIZER_FLAGS})
add_link_options(-fsanitize=address,undefined)
# GCC's flow analysis under the sanitizers' instrumentation reports uninitialised members inside
# the standard library's own std::function and std::regex; the normal build keeps the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-maybe-uninitialized)
endif()
