# The fuzz build: every library the targets reach is instrumented for libFuzzer's coverage and
# for AddressSanitizer and UndefinedBehaviorSanitizer, so a fault deep in a layer is caught where
# it happens. Only clang has libFuzzer.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LIRKO_BUILD_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
