# ddm_fuzz_target(<name> <source>): a libFuzzer target for the datastream
# decoders. The sources of the DDM layers are compiled once, with the
# fuzzer's coverage and the sanitizers, into an object library shared by
# these targets, so that every read the decoders make is checked and guides
# the fuzzer; the layers below them come from their libraries as built.
if(NOT TARGET ddm_fuzz_objects)
  set(ddm_sources)
  foreach(layer hlx_ddm_codec hlx_ddm_objects hlx_ddm_stream)
    get_target_property(dir ${layer} SOURCE_DIR)
    get_target_property(sources ${layer} SOURCES)
    list(TRANSFORM sources PREPEND ${dir}/)
    list(APPEND ddm_sources ${sources})
  endforeach()
  # Of the session layer only what a reply asks of the process: the rest of
  # it is the conversation set-up, which needs the host connections.
  get_target_property(dir hlx_ddm_session SOURCE_DIR)
  list(APPEND ddm_sources ${dir}/reply_effects.cpp)
  add_library(ddm_fuzz_objects OBJECT ${ddm_sources})
  target_include_directories(ddm_fuzz_objects PUBLIC
    $<TARGET_PROPERTY:hlx_ddm_session,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(ddm_fuzz_objects PUBLIC
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_libraries(ddm_fuzz_objects PUBLIC hlx_transport)
endif()

function(ddm_fuzz_target name source)
  # Linking ddm_fuzz_objects brings its objects and usage requirements.
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}
                             ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../sandbox_support)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ddm_fuzz_objects)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${HLX_LIB_DIR}")
endfunction()
