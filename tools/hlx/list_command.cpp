// hlx list HOST LIB [--type T] [--name N]: objects of a library through the
// host API services.
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands.h"
#include "hlx4hapi.h"
#include "hlx4wvc9.h"
#include "host_session.h"
#include "terminal_text.h"

namespace hlx::cli {

// Checks the options and names before it touches the host, then requests the object list,
// enlarging the block as needed, and prints one row per object. Once the list has been requested,
// success and failure both shut the server connection down before returning.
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
    // Host names have at most 10 characters; blanks and slashes are refused here, before anything
    // is sent.
    for (const std::string* field : {&library, &type, &name})
        if (field->empty() || field->size() > 10 || field->find_first_of(" /") != std::string::npos)
            return usageError("list", "not a host name: '" + *field + "'");

    std::string location;
    if ((status = openHost(args, args.positional[0], location)) != kExitOk) return status;
    if (SetServer(location.c_str()) != HAPI_OK) return kExitFailed;

    // A block that grows until the whole list fits.
    std::size_t room = 16384;
    // Each pass allocates a fresh block and repeats the whole request. The attempt counter allows
    // four repeats, so a list that keeps growing cannot hold the loop forever.
    for (int attempt = 0;; ++attempt) {
        // Storage in 32-bit units gives the block the alignment its integer fields need; dividing
        // by 4 and adding 1 covers the full byte size even when it is not a multiple of 4.
        std::vector<std::int32_t> storage((sizeof(HapiListBlock) + room) / 4 + 1, 0);
        auto* block = reinterpret_cast<HapiListBlock*>(storage.data());
        block->size = static_cast<std::int32_t>(sizeof(HapiListBlock) + room);
        std::memcpy(block->networkType, "    ", 4);
        error_code errorCode{};
        // The size must be set before the call; bytesAvailable above 0 afterwards means that an
        // exception identifier of 7 characters came back.
        errorCode.bytesProvided = sizeof errorCode;
        const int rc = RmtList(name.c_str(), library.c_str(), type.c_str(), "", &errorCode, block, nullptr, 0, nullptr,
                               0, nullptr, 0, nullptr, 0);
        if (rc != HAPI_OK) {
            std::string message;
            if (errorCode.bytesAvailable > 0) message = " (" + std::string(errorCode.exceptionId, 7) + ")";
            std::fprintf(stderr, "hlx list: the objects of %s on %s could not be listed: return code %d%s\n",
                         library.c_str(), location.c_str(), rc, message.c_str());
            const std::string error = lastConnectionError();
            if (!error.empty() && statusOfHapiCode(rc) == kExitConnection) std::fprintf(stderr, "hlx: %s\n", error.c_str());
            WVCC_Shutdown_Server_TCP(location.c_str());
            return statusOfHapiCode(rc);
        }
        // Fewer bytes copied than the list has means the block was too small. The next one gets
        // the reported length plus 1024 bytes, which leaves room for objects created in between.
        if (block->bytesCopied < block->listLength && attempt < 4) {
            room = static_cast<std::size_t>(block->listLength) + 1024;
            continue;
        }
        Table table{{"name", "library"}, {}};
        const char* list = HAPI_LIST_TEXT(block);
        const std::size_t entry = block->entryLength > 0 ? static_cast<std::size_t>(block->entryLength) : 10;
        // Entries are fixed-width names without a terminator. Only whole ones are taken: with
        // entries of 10 and 25 bytes copied, rows come from offsets 0 and 10, and the last 5 bytes
        // are skipped.
        for (std::size_t at = 0; at + entry <= static_cast<std::size_t>(block->bytesCopied); at += entry) {
            std::string objectName(list + at, entry);
            // For an all-blank name find_last_not_of returns npos, and npos + 1 wraps to 0, so the
            // whole name is erased.
            objectName.erase(objectName.find_last_not_of(' ') + 1);
            table.rows.push_back({printableText(objectName, 0), library});
        }
        writeTable(stdout, table, format);
        WVCC_Shutdown_Server_TCP(location.c_str());
        return kExitOk;
    }
}

}  // namespace hlx::cli
