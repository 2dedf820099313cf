# ddm_fuzz_target(<name> <source>): a libFuzzer target for the datastream
# decoders. The datastream sources are compiled once, with the fuzzer's
# coverage and the sanitizers, into an object library shared by these
# targets, so that every read the decoders make is checked and guides the
# fuzzer; the rest of libHLX4WVC9 comes from its object library as built.
if(NOT TARGET ddm_fuzz_objects)
  file(GLOB ddm_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/hostcomm/ddm/*.cpp)
  add_library(ddm_fuzz_objects OBJECT ${ddm_sources})
  target_include_directories(ddm_fuzz_objects PUBLIC
    $<TARGET_PROPERTY:hlx4wvc9_objects,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(ddm_fuzz_objects PUBLIC
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_libraries(ddm_fuzz_objects PUBLIC hlx_platform HLX4STYL)
endif()

function(ddm_fuzz_target name source)
  # Linking ddm_fuzz_objects brings its objects and usage requirements.
  add_executable(${name} ${source}
                 $<FILTER:$<TARGET_OBJECTS:hlx4wvc9_objects>,EXCLUDE,/ddm/>)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ddm_fuzz_objects)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${HLX_LIB_DIR}")
endfunction()
