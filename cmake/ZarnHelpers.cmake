# Helpers shared by the subsystem CMakeLists files.

# zarn_sources(<out-var> <dir>): every .cpp directly in <dir>.
function(zarn_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# A subsystem is built in two layers and one deliverable:
#
#   zarn_core(<name> LIBS <libs...>)          # in <sub>/CMakeLists.txt
#   zarn_ui(<name> LIBS <libs...>)            # in <sub>/ui/CMakeLists.txt
#   zarn_deliverable(<Name> CORE <core> [UI <ui>] DESCRIPTION <text>)
#
# The core and the ui are OBJECT libraries of every .cpp directly in the
# current folder. The core links only core libraries (never Qt: CI checks
# that no core source is compiled with Qt on its include path, see
# scripts/check-core-qt.sh); the ui links the core's libraries, Qt and the
# Qt floors (platform_qt, controls, widgets). The deliverable is the
# shared library made from both, with its version record; it passes on the
# libraries both layers use. Core tests link the core object library only
# (so they load no Qt), ui tests link the deliverable:
#
#   zarn_tests(<sub>_tests DIR tests LIBS <core>)
#   zarn_tests(<sub>_ui_tests DIR tests LIBS <Name> QT)
#
# Object files are linked only into targets that name the object library
# directly, so a program links either the core or the deliverable, never both.
function(zarn_core name)
  zarn_object_layer(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
endfunction()

# The ui also lists its headers, so that moc sees a header without a source.
function(zarn_ui name)
  zarn_object_layer(${name} HEADERS ${ARGN})
endfunction()

# The common part of zarn_core and zarn_ui.
function(zarn_object_layer name)
  cmake_parse_arguments(L "HEADERS" "" "LIBS" ${ARGN})
  zarn_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
  set(hdrs "")
  if(L_HEADERS)
    file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_library(${name} OBJECT ${srcs} ${hdrs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  set_target_properties(${name} PROPERTIES ZARN_LIBS "${L_LIBS}")
endfunction()

function(zarn_deliverable name)
  cmake_parse_arguments(D "PRERELEASE" "CORE;UI;PRODUCT;DESCRIPTION" "" ${ARGN})
  if(NOT D_PRODUCT)
    set(D_PRODUCT "ZARN")
  endif()
  add_library(${name} SHARED)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(layer ${D_CORE} ${D_UI})
    if(TARGET ${layer})
      get_target_property(libs ${layer} ZARN_LIBS)
      target_link_libraries(${name} PRIVATE ${layer})
      # The layers themselves stay private: only their libraries pass on.
      if(libs)
        list(REMOVE_ITEM libs ${D_CORE} ${D_UI})
      endif()
      if(libs)
        target_link_libraries(${name} PUBLIC ${libs})
      endif()
    endif()
  endforeach()
  if(D_PRERELEASE)
    zarn_version_record(${name} PRODUCT "${D_PRODUCT}" DESCRIPTION "${D_DESCRIPTION}" PRERELEASE)
  else()
    zarn_version_record(${name} PRODUCT "${D_PRODUCT}" DESCRIPTION "${D_DESCRIPTION}")
  endif()
endfunction()

# zarn_sources_using_paths(<out> <srcs...>)
# The sources that name ZARN_TEST_DATA_DIR or ZARN_SOURCE_DIR, directly or
# through a test header (of any tests/ folder) that does. Read when cmake
# runs: a test file that starts to use them needs cmake run again (its
# compiler says the name is not declared until then).
function(zarn_sources_using_paths out)
  set(pattern "ZARN_TEST_DATA_DIR|ZARN_SOURCE_DIR")
  get_property(using GLOBAL PROPERTY ZARN_PATH_HEADERS)
  get_property(known GLOBAL PROPERTY ZARN_PATH_HEADERS_KNOWN)
  if(NOT known)
    file(GLOB_RECURSE headers ${CMAKE_SOURCE_DIR}/*.h)
    list(FILTER headers INCLUDE REGEX "/tests/[^/]*\\.h$")
    set(using "")
    foreach(h ${headers})
      file(STRINGS ${h} hit REGEX "${pattern}")
      if(hit)
        get_filename_component(n ${h} NAME)
        list(APPEND using ${n})
      endif()
    endforeach()
    # Headers that include a header found above use the paths too.
    foreach(round RANGE 2)
      foreach(h ${headers})
        get_filename_component(n ${h} NAME)
        if(NOT n IN_LIST using)
          foreach(u ${using})
            file(STRINGS ${h} hit REGEX "#include .*[/\"]${u}\"")
            if(hit)
              list(APPEND using ${n})
              break()
            endif()
          endforeach()
        endif()
      endforeach()
    endforeach()
    set_property(GLOBAL PROPERTY ZARN_PATH_HEADERS "${using}")
    set_property(GLOBAL PROPERTY ZARN_PATH_HEADERS_KNOWN TRUE)
  endif()
  set(result "")
  foreach(s ${ARGN})
    file(STRINGS ${s} hit REGEX "${pattern}")
    if(NOT hit)
      foreach(u ${using})
        file(STRINGS ${s} hit REGEX "#include .*[/\"]${u}\"")
        if(hit)
          break()
        endif()
      endforeach()
    endif()
    if(hit)
      list(APPEND result ${s})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# zarn_tests(<name> DIR <dir> LIBS <libs...> [QT] [PROGRAM_TESTS <filter>])
# One test program per tests/ folder, every .cpp in it; each test case is
# discovered before it runs and runs in its own process with a fresh,
# private set of folders (see testsupport/).
function(zarn_tests name)
  cmake_parse_arguments(T "QT" "DIR;PROGRAM_TESTS" "LIBS" ${ARGN})
  if(ZARN_FUZZ OR (T_QT AND NOT ZARN_BUILD_UI))
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  if(T_QT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} zarn_test_main_qt GTest::gtest GTest::gmock)
    set(envs "QT_QPA_PLATFORM=offscreen")
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} zarn_test_main GTest::gtest GTest::gmock)
    # No Qt: nothing for moc to look at.
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    set(envs "")
  endif()
  # The checkout's paths go only to the files that use them (or include a
  # header of this folder that does), so the other files compile the same in
  # every checkout and a compiler cache serves them all. A unity build
  # gives them to the whole program instead: a source with definitions of
  # its own would be compiled alone, and a batch names its files by their
  # paths in the checkout anyway.
  get_target_property(unity ${name} UNITY_BUILD)
  set(path_defs ZARN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/data"
                ZARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(unity)
    target_compile_definitions(${name} PRIVATE ${path_defs})
  else()
    zarn_sources_using_paths(path_srcs ${srcs})
    set_property(SOURCE ${path_srcs} APPEND PROPERTY COMPILE_DEFINITIONS ${path_defs})
  endif()
  # Every test case has a time limit: a hang fails, named, instead of
  # holding up the run. A suite whose name ends in "Child" is the half of a
  # test that its parent test starts in a process of its own (with
  # --gtest_filter); it is not a test of its own and is not listed.
  # A sanitizer build runs several times slower: its limit is wider.
  # PROGRAM_TESTS is a GoogleTest filter of the tests that start X servers
  # or the real program: each of those gets a limit of its own, several
  # minutes, and shares half of it among all its waits
  # (ZARN_PROGRAM_TEST_SECONDS, see testsupport/qt/ChildProgram.h), so that
  # on a loaded machine a wait that gives up names its step and the limit
  # only ever ends a hang.
  # The limits only end a hang: the longest test takes under a minute on a
  # machine loaded to two or three times its cores.
  set(limit 300)
  set(program_limit 900)
  # Listing a program's tests starts it once before ctest runs it: a large
  # sanitized program loading its libraries on a busy machine takes far
  # longer than the 5 seconds CMake grants by default.
  set(discovery_limit 600)
  if(ZARN_SANITIZE OR ZARN_TSAN)
    set(limit 900)
    set(program_limit 2700)
  endif()
  # Each test carries its program's name as a label, so that a pass can run
  # the tests of some programs only (ctest -L). An empty environment is left
  # out: as a value of its own it would take the next word for its value.
  set(props LABELS ${name})
  if(envs)
    list(APPEND props ENVIRONMENT "${envs}")
  endif()
  if(T_PROGRAM_TESTS)
    # Only the files that use it, so the others compile as in any build
    # (in a unity build, the whole program: see the paths above).
    if(unity)
      target_compile_definitions(${name} PRIVATE ZARN_PROGRAM_TEST_SECONDS=${program_limit})
    endif()
    foreach(s ${srcs})
      file(STRINGS ${s} hit REGEX "ZARN_PROGRAM_TEST_SECONDS")
      if(hit AND NOT unity)
        set_property(SOURCE ${s} APPEND PROPERTY COMPILE_DEFINITIONS
                     ZARN_PROGRAM_TEST_SECONDS=${program_limit})
      endif()
    endforeach()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery_limit}
                         TEST_FILTER "-*Child.*:${T_PROGRAM_TESTS}" PROPERTIES TIMEOUT ${limit} ${props})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery_limit}
                         TEST_FILTER "${T_PROGRAM_TESTS}" PROPERTIES TIMEOUT ${program_limit} ${props})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery_limit}
                         TEST_FILTER "-*Child.*" PROPERTIES TIMEOUT ${limit} ${props})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZARN_TEST_PROGRAMS "${name}")
  set_property(TARGET ${name} PROPERTY ZARN_TEST_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# zarn_whole_test_programs(): called once, after every test program is made.
# Writes a second test list, <build>/whole-programs/, that runs each test
# program whole: all its tests in one process, shuffled. Run it with
#   GTEST_RANDOM_SEED=<n> ctest --test-dir <build>/whole-programs
# (without a seed GoogleTest picks one from the clock; either way each
# program prints the seed it used). scripts/test.sh runs it after the
# per-test runs. The list is not part of the build's own ctest run.
# A program whose target sets ZARN_WHOLE_SHARDS to n runs as n processes,
# each a fixed share of its tests in a shuffled order, so that one long
# program does not hold up a run on a machine of few cores.
function(zarn_whole_test_programs)
  get_property(programs GLOBAL PROPERTY ZARN_TEST_PROGRAMS)
  # A hang guard: a share of the window tests run whole under a sanitizer on
  # a machine loaded to four times its cores takes over 20 minutes.
  set(whole_limit 1200)
  if(ZARN_SANITIZE OR ZARN_TSAN)
    set(whole_limit 5400)
  endif()
  set(content "# Each test program run whole and shuffled; written by zarn_whole_test_programs.\n")
  foreach(name ${programs})
    get_target_property(dir ${name} ZARN_TEST_WORKING_DIRECTORY)
    get_target_property(shards ${name} ZARN_WHOLE_SHARDS)
    if(NOT shards)
      set(shards 1)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      set(test ${name})
      set(env "QT_QPA_PLATFORM=offscreen")
      if(shards GREATER 1)
        math(EXPR n "${shard} + 1")
        set(test "${name}:${n}of${shards}")
        string(APPEND env ";GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
      endif()
      string(APPEND content
             "add_test([=[${test}]=] \"$<TARGET_FILE:${name}>\" \"--gtest_shuffle\")\n"
             "set_tests_properties([=[${test}]=] PROPERTIES WORKING_DIRECTORY \"${dir}\" "
             "ENVIRONMENT \"${env}\" TIMEOUT ${whole_limit})\n")
    endforeach()
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/whole-programs/CTestTestfile.cmake CONTENT "${content}")
endfunction()

# zarn_version_record(<target> PRODUCT <name> DESCRIPTION <text> [PRERELEASE])
# Compiles a version record into <target>: product, company, copyright,
# four-part version and the pre-release flag.
function(zarn_version_record target)
  cmake_parse_arguments(V "PRERELEASE" "PRODUCT;DESCRIPTION" "" ${ARGN})
  set(ZV_TARGET ${target})
  set(ZV_PRODUCT ${V_PRODUCT})
  set(ZV_DESCRIPTION ${V_DESCRIPTION})
  set(ZV_MAJOR ${PROJECT_VERSION_MAJOR})
  set(ZV_MINOR ${PROJECT_VERSION_MINOR})
  set(ZV_PATCH ${PROJECT_VERSION_PATCH})
  set(ZV_BUILD ${PROJECT_VERSION_TWEAK})
  if(V_PRERELEASE)
    set(ZV_PRERELEASE 1)
  else()
    set(ZV_PRERELEASE 0)
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/version_${target}.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionRecord.cpp.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# zarn_warnings_as_errors(): called once, after every target is made.
# A warning in the project's own sources fails the build: every target of
# every folder compiles with -Werror (as a target's option, so that a unity
# build still batches its sources). The moc files AUTOMOC compiles are Qt's
# code and keep their warnings as warnings: they are compiled alone, with
# -Wno-error after the target's options. (AUTORCC's resource code, byte
# tables in a folder CMake names when it writes the build files, takes the
# target's options.) So do the warnings GCC 12's
# optimiser gives in the standard library's inlined string and regex code
# (bounds, overlaps and unset values it cannot rule out, along paths no
# input takes): which of them show up changes with the inlining of each
# source, and they are printed still.
function(zarn_warnings_as_errors)
  set(werror -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND werror -Wno-error=array-bounds -Wno-error=stringop-overflow
         -Wno-error=stringop-overread -Wno-error=restrict -Wno-error=maybe-uninitialized)
  endif()
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      target_compile_options(${target} PRIVATE ${werror})
      # What moc writes for this target (the moc files no source includes).
      get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
      if(NOT autogen)
        get_target_property(bindir ${target} BINARY_DIR)
        set(autogen ${bindir}/${target}_autogen)
      endif()
      set(generated ${autogen}/mocs_compilation.cpp)
      set_property(SOURCE ${generated} DIRECTORY ${dir} APPEND PROPERTY COMPILE_OPTIONS -Wno-error)
    endforeach()
  endwhile()
endfunction()

