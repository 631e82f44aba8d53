# The settings that every target shares, and the functions with which the folders declare their targets.
# Each function takes `SOURCES file...` and `USES target...`.

option(SUITE_TESTS "Build the tests and benchmarks" ON)
option(SUITE_FUZZ "Link the fuzz targets with libFuzzer" OFF)
set(SUITE_SANITIZERS "" CACHE STRING "The value of -fsanitize=")

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
# Every product stands one folder below the tree, in the build as installed, so both use the installed search path.
# The build's own would be padded with empty entries, which the dynamic loader takes for the working directory.
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")

find_program(CCACHE ccache)
if(CCACHE)
    # Relative paths let several checkouts share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()

include_directories(${CMAKE_SOURCE_DIR})
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -fno-semantic-interposition)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    # GCC 12 raises these inside std::string and std::optional for correct code.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
endif()
add_link_options(LINKER:--as-needed)
if(SUITE_SANITIZERS)
    add_compile_options(-fsanitize=${SUITE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${SUITE_SANITIZERS})
else()
    add_link_options(LINKER:--no-undefined)
endif()
if(SUITE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

file(CREATE_LINK ${CMAKE_SOURCE_DIR}/share ${CMAKE_BINARY_DIR}/share SYMBOLIC)
install(DIRECTORY share/ DESTINATION share USE_SOURCE_PERMISSIONS)

add_custom_target(products)
add_custom_target(benchmarks)

# Adds every folder directly below `parent` that has a CMakeLists.txt.
function(suite_add_subdirectories parent)
    cmake_path(ABSOLUTE_PATH parent)
    file(GLOB lists CONFIGURE_DEPENDS ${parent}/*/CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

function(_suite_product name folder)
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${folder}
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${folder})
    install(TARGETS ${name} DESTINATION ${folder})
    add_dependencies(products ${name})
endfunction()

# The names in `uses`, each platform library that has a static twin standing for the twin in a program that
# asks for STATIC_PLATFORM, however deep below the program it is named.
function(_suite_uses variable uses)
    set(chosen)
    foreach(use IN LISTS uses)
        if(TARGET ${use}_static)
            list(APPEND chosen "$<IF:$<BOOL:$<TARGET_PROPERTY:SUITE_STATIC_PLATFORM>>,${use}_static,${use}>")
        else()
            list(APPEND chosen ${use})
        endif()
    endforeach()
    set(${variable} ${chosen} PARENT_SCOPE)
endfunction()

# Code that programs, modules and tests link.
function(suite_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
    add_library(${name} STATIC ${arg_SOURCES})
    _suite_uses(uses "${arg_USES}")
    target_link_libraries(${name} PUBLIC ${uses})
endfunction()

# A part of the platform layer. It is shared, so that a program and the modules it loads see one state.
# What it names under HIDES (Qt, libzip) does not reach its users. STATIC_TWIN adds NAME_static, the same code as a
# static library, for the programs that load no module and start faster without any shared C++ library.
function(suite_platform_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "STATIC_TWIN" "" "SOURCES;USES;HIDES")
    add_library(${name} SHARED ${arg_SOURCES})
    target_link_libraries(${name} PUBLIC ${arg_USES} PRIVATE ${arg_HIDES})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME pelorin-${name})
    _suite_product(${name} lib)
    if(arg_STATIC_TWIN)
        add_library(${name}_static STATIC EXCLUDE_FROM_ALL ${arg_SOURCES})
        list(TRANSFORM arg_USES APPEND _static OUTPUT_VARIABLE twins)
        target_link_libraries(${name}_static PUBLIC ${twins} ${arg_HIDES})
    endif()
endfunction()

# Links the static twins of the platform libraries and the C++ runtime into the executable.
function(_suite_static_platform target)
    set_target_properties(${target} PROPERTIES SUITE_STATIC_PLATFORM ON SKIP_BUILD_RPATH ON INSTALL_RPATH "")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
endfunction()

# A program. STATIC_PLATFORM, for a program that loads no module, links the static twins of the platform libraries
# and the C++ runtime into it, so that the dynamic loader has only the C library to map and bind at each start.
# Every platform library below such a program must have a twin.
function(suite_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "STATIC_PLATFORM" "" "SOURCES;USES")
    add_executable(${name} ${arg_SOURCES})
    _suite_uses(uses "${arg_USES}")
    target_link_libraries(${name} PRIVATE ${uses})
    if(arg_STATIC_PLATFORM)
        _suite_static_platform(${name})
    endif()
    _suite_product(${name} bin)
endfunction()

# A shell script that stands in bin/ beside the programs.
function(suite_script file)
    cmake_path(GET file FILENAME name)
    configure_file(${file} ${CMAKE_BINARY_DIR}/bin/${name} COPYONLY)
    install(PROGRAMS ${file} DESTINATION bin)
endfunction()

# A library that is loaded by name and shows only its EXPORTS, which are extern "C".
function(suite_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES;EXPORTS")
    add_library(${name} MODULE ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_USES})
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
    file(CONFIGURE OUTPUT ${script} CONTENT "{ global: ${arg_EXPORTS}; local: *; };")
    target_link_options(${name} PRIVATE LINKER:--version-script=${script})
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${script})
    _suite_product(${name} lib)
endfunction()

# The GoogleTest program NAME_test, whose cases are called NAME.Suite.Case. It is built one folder below the build
# tree, as the products are, and so finds lib/ and share/. RUNS names the programs and modules that it starts or loads.
function(suite_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES;RUNS")
    add_executable(${name}_test ${arg_SOURCES})
    target_link_libraries(${name}_test PRIVATE ${arg_USES} test_support)
    target_compile_options(${name}_test PRIVATE -O0)
    set_target_properties(${name}_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
    if(arg_RUNS)
        add_dependencies(${name}_test ${arg_RUNS})
    endif()
    gtest_discover_tests(${name}_test TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
endfunction()

# The fuzz target NAME_fuzz. Outside the fuzz preset it replays corpus/NAME/ as the test fuzz.NAME.
function(suite_fuzzer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
    add_executable(${name}_fuzz ${arg_SOURCES})
    target_link_libraries(${name}_fuzz PRIVATE ${arg_USES})
    set_target_properties(${name}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzbin)
    if(SUITE_FUZZ)
        target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(${name}_fuzz PRIVATE fuzz_replay)
        add_test(NAME fuzz.${name} COMMAND ${name}_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    endif()
endfunction()

# The benchmark NAME_bench, which only the target `benchmarks` builds. STATIC_PLATFORM is as for a program, for a
# benchmark whose whole run is timed against a program that starts with the C library alone.
function(suite_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "STATIC_PLATFORM" "" "SOURCES;USES")
    add_executable(${name}_bench EXCLUDE_FROM_ALL ${arg_SOURCES})
    _suite_uses(uses "${arg_USES}")
    target_link_libraries(${name}_bench PRIVATE ${uses})
    set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchbin)
    if(arg_STATIC_PLATFORM)
        _suite_static_platform(${name}_bench)
    endif()
    add_dependencies(benchmarks ${name}_bench)
endfunction()

# Writes layers/targets.txt into the build folder, the link graph that cmake/layers.py checks the includes against,
# and adds that check as the test `layers`. The top-level list calls it last, when every target is known. A line
# holds a target's name, its folder, its sources, the libraries it links and those that its users link through it,
# separated by tabs; the items of a field are separated by spaces.
function(suite_check_layers)
    set(folders ${CMAKE_SOURCE_DIR})
    set(content)
    while(folders)
        list(POP_FRONT folders folder)
        get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${below})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
                continue()
            endif()
            get_target_property(sources ${target} SOURCES)
            get_target_property(links ${target} LINK_LIBRARIES)
            get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
            cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
            set(line ${target} ${relative})
            foreach(field IN ITEMS sources links interface)
                if(NOT ${field})
                    set(${field} "")
                endif()
                list(JOIN ${field} " " ${field})
                list(APPEND line "${${field}}")
            endforeach()
            list(JOIN line "\t" line)
            string(APPEND content "${line}\n")
        endforeach()
    endwhile()
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers/targets.txt CONTENT "${content}" @ONLY)
    if(SUITE_TESTS)
        add_test(NAME layers COMMAND /usr/bin/python3 -B ${CMAKE_SOURCE_DIR}/cmake/layers.py ${CMAKE_BINARY_DIR})
    endif()
endfunction()
