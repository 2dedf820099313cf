// hlx cmd HOST COMMAND: run a host command, print the host's messages.
#include <cstdio>

#include "commands.h"
#include "hlx4wvc9.h"
#include "host_session.h"
#include "message_area.h"
#include "terminal_text.h"

namespace hlx::cli {

// The messages as a table: id, type, severity, text.
static Table messageTable(const MessageArea& area) {
    Table table{{"id", "type", "severity", "text"}, {}, {false, false, true, false}};
    for (const auto& m : area.messages())
        table.rows.push_back({printableText(m.id, 0), printableText(m.type, 0), std::to_string(m.severity),
                              printableText(m.text, 0)});
    return table;
}

// The messages are written before the outcome is decided, so they appear for a failed command as
// well. The exit status then comes from the return code together with the first severe message.
ExitStatus runCmd(int argc, char** argv, int first) {
    OptionSet accepted;
    addHostOptions(accepted);
    accepted.valued.insert("--format");
    Arguments args;
    bool done;
    ExitStatus status = parseCommand("cmd", argc, argv, first, accepted, 2, 2, args, done);
    if (status != kExitOk || done) return status;
    OutputFormat format;
    if (!outputFormatOf(args, format)) return usageError("cmd", "--format takes text, csv or json");
    if (args.positional[1].empty()) return usageError("cmd", "the command is empty");
    std::string location;
    if ((status = openHost(args, args.positional[0], location)) != kExitOk) return status;

    MessageArea area;
    const int rc = WVCC_Run_Host_Cmd(location.c_str(), args.positional[1].c_str(), area.data());
    // statusOfCallCode compares and masks the code as an unsigned 32-bit value.
    const auto code = static_cast<std::uint32_t>(rc);
    const Table table = messageTable(area);
    // Without messages the text format prints nothing, while csv and json still go through
    // writeTable with no rows.
    if (!table.rows.empty() || format != OutputFormat::kText) writeTable(stdout, table, format);
    WVCC_Shutdown_Server_TCP(location.c_str());
    if (rc == HLX4WVC9_OK) return kExitOk;
    status = statusOfCallCode(code, area.firstSevereId());
    // For these two statuses the host's messages are already on standard output, so standard error
    // gets one line with the first severe identifier, if there is one. Other failures are
    // explained from the return code.
    if (status == kExitHostMessage || status == kExitNotFound)
        std::fprintf(stderr, "hlx: the command failed%s%s\n", area.firstSevereId().empty() ? "" : " with ",
                     area.firstSevereId().c_str());
    else
        reportCallFailure("the command did not run", code);
    return status;
}

}  // namespace hlx::cli
