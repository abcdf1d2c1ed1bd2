# Strict warnings, as errors, for the project's own targets only (GoogleTest's headers are
# system headers and so are not held to them).
function(project_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2
    -Werror)
  # GCC 12 at -O3 reports -Wrestrict inside libstdc++'s own std::string concatenation (a
  # known false positive of that compiler); it says nothing about this project's code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# The CTest label of the room whose folder (or whose tests/ folder) is being read, so that
# `ctest -L desk` runs one room: the folder's own name (vandesk/archive/tests: archive), the
# simulated bench's rooms as sim-logger, sim-bench, sim-drivers, and vanchart's command as
# vanchart, apart from vandesk's.
function(room_label out)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/tests$" "" folder "${folder}")
  if(folder STREQUAL "vanchart/command")
    set(label vanchart)
  elseif(folder MATCHES "^sim/(logger|bench|drivers)$")
    set(label "sim-${CMAKE_MATCH_1}")
  else()
    get_filename_component(label ${folder} NAME)
  endif()
  set(${out} ${label} PARENT_SCOPE)
endfunction()

# One GoogleTest program per folder, registered with CTest case by case under its room's label.
function(project_test_program name)
  add_executable(${name} ${ARGN})
  project_warnings(${name})
  folder_include_root(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  room_label(label)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${label})
endfunction()
