# What `cmake --install` puts where, the pkg-config modules and the CMake
# package. LIBDIR is lib/<multiarch> (lib/x86_64-linux-gnu) where the
# compiler names one, else lib:
#   bin/                 hlx, quilexit, FVDCREDI, csstart, halixsim
#                        (RUNPATH $ORIGIN/../LIBDIR where they link a library)
#   LIBDIR/              the six libraries, versioned (libHLX4WVC9.so.0,
#                        SONAME .so.0; libHLX4WVC9.so for linking), RUNPATH
#                        $ORIGIN and $ORIGIN/hlx; nothing else
#   LIBDIR/hlx/          their private folder: the stand-ins they load by
#                        name (with the names they are loaded by, also
#                        libHLX4CPXL.so, a link), the message file
#                        HLX4WVCC.MSG and the conversion tables HALTBL/
#   LIBDIR/pkgconfig/    hlx-wvc9.pc, hlx-cpxl.pc, hlx-hapi.pc, hlx-recl.pc,
#                        hlx-impo.pc, hlx-flds.pc, and hlx.pc requiring them all
#   LIBDIR/cmake/hlx/    the CMake package (find_package(hlx))
#   include/hlx/         the public headers (include/CMakeLists.txt)
#   share/man/man1/      the programs' man pages
#   share/halixsim/      the simulator's demo fixture demo.json
# The Debian packages split this tree (scripts/debian_packages.sh and
# cmake/debian/*.install).
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(HLX_LINKED_LIBRARIES HLX4WVC9 HLX4CPXL HLX4HAPI HLX4RECL HLX4IMPO HLX4FLDS)
set(HLX_LOADED_LIBRARIES HLX4STYL HLX4LOG9 HLX4TCP9 FVDCVCC9 FVDCVCCP NODEOP32 RTRAPPC TKXNL TKXSV)
set(HLX_PRIVATE_DIR ${CMAKE_INSTALL_LIBDIR}/hlx)

