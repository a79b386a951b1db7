# Per-target settings, so no flag leaks into targets we do not own.
function(lirko_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual)
    if(LIRKO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(LIRKO_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# A layer library: sources given, headers found beside them, include root is src/.
function(lirko_add_library target)
    add_library(${target} STATIC ${ARGN})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    lirko_target_defaults(${target})
endfunction()

# One GoogleTest program, registered with CTest test by test.
function(lirko_add_gtest target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    lirko_target_defaults(${target})
    set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    # One label: a list would not survive the way to the discovered tests.
    if(ARG_LABELS)
        list(LENGTH ARG_LABELS label_count)
        if(label_count GREATER 1)
            message(FATAL_ERROR "${target}: give one label")
        endif()
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
