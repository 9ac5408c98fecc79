# Helpers that give every target of the project the same flags and include root.

function(rc_apply_flags target)
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(${target} PUBLIC GLM_ENABLE_EXPERIMENTAL)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(RC_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# rc_add_library(<target> <sources...>): a static library of one module.
function(rc_add_library target)
  add_library(${target} STATIC ${ARGN})
  rc_apply_flags(${target})
endfunction()

# rc_program_command(<target> <out-var>): a path that starts the program, for tests that spawn it.
# In a cross build the kernel cannot run it by itself (no binfmt handler is assumed), so the path
# is a small script beside it that starts it under the build's emulator.
function(rc_program_command target out_var)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}-emulated.sh")
    file(GENERATE OUTPUT "${script}"
      CONTENT "#!/bin/sh\nexec \"${emulator}\" \"$<TARGET_FILE:${target}>\" \"$@\"\n"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(${out_var} "${script}" PARENT_SCOPE)
  else()
    set(${out_var} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
  endif()
endfunction()

# rc_add_test(<target> LABELS <labels...> SOURCES <files...> LIBS <targets...>)
# One GoogleTest binary; every case becomes a CTest test carrying the labels.
function(rc_add_test target)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  rc_apply_flags(${target})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "RC_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
