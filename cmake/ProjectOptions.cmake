# Warnings and sanitizers shared by every target of the project.
add_library(trx1_options INTERFACE)
target_compile_options(trx1_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                              -Woverloaded-virtual -Wcast-qual -Wformat=2 -Wimplicit-fallthrough)
if(TRX1_WERROR)
    target_compile_options(trx1_options INTERFACE -Werror)
endif()
if(TRX1_SANITIZE)
    target_compile_options(trx1_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=all)
    target_link_options(trx1_options INTERFACE -fsanitize=address,undefined)
endif()
if(TRX1_TSAN)
    target_compile_options(trx1_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(trx1_options INTERFACE -fsanitize=thread)
endif()
if(TRX1_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzz targets need clang (CXX=clang++)")
    endif()
    # Coverage feedback in every library; the targets themselves link libFuzzer's main.
    target_compile_options(trx1_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                  -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(trx1_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
endif()

# trx1_add_test(NAME SOURCES... LIBS ...): one GoogleTest executable registered with ctest.
function(trx1_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main trx1_options)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
