# hostsim_fuzz_target(<name> <source> SOURCES <simulator sources>...): a
# libFuzzer target for the simulator's decoders of untrusted bytes. The
# simulator sources named (relative to hostsim/), with its byte codec, are
# compiled into the target with the fuzzer's coverage and the sanitizers, so
# that every read they make is checked and guides the fuzzer. Every folder of
# the simulator is an include path; decoders use headers of the host model
# only for their types.
function(hostsim_fuzz_target name source)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  set(sim ${PROJECT_SOURCE_DIR}/hostsim)
  list(TRANSFORM ARG_SOURCES PREPEND ${sim}/)
  # A connection may be a TLS one: its reader comes with the TLS context.
  if(ARG_SOURCES MATCHES "net/connection.cpp")
    list(APPEND ARG_SOURCES ${sim}/net/tls_server_context.cpp)
  endif()
  add_executable(${name} ${source} ${sim}/codec/byte_codec.cpp ${ARG_SOURCES})
  find_package(OpenSSL REQUIRED COMPONENTS SSL Crypto)
  target_link_libraries(${name} PRIVATE OpenSSL::SSL OpenSSL::Crypto)
  target_include_directories(${name} PRIVATE
    ${sim}/base ${sim}/codec ${sim}/net ${sim}/host/model ${sim}/host/programs
    ${sim}/servers/host_server ${sim}/servers/remote_command)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()
