# What `cmake --install` puts where, the pkg-config file, the CMake package
# and the Debian package (cpack -G DEB):
#   bin/                programs (RUNPATH $ORIGIN/../lib)
#   lib/                the libraries (RUNPATH $ORIGIN), versioned where an
#                       application links them; the stand-ins loaded by name
#                       keep their plain names
#   lib/HALTBL, lib/HLX4WVCC.MSG
#                       links to share/hlx/, where the libraries look for the
#                       tables and the message file beside themselves
#   include/hlx/        the public C headers (with include/ on the path too,
#                       "hlx/ufcb.h" is found as in the source tree)
#   share/hlx/          conversion tables, message file, the demo fixture
#   share/man/man1/     hlx.1, halixsim.1, quilexit.1
include(CMakePackageConfigHelpers)

set(HLX_LINKED_LIBRARIES HLX4WVC9 HLX4CPXL HLX4HAPI HLX4RECL HLX4IMPO HLX4FLDS)
set(HLX_LOADED_LIBRARIES HLX4STYL HLX4LOG9 HLX4TCP9 FVDCVCC9 FVDCVCCP NODEOP32 RTRAPPC TKXNL TKXSV)
set(HLX_PROGRAMS hlx halixsim quilexit FVDCREDI csstart)

# Each library's include folders are the build tree's; the installed
# package's are include/hlx (INCLUDES DESTINATION below).
foreach(library ${HLX_LINKED_LIBRARIES})
  set_target_properties(${library} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  get_target_property(folders ${library} INTERFACE_INCLUDE_DIRECTORIES)
  set_target_properties(${library} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$<BUILD_INTERFACE:${folders}>")
endforeach()

install(TARGETS ${HLX_LINKED_LIBRARIES} EXPORT hlxTargets
        LIBRARY DESTINATION lib
        INCLUDES DESTINATION include/hlx include)
install(TARGETS ${HLX_LOADED_LIBRARIES} LIBRARY DESTINATION lib)
install(TARGETS ${HLX_PROGRAMS} RUNTIME DESTINATION bin)
install(FILES include/hlx4wvc9.h include/hlx4wvc9_cpp.h include/hlx4cpxl.h include/hlx4hapi.h
              include/hlx4recl.h include/hlx4flds.h include/hlx4impo.h include/hlx4impo_cpp.h include/hlx/ufcb.h
        DESTINATION include/hlx)

install(DIRECTORY ${HLX_LIB_DIR}/HALTBL/ DESTINATION share/hlx/HALTBL FILES_MATCHING PATTERN "*.TBL")
install(FILES ${HLX_LIB_DIR}/HLX4WVCC.MSG hostsim/fixtures/demo.json DESTINATION share/hlx)
install(CODE [[
  foreach(name HALTBL HLX4WVCC.MSG)
    set(link "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/${name}")
    file(REMOVE_RECURSE "${link}")
    file(CREATE_LINK "../share/hlx/${name}" "${link}" SYMBOLIC)
  endforeach()
]])

set(HLX_MAN_DIR ${CMAKE_BINARY_DIR}/share/man/man1)
add_custom_command(
  OUTPUT ${HLX_MAN_DIR}/quilexit.1
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HLX_MAN_DIR}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/hlx/help_gen.py man ${HLX_MAN_DIR}/quilexit.1
          quilexit ${PROJECT_SOURCE_DIR}/cmake/man/quilexit.txt
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/man/quilexit.txt ${PROJECT_SOURCE_DIR}/tools/hlx/help_gen.py)
add_custom_target(hlx_quilexit_man_page ALL DEPENDS ${HLX_MAN_DIR}/quilexit.1)
install(FILES ${HLX_MAN_DIR}/hlx.1 ${HLX_MAN_DIR}/halixsim.1 ${HLX_MAN_DIR}/quilexit.1 DESTINATION share/man/man1)

# pkg-config: the prefix is the installed one, found from the .pc file's place
# so that the tree can be moved.
set(HLX_PC_PREFIX "\${pcfiledir}/../..")
configure_file(cmake/install/hlx.pc.in ${CMAKE_BINARY_DIR}/install/hlx.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/hlx.pc DESTINATION lib/pkgconfig)

install(EXPORT hlxTargets NAMESPACE hlx:: DESTINATION lib/cmake/hlx)
configure_package_config_file(cmake/install/hlxConfig.cmake.in ${CMAKE_BINARY_DIR}/install/hlxConfig.cmake
                              INSTALL_DESTINATION lib/cmake/hlx)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/hlxConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/hlxConfig.cmake ${CMAKE_BINARY_DIR}/install/hlxConfigVersion.cmake
        DESTINATION lib/cmake/hlx)

# cpack -G DEB (from the build folder): hlx_<version>_<arch>.deb into /usr.
set(CPACK_PACKAGE_NAME hlx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Halix workstation run-time, the hlx command and the host simulator")
set(CPACK_PACKAGE_CONTACT "Halix workstation run-time maintainers <hlx@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${HLX_LIB_DIR})
include(CPack)
