# quorvane_library(<name> SOURCES … LIBS …): one static library per subsystem folder.
function(quorvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${QUORVANE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# quorvane_test(<name> SOURCES … LIBS … [LABELS …]): one Qt Test executable registered with CTest.
function(quorvane_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QUORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE quorvane_test_support Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${QUORVANE_TIMEOUT_SCALE}")
  # Each test gets a home of its own, so parallel runs never share a settings file or data folder.
  set(home "${CMAKE_BINARY_DIR}/test-homes/${name}")
  file(MAKE_DIRECTORY "${home}/config" "${home}/data" "${home}/cache")
  set(environment QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 TZ=UTC "HOME=${home}" "XDG_CONFIG_HOME=${home}/config"
      "XDG_DATA_HOME=${home}/data" "XDG_CACHE_HOME=${home}/cache" "QUORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      ${QUORVANE_TEST_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "${environment}")
endfunction()

# quorvane_module(<name> SOURCES … LIBS …): one of the program's own shared libraries, loaded the first
# time it is used (platform/Module.h) instead of at start. Modules are built beside the application,
# whose run path ($ORIGIN) finds them there; a test that links one has its folder in its own run path.
# What a module takes from our static libraries stays inside it: it exports only its own classes and
# entry, so nothing that links a module binds to its copies.
set(QUORVANE_MODULE_DIR "${PROJECT_BINARY_DIR}/src/app")
function(quorvane_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${QUORVANE_WARNINGS})
  target_link_options(${name} PRIVATE LINKER:--no-undefined LINKER:--exclude-libs,ALL)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${QUORVANE_MODULE_DIR}")
endfunction()
