# Strict warnings, as errors, for the project's own targets only (GoogleTest's headers are
# system headers and so are not held to them).
function(project_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2
    -Werror)
endfunction()

# One GoogleTest program per folder, registered with CTest case by case.
function(project_test_program name)
  add_executable(${name} ${ARGN})
  project_warnings(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
