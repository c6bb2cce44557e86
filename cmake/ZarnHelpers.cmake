# Helpers shared by the subsystem CMakeLists files.

# zarn_sources(<out-var> <dir>): every .cpp directly in <dir>.
function(zarn_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# zarn_tests(<name> DIR <dir> LIBS <libs...> [QT])
# One test program per tests/ folder, every .cpp in it; each test case is
# discovered before it runs and runs in its own process with a fresh,
# private set of folders (see testsupport/).
function(zarn_tests name)
  cmake_parse_arguments(T "QT" "DIR" "LIBS" ${ARGN})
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
    set(envs "")
  endif()
  target_compile_definitions(${name} PRIVATE ZARN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/data"
                                             ZARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "${envs}" TIMEOUT 120)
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
