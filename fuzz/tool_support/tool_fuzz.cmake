# tool_fuzz_target(<name> <source> LIBRARIES <HLX4HAPI|HLX4RECL>...): a
# libFuzzer target for the decoders of the tool libraries. The sources of
# each library named are compiled once, with the fuzzer's coverage and the
# sanitizers, into an object library shared by these targets, so that every
# read they make is checked and guides the fuzzer. The run-time they call is
# stood in for: its text conversion by iconv (host_text_conversion.cpp), its
# host calls by a host scripted by the input (scripted_host.cpp).
set(TOOL_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
if(NOT TARGET tool_fuzz_host)
  add_library(tool_fuzz_host OBJECT
    ${CMAKE_CURRENT_LIST_DIR}/host_text_conversion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scripted_host.cpp)
  target_include_directories(tool_fuzz_host PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../sandbox_support
                             ${PROJECT_SOURCE_DIR}/include)
  target_compile_options(tool_fuzz_host PUBLIC ${TOOL_FUZZ_FLAGS})
  target_link_libraries(tool_fuzz_host PUBLIC hlx_platform)
  # A caller's reading of field lists, for the targets of the database
  # information library.
  add_library(tool_fuzz_field_lists OBJECT ${CMAKE_CURRENT_LIST_DIR}/field_list_reading.cpp)
  target_link_libraries(tool_fuzz_field_lists PUBLIC tool_fuzz_host)
  foreach(library HLX4HAPI HLX4RECL)
    get_target_property(dir ${library} SOURCE_DIR)
    get_target_property(sources ${library} SOURCES)
    add_library(${library}_fuzz_objects OBJECT ${sources})
    target_include_directories(${library}_fuzz_objects PRIVATE ${dir})
    target_link_libraries(${library}_fuzz_objects PUBLIC tool_fuzz_host)
  endforeach()
endif()

function(tool_fuzz_target name source)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  add_executable(${name} ${source})
  foreach(library ${ARG_LIBRARIES})
    get_target_property(dir ${library} SOURCE_DIR)
    target_include_directories(${name} PRIVATE ${dir})
    target_link_libraries(${name} PRIVATE ${library}_fuzz_objects)
  endforeach()
  if(HLX4RECL IN_LIST ARG_LIBRARIES)
    target_link_libraries(${name} PRIVATE tool_fuzz_field_lists)
  endif()
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE tool_fuzz_host)
endfunction()