# ---- The libraries and their private folder ---------------------------------
# Each library's include folders are the build tree's; the installed
# package's are include/hlx (INCLUDES DESTINATION below).
foreach(library ${HLX_LINKED_LIBRARIES})
  set_target_properties(${library} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                        INSTALL_RPATH "\$ORIGIN;\$ORIGIN/hlx")
  get_target_property(folders ${library} INTERFACE_INCLUDE_DIRECTORIES)
  set_target_properties(${library} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$<BUILD_INTERFACE:${folders}>")
endforeach()
install(TARGETS ${HLX_LINKED_LIBRARIES} EXPORT hlxTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/hlx ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS ${HLX_LOADED_LIBRARIES} LIBRARY DESTINATION ${HLX_PRIVATE_DIR})
# The engine is loaded by name too (libHLX4CPXL.so): a link in the private
# folder to the versioned library.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install/private)
file(CREATE_LINK ../libHLX4CPXL.so.${PROJECT_VERSION_MAJOR} ${CMAKE_BINARY_DIR}/install/private/libHLX4CPXL.so SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/private/libHLX4CPXL.so ${HLX_LIB_DIR}/HLX4WVCC.MSG
        DESTINATION ${HLX_PRIVATE_DIR})
install(DIRECTORY ${HLX_LIB_DIR}/HALTBL/ DESTINATION ${HLX_PRIVATE_DIR}/HALTBL
        FILES_MATCHING PATTERN "*.TBL")

# ---- The programs ------------------------------------------------------------
set(HLX_TOOL_PROGRAMS hlx quilexit FVDCREDI csstart)
install(TARGETS ${HLX_TOOL_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS halixsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# hlx and FVDCREDI find the libraries beside bin/; the programs that link
# no library of ours need no search path.
set_target_properties(hlx FVDCREDI PROPERTIES INSTALL_RPATH "\$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
set_target_properties(quilexit csstart halixsim PROPERTIES INSTALL_RPATH "")
set(HLX_MAN_PAGES)
foreach(program ${HLX_TOOL_PROGRAMS} halixsim)
  list(APPEND HLX_MAN_PAGES ${HLX_MAN_DIR}/${program}.1.gz)
endforeach()
install(FILES ${HLX_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES hostsim/fixtures/demo.json DESTINATION ${CMAKE_INSTALL_DATADIR}/halixsim)

# ---- Headers, pkg-config, the CMake package ----------------------------------
foreach(header ${HLX_PUBLIC_C_HEADERS} ${HLX_PUBLIC_CPP_HEADERS})
  list(APPEND HLX_HEADER_FILES include/${header})
endforeach()
install(FILES ${HLX_HEADER_FILES} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/hlx)

# One pkg-config module per library, named hlx-wvc9 for HLX4WVC9; it
# requires the modules of the libraries its callers link too (USES of
# hlx_shared_library), and those it links itself privately. The prefix is
# found from the .pc file's place, so that an installed tree may be moved.
file(RELATIVE_PATH HLX_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" HLX_PC_TO_PREFIX ${HLX_PC_TO_PREFIX})
function(hlx_pc_module_of variable library)
  string(TOLOWER ${library} name)
  string(REPLACE "hlx4" "hlx-" name ${name})
  set(${variable} ${name} PARENT_SCOPE)
endfunction()
function(hlx_pc_requires variable field libraries)
  set(modules)
  foreach(library ${libraries})
    if(library IN_LIST HLX_LINKED_LIBRARIES)
      hlx_pc_module_of(module ${library})
      list(APPEND modules "${module} = ${PROJECT_VERSION}")
    endif()
  endforeach()
  set(text "")
  if(modules)
    list(JOIN modules ", " text)
    set(text "${field}: ${text}\n")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

set(HLX_PC_DESCRIPTION_HLX4WVC9 "Halix run-time: host communication, record files, host calls and conversion (libHLX4WVC9)")
set(HLX_PC_DESCRIPTION_HLX4CPXL "Halix run-time: the code page translation engine (libHLX4CPXL)")
set(HLX_PC_DESCRIPTION_HLX4HAPI "Halix run-time: host system APIs, library and object lists, caches (libHLX4HAPI)")
set(HLX_PC_DESCRIPTION_HLX4RECL "Halix run-time: file, record and field information, source members (libHLX4RECL)")
set(HLX_PC_DESCRIPTION_HLX4IMPO "Halix run-time: display file import into window definitions (libHLX4IMPO)")
set(HLX_PC_DESCRIPTION_HLX4FLDS "Halix run-time: the record codec, fields to text and back (libHLX4FLDS)")
function(hlx_pc_file module description requires libs)
  set(HLX_PC_MODULE ${module})
  set(HLX_PC_DESCRIPTION ${description})
  set(HLX_PC_REQUIRES "${requires}")
  set(HLX_PC_LIBS "${libs}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/install/hlx_module.pc.in ${CMAKE_BINARY_DIR}/install/${module}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/install/${module}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
foreach(library ${HLX_LINKED_LIBRARIES})
  hlx_pc_module_of(module ${library})
  get_target_property(uses ${library} INTERFACE_LINK_LIBRARIES)
  get_target_property(links ${library} LINK_LIBRARIES)
  list(REMOVE_ITEM links ${uses})
  hlx_pc_requires(requires Requires "${uses}")
  hlx_pc_requires(private Requires.private "${links}")
  hlx_pc_file(${module} "${HLX_PC_DESCRIPTION_${library}}" "${requires}${private}" "Libs: -L\${libdir} -l${library}")
endforeach()
# hlx: every library in one, for the applications that used it so far.
hlx_pc_requires(requires Requires "${HLX_LINKED_LIBRARIES}")
hlx_pc_file(hlx "Halix workstation run-time: every library (host calls, record files, conversion, tool libraries)"
            "${requires}" "")

list(TRANSFORM HLX_LINKED_LIBRARIES PREPEND "hlx::" OUTPUT_VARIABLE HLX_ALL_TARGETS)
set(HLX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/hlx)
install(EXPORT hlxTargets NAMESPACE hlx:: DESTINATION ${HLX_CMAKE_DIR})
configure_package_config_file(cmake/install/hlxConfig.cmake.in ${CMAKE_BINARY_DIR}/install/hlxConfig.cmake
                              INSTALL_DESTINATION ${HLX_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/hlxConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/hlxConfig.cmake ${CMAKE_BINARY_DIR}/install/hlxConfigVersion.cmake
        DESTINATION ${HLX_CMAKE_DIR})

# The Debian packages of this build: cmake --build BUILD --target
# debian_packages writes them into BUILD/debian/.
add_custom_target(debian_packages
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/debian_packages.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/debian
  USES_TERMINAL)
list(TRANSFORM HLX_TOOL_PROGRAMS APPEND _man_page OUTPUT_VARIABLE HLX_MAN_PAGE_TARGETS)
add_dependencies(debian_packages ${HLX_LINKED_LIBRARIES} ${HLX_LOADED_LIBRARIES} ${HLX_TOOL_PROGRAMS} halixsim
                 hlx_tables ${HLX_MAN_PAGE_TARGETS} halixsim_man_page)
