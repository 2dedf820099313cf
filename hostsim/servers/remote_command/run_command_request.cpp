/*
 * Reads the message option, then walks the items and returns at the first one that holds a
 * command, passing over items with other code points.
 */
#include "run_command_request.h"

#include "host_datastream.h"

namespace halixsim {

RunCommandRequest decodeRunCommand(ByteReader body) {
    if (body.atEnd()) throw RequestRefused(RequestFault::kIncomplete, "run command without its message option");
    RunCommandRequest command;
    command.messageOption = body.u8();
    for (const auto& [codePoint, data] : readParameters(body)) {
        if (codePoint == 0x1101) {
            command.text = data;
            return command;
        }
        if (codePoint == 0x1104) {
            // The CCSID takes the first four bytes; an item of exactly four leaves an empty
            // command text, which is accepted here.
            if (data.size() < 4) throw RequestRefused(RequestFault::kBadLength, "command item 0x1104 without its CCSID");
            ByteReader item(data);
            command.ccsid = item.u32();
            command.text = item.bytes(item.remaining());
            return command;
        }
    }
    throw RequestRefused(RequestFault::kNotMatching, "run command without a command item (0x1101 or 0x1104)");
}

}  // namespace halixsim
