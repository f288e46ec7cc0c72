# Shared helpers of the build. Sources are collected by glob so that each
# area can add its files without touching the build files of the others.

include(GoogleTest)

# tl_collect_sources(<out-var> <dir> [EXCLUDE_DIRS dir...]): every .cpp below dir.
function(tl_collect_sources out dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(ex IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER found EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# tl_add_test_dir(<dir> LIBS lib...): every test_*.cpp in dir becomes its own
# test executable registered with CTest.
function(tl_add_test_dir dir)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${dir}/test_*.cpp")
  foreach(src IN LISTS tests)
    get_filename_component(name "${src}" NAME_WE)
    add_executable(${name} "${src}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    add_dependencies(${name} tl_data_files)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY "${TL_BIN_DIR}"
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
