// hlx list HOST LIB [--type T] [--name N]: the objects of a library with
// their type, attribute and text.
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands.h"
#include "hlx4wvc9.h"
#include "host_session.h"
#include "object_list.h"

namespace hlx::cli {

ExitStatus runList(int argc, char** argv, int first) {
    OptionSet accepted;
    addHostOptions(accepted);
    accepted.valued.insert({"--type", "--name", "--format"});
    Arguments args;
    bool done;
    ExitStatus status = parseCommand("list", argc, argv, first, accepted, 2, 2, args, done);
    if (status != kExitOk || done) return status;
    OutputFormat format;
    if (!outputFormatOf(args, format)) return usageError("list", "--format takes text, csv or json");
    const std::string library = args.positional[1];
    const std::string type = args.value("--type").value_or("*ALL");
    const std::string name = args.value("--name").value_or("*ALL");
    for (const std::string* field : {&library, &type, &name})
        if (field->empty() || field->size() > 10 || field->find_first_of(" /") != std::string::npos)
            return usageError("list", "not a host name: '" + *field + "'");

    std::string location;
    if ((status = openHost(args, args.positional[0], location)) != kExitOk) return status;
    const ObjectListResult list = listObjects(location, library, type, name);
    WVCC_Shutdown_Server_TCP(location.c_str());
    if (list.code != HLX4WVC9_OK) {
        const auto code = static_cast<std::uint32_t>(list.code);
        if (!list.messageId.empty()) {
            std::fprintf(stderr, "hlx list: the objects of %s on %s could not be listed: %s%s%s\n", library.c_str(),
                         location.c_str(), list.messageId.c_str(), list.messageText.empty() ? "" : " ",
                         list.messageText.c_str());
            return isNotFoundMessage(list.messageId) ? kExitNotFound : kExitHostMessage;
        }
        reportCallFailure("the objects of " + library + " on " + location + " could not be listed", code);
        return statusOfCallCode(code);
    }
    Table table{{"name", "library", "type", "attribute", "text"}, {}};
    for (const ListedObject& o : list.objects) table.rows.push_back({o.name, o.library, o.type, o.attribute, o.text});
    writeTable(stdout, table, format);
    return kExitOk;
}

}  // namespace hlx::cli
