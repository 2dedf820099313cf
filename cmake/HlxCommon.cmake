# Shared compile settings and helpers for every target of the project.

add_compile_options(-Wall -Wextra)

if(HLX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# hlx_shared_library(NAME <target> SOURCES ... [LINKS ...])
# A deliverable or stand-in shared library: hidden visibility (only what is
# marked HLX_EXPORT leaves the library), RUNPATH $ORIGIN, no undefined symbols.
function(hlx_shared_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  hlx_hide_symbols(${target})
  set_target_properties(${target} PROPERTIES
    BUILD_RPATH "\$ORIGIN"
    INSTALL_RPATH "\$ORIGIN")
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--enable-new-dtags)
  if(ARG_LINKS)
    target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  endif()
endfunction()

function(hlx_hide_symbols target)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# A program that finds the project's libraries in ../lib.
function(hlx_program target)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES
    BUILD_RPATH "\$ORIGIN/../lib"
    INSTALL_RPATH "\$ORIGIN/../lib")
  target_link_options(${target} PRIVATE -Wl,--enable-new-dtags)
endfunction()
