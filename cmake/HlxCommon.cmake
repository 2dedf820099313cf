# Shared compile settings and helpers for every target of the project.

add_compile_options(-Wall -Wextra)

if(HLX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(HLX_SANITIZE_THREADS)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# hlx_shared_library(<target> SOURCES ... EXPORTS <list.map> [LINKS ...]
#                    [USES ...] [EXPORT_INPUTS ...])
# A deliverable or stand-in shared library: hidden visibility (only what is
# marked for export leaves the library), exactly the symbols of its export
# list (a linker version script), RUNPATH $ORIGIN, no undefined symbols.
# LINKS serve its own sources; USES are the deliverables its callers link
# too (their functions are part of using it), and so pass on to them, also
# to the installed CMake targets and pkg-config modules.
# With the tests, ExportList.<target> checks the built library against its
# list (cmake/check_exports.py): every exported symbol listed, every symbol
# the sources mark for export listed, no call of exit or abort. The sources
# the check reads are the target's own objects, or EXPORT_INPUTS (objects or
# archives) for a library made of other targets' objects.
function(hlx_shared_library target)
  cmake_parse_arguments(ARG "" "EXPORTS" "SOURCES;LINKS;USES;EXPORT_INPUTS" ${ARGN})
  if(NOT ARG_EXPORTS)
    message(FATAL_ERROR "hlx_shared_library(${target}): EXPORTS <list.map> is required")
  endif()
  get_filename_component(exports ${ARG_EXPORTS} ABSOLUTE)
  add_library(${target} SHARED ${ARG_SOURCES})
  hlx_hide_symbols(${target})
  set_target_properties(${target} PROPERTIES
    BUILD_RPATH "\$ORIGIN"
    INSTALL_RPATH "\$ORIGIN"
    LINK_DEPENDS ${exports})
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--enable-new-dtags
                      -Wl,--version-script=${exports})
  if(ARG_LINKS)
    target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  endif()
  if(ARG_USES)
    target_link_libraries(${target} PUBLIC ${ARG_USES})
  endif()
  if(HLX_BUILD_TESTS)
    set(inputs ${ARG_EXPORT_INPUTS})
    if(NOT inputs)
      set(inputs $<TARGET_OBJECTS:${target}>)
    endif()
    add_test(NAME ExportList.${target}
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/check_exports.py
                     --library $<TARGET_FILE:${target}> --list ${exports}
                     --nm ${CMAKE_NM} --readelf ${CMAKE_READELF} --inputs ${inputs}
             COMMAND_EXPAND_LISTS)
  endif()
endfunction()

function(hlx_hide_symbols target)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# hlx_man_page(<program> HELP <help texts...>)
# The man page share/man/man1/<program>.1.gz of the build tree, made by
# tools/hlx/help_gen.py from the program's help texts (the first its own,
# the others its commands), and compressed as Debian wants man pages
# (gzip -9n); target <program>_man_page.
set(HLX_MAN_DIR ${CMAKE_BINARY_DIR}/share/man/man1)
set(HLX_HELP_GEN ${PROJECT_SOURCE_DIR}/tools/hlx/help_gen.py)
function(hlx_man_page program)
  cmake_parse_arguments(ARG "" "" "HELP" ${ARGN})
  set(page ${HLX_MAN_DIR}/${program}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HLX_MAN_DIR}
    COMMAND ${Python3_EXECUTABLE} ${HLX_HELP_GEN} man ${page} ${program} ${ARG_HELP}
    COMMAND gzip -9nf ${page}
    DEPENDS ${ARG_HELP} ${HLX_HELP_GEN}
    COMMENT "${program} man page"
    VERBATIM)
  add_custom_target(${program}_man_page ALL DEPENDS ${page}.gz)
endfunction()

# A program that finds the project's libraries in ../lib.
function(hlx_program target)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES
    BUILD_RPATH "\$ORIGIN/../lib"
    INSTALL_RPATH "\$ORIGIN/../lib")
  target_link_options(${target} PRIVATE -Wl,--enable-new-dtags)
endfunction()
