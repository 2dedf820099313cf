#pragma once
// The output parameters of a program call that ran over TCP/IP, put into the
// caller's data buffer and descriptor.
#include <string>
#include <vector>

#include "hostconn/remote_command_datastream.h"
#include "remotecall/parameter_descriptor.h"

namespace hlx::remotecall {

// The items packed from the start of the data buffer, each its data and
// then zeros up to its output length (the host drops trailing zeros); the
// descriptor then holds the count, the places and the total. A reply with
// more items than the descriptor's count, or more output than its total, is
// refused (refuseCall) before anything is written.
void unpackOutputs(const std::string& program, const std::vector<hostconn::OutputItem>& outputs,
                   ParameterDescriptor& descriptor, unsigned char* data);

// Logs "The call of program P was refused: why" and raises WvccException (3).
[[noreturn]] void refuseCall(const std::string& program, const std::string& why);

}  // namespace hlx::remotecall
