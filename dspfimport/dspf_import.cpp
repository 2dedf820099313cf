// The import of a display file's record list (DSPFImport) and the
// conversion of one entry (ImportConvert::convert): the converter state,
// the file information, the window definition and the file put in place.
#include <cstring>
#include <string>

#include "dspf_requests.h"
#include "hlx/tool_display_replies.h"
#include "hlx4hapi.h"
#include "hlx4impo_cpp.h"
#include "hlx4wvc9.h"
#include "impo_guard.h"
#include "output_files.h"
#include "platform/file_system.h"
#include "platform/win_errors.h"
#include "window_writer.h"

namespace hlx::impo {

namespace {

constexpr int kTuneStart = 4;
constexpr int kTuneDone = 3;
constexpr std::size_t kEntry = IMPO_LIST_ENTRY_LENGTH;

// Copies at most size - 1 characters and ends the target with a zero, so longer text is cut.
// `size` must be at least 1, because size - 1 would wrap on 0.
void copyText(char* target, std::size_t size, const std::string& text) {
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

bool passedOverAlways(char type) { return type == ' ' || type == 'Z'; }

}  // namespace

// One writer serves the whole process and is built on first use. What readFileInfo stores in it
// during getFileInfo is still there when convert calls writeRecord.
WindowWriter& importWriter() {
    static WindowWriter instance(hostReply);
    return instance;
}

}  // namespace hlx::impo

using namespace hlx::impo;

// The order matters: the CCSID must be known before hostReply, whose request block converts names
// with IMCCSID, and GetObjectSize must run first because the data block is sized from
// IMObjectSize.
int ImportConvert::getFileInfo() {
    return guarded("ImportConvert::getFileInfo", [&] {
        copyText(RmtLocation, sizeof RmtLocation, IMServerName);
        SetServer(IMServerName);
        U2 ccsid = 0;
        const int result = WVCC_Get_Server_CCSID(IMServerName, &ccsid);
        if (result != 0) return SetRC(result);
        IMCCSID = ccsid;
        IMDspfCCSID = ccsid;
        int code = GetObjectSize();
        if (code != IMPO_OK) return code;
        std::vector<unsigned char> block;
        // A file information request names no record. The ten blanks go out as host blanks (0x40)
        // from fillRequest.
        code = hostReply(HLX_QVDEDSPF_FILE_INFO, std::string(10, ' '), block);
        if (code != IMPO_OK) return code;
        importWriter().readFileInfo(ByteView(block.data(), block.size()));
        return IMPO_OK;
    });
}

// Fills the shared IM variables first, since getFileInfo and the requests read their names from
// there. The file is written last, so a failed request or record returns before anything is put in
// place.
int ImportConvert::convert(const char* server, const char* library, const char* file, const char* recordListText,
                           const char* odgFileName, const char* outputDirectory, int options) {
    return guarded("ImportConvert::convert", [&] {
        IMVDEOPT = options;
        copyText(IMServerName, sizeof IMServerName, server ? server : "");
        // Keeps one or two list entries; the second is the control record DSPFImport appends to a
        // subfile.
        const std::string list = recordListText ? std::string(recordListText).substr(0, 2 * kEntry) : "";
        copyText(IMRecordList, sizeof IMRecordList, list);
        // The name is the first 10 characters of the entry and the type is the 11th. A list of 10
        // characters or fewer gets a blank type.
        copyText(IMRecName, sizeof IMRecName, padded(list.c_str(), 10));
        IMRecType[0] = list.size() > 10 ? list[10] : ' ';
        IMRecType[1] = '\0';
        copyText(IMFileName, sizeof IMFileName, padded(file, 10));
        copyText(IMLibName, sizeof IMLibName, padded(library, 10));
        copyText(IMServerPgmName, sizeof IMServerPgmName, "*LIBL/QVDEDSPF");
        std::string folder;
        int code = outputFolder(outputDirectory, folder);
        if (code != IMPO_OK) return code;
        std::string name = odgFileName ? odgFileName : "";
        // Cuts at the first dot: "CUST.OLD" becomes "CUST.ODG". A null or empty name, or one
        // starting with a dot, ends up as ".ODG" and is refused, as is a name with a slash, which
        // would lead out of the folder.
        name = name.substr(0, name.find('.')) + ".ODG";
        if (name == ".ODG" || name.find('/') != std::string::npos) return SetDosRC(hlx::platform::kWinInvalidName);
        // A file of that name in another letter case is the one replaced.
        const std::string path = hlx::platform::resolveCaseInsensitive(hlx::platform::joinPath(folder, name));
        copyText(IMODFFileName, sizeof IMODFFileName, path);

        HapiBeep(kTuneStart, 0);
        code = getFileInfo();
        if (code != IMPO_OK) return code;
        std::string content;
        code = importWriter().writeRecord(list, content);
        if (code != IMPO_OK) return code;
        code = writeWindowFile(path, content);
        if (code == IMPO_OK) HapiBeep(kTuneDone, 0);
        return code;
    });
}

// Converts the entries in order and marks each one in the caller's list. The first failure ends
// the loop, and entries converted before it stay marked.
extern "C" HLX4IMPO_API int DSPFImport(HapiListBlock* recordList, const char* file, const char* library,
                                       const char* outputDirectory, int options) {
    return guarded(__func__, [&] {
        if (!recordList || recordList->entryCount <= 0) return IMPO_RC_EMPTY_LIST;
        const auto count = static_cast<std::size_t>(recordList->entryCount);
        // A negative length turns into a huge value here, so the quotient below is 0 and the list
        // is refused. Dividing also avoids an overflow of count * length: 100 bytes copied at
        // length 40 allow 2 entries.
        const auto length = static_cast<std::size_t>(recordList->entryLength);
        // The entries must lie in the list text the block holds.
        if (length < kEntry || recordList->bytesCopied < 0 ||
            count > static_cast<std::size_t>(recordList->bytesCopied) / length)
            return IMPO_RC_BAD_REPLY;
        char* entries = HAPI_LIST_TEXT(recordList);
        const char* current = GetServer();
        // Held as a copy, because every conversion calls SetServer while this name is still needed
        // for the entries that follow.
        const std::string server = current ? current : "";
        ImportConvert convert;
        bool previousConverted = false;
        for (std::size_t i = 0; i < count; ++i) {
            char* entry = entries + i * length;
            const char type = entry[10];
            // A control record goes with the subfile before it; entries of
            // blank type (and "Z") are never converted on their own.
            if (passedOverAlways(type) || (type == 'C' && previousConverted)) {
                // Clearing the flag limits the skip to one entry: after a subfile, a first "C" is
                // passed over, but a second one is converted on its own.
                previousConverted = false;
                continue;
            }
            // `text` takes only the first kEntry bytes, though entries may lie further apart. A
            // subfile followed by its control record hands both to convert.
            std::string text(entry, kEntry);
            if (isSubfileType(type) && i + 1 < count && entries[(i + 1) * length + 10] == 'C')
                text.append(entries + (i + 1) * length, kEntry);
            char fileName[IMPO_FILE_NAME_SIZE] = {};
            int code = CreateFileName(text.substr(0, 10).c_str(), fileName, outputDirectory);
            if (code != IMPO_OK) return code;
            code = convert.convert(server.c_str(), library, file, text.c_str(), fileName, outputDirectory, options);
            if (code != IMPO_OK) return code;
            // Done only after a successful conversion: the name's place takes 8 characters of the
            // file name and two blanks, and the type becomes "G".
            std::memcpy(entry, fileName, 8);
            entry[8] = entry[9] = ' ';
            entry[10] = 'G';
            previousConverted = true;
        }
        return IMPO_OK;
    });
}
