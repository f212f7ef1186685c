# plomvar_host_tool(NAME SOURCE): a plain C++ program that the build runs on
# the build machine. A cross build compiles it with the build machine's own
# compiler, since CMake builds programs for the target only. Sets NAME_COMMAND
# (to run it) and NAME_DEPENDS (for a custom command's DEPENDS) in the caller;
# use both in the folder that called this.
function(plomvar_host_tool name source)
    if(CMAKE_CROSSCOMPILING)
        find_program(PLOMVAR_HOST_CXX NAMES c++ g++ clang++ REQUIRED
                     DOC "C++ compiler for the build machine (GCC-style options)")
        set(tool "${CMAKE_CURRENT_BINARY_DIR}/host/${name}")
        add_custom_command(OUTPUT "${tool}"
                           COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/host"
                           COMMAND "${PLOMVAR_HOST_CXX}" -std=c++20 -O2 -o "${tool}" "${source}"
                           DEPENDS "${source}"
                           COMMENT "Building ${name} for the build machine" VERBATIM)
        set(${name}_COMMAND "${tool}" PARENT_SCOPE)
        set(${name}_DEPENDS "${tool}" PARENT_SCOPE)
    else()
        add_executable(${name} "${source}")
        target_link_libraries(${name} PRIVATE plomvar_warnings)
        set(${name}_COMMAND $<TARGET_FILE:${name}> PARENT_SCOPE)
        set(${name}_DEPENDS ${name} PARENT_SCOPE)
    endif()
endfunction()
