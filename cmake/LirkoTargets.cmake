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
    if(LIRKO_SANITIZE_THREAD)
        target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=thread)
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
    lirko_use_test_headers(${target})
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

set(LIRKO_COMMON_HEADERS <algorithm> <cstdint> <functional> <memory> <optional> <string> <vector>
                         <QByteArray> <QObject> <QString> <QStringList> <QVariant>)
set(LIRKO_WIDGET_HEADERS <QAbstractItemView> <QApplication> <QKeyEvent> <QLabel> <QLineEdit>
                         <QPushButton> <QWidget>)

# Precompiled headers: the headers most files include, compiled once instead of once per file.
# A layer library asks for its own set; a library with few files gains nothing from it.
#   lirko_precompile(target [WIDGETS])
function(lirko_precompile target)
    if(NOT LIRKO_PRECOMPILE_HEADERS)
        return()
    endif()
    cmake_parse_arguments(ARG "WIDGETS" "" "" ${ARGN})
    set(headers ${LIRKO_COMMON_HEADERS})
    if(ARG_WIDGETS)
        list(APPEND headers ${LIRKO_WIDGET_HEADERS})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The test programs share one set, made once by lirko_test_headers (tests/CMakeLists.txt); a
# shared set needs the same definitions in every program that uses it, so each links Qt Widgets.
# Qt Test defines macros naming each program's own folder: a program that links it gets a set
# of its own instead.
function(lirko_use_test_headers target)
    if(NOT LIRKO_PRECOMPILE_HEADERS)
        return()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(Qt6::Test IN_LIST libraries)
        # Worth a set of its own only with several files.
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        if(count GREATER 2)
            target_precompile_headers(${target} PRIVATE ${LIRKO_COMMON_HEADERS}
                                      ${LIRKO_WIDGET_HEADERS} <QTest> <gtest/gtest.h>)
        endif()
    else()
        target_link_libraries(${target} PRIVATE Qt6::Widgets GTest::gtest)
        target_precompile_headers(${target} REUSE_FROM lirko_test_headers)
    endif()
endfunction()
