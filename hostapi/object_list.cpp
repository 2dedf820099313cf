#include "object_list.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "api_call.h"
#include "cache_files.h"
#include "hapi_state.h"
#include "hlx/host_lists.h"
#include "hlx4wvc9_cpp.h"
#include "library_list.h"
#include "name_list.h"
#include "return_codes.h"
#include "signal_tunes.h"

namespace hlx::hapi {

namespace {

namespace lists = hlx::hostlists;

// Upper limit in bytes for the authority control. At 10 bytes a name, it can hold no more than 50
// object and library authorities together.
constexpr std::size_t kAuthorityControlMax = 500;
constexpr int kTuneListing = 4;
// Object name in the first 10 characters and library in the next 10, the layout Fields::object()
// and library() cut apart.
constexpr char kAllInQsys[] = "*ALL      QSYS      ";

// The request's fields, blank-padded.
struct Fields {
    // The comparisons below include the trailing blanks, so the fields must be padded to full
    // width first. name has at least 20 characters, which keeps both substr calls in range; a
    // server pattern may be longer.
    std::string userSpace, format, name, type, attribute;
    std::string object() const { return name.substr(0, 10); }
    std::string library() const { return name.substr(10, 10); }
    bool isServer() const { return type == "*SERVER   "; }
    bool isLibrary() const { return type == "*LIB      "; }
};

// The fallback replaces a field only when it is entirely blank, and is padded to the same length,
// so callers can rely on the width.
std::string withDefault(const char* text, std::size_t length, const char* fallback) {
    std::string field = blankPadded(text, length);
    if (field.find_first_not_of(' ') == std::string::npos) field = blankPadded(fallback, length);
    return field;
}

// The type must be set before the name, because isServer() decides how long the name may be.
Fields fieldsOf(const ObjectListRequest& r) {
    Fields f;
    f.userSpace = blankPadded(r.userSpace, 20);
    f.format = blankPadded(r.format, 8);
    f.type = withDefault(r.objectType, 10, "*LIB");
    // Server patterns keep their own length between 20 and kServerNameMax; other types use exactly
    // 20. A 5-character server pattern is padded to 20, one of 30 characters stays at 30.
    const std::size_t nameLength =
        f.isServer() ? std::clamp<std::size_t>(r.objectName ? strnlen(r.objectName, kServerNameMax) : 0, 20, kServerNameMax) : 20;
    f.name = withDefault(r.objectName, nameLength, kAllInQsys);
    f.attribute = blankPadded(r.attribute, 10);
    return f;
}

// The cache file of the list: its folders below the server's and its name.
std::string cacheFileName(const Fields& f) {
    // The special library values have files of their own because they name different lists.
    // Generic names share LIBLIST.SRV, since the filter is applied after the cache is read.
    if (f.isLibrary()) {
        const std::string object = trimTrailingBlanks(f.object());
        if (object == "*CURLIB") return "CURLIB.SRV";
        if (object == "*LIBL") return "LIBL.SRV";
        if (object == "*USRLIBL") return "USRLIBL.SRV";
        return "LIBLIST.SRV";
    }
    if (f.type == "*FILE     ") return "FILELIST.SRV";
    std::string name;
    // Five characters of the type and three of the attribute, both without the asterisk: *SERVER
    // with *TCP gives SERVETCP.SRV. A blank attribute leaves SERVE.SRV once the blanks are erased.
    if (f.isServer()) {
        name = f.type.substr(1, 5) + f.attribute.substr(1, 3);
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    } else {
        // Only a leading asterisk is dropped, so *PGM becomes PGM.SRV.
        name = trimTrailingBlanks(f.type.substr(f.type[0] == '*' ? 1 : 0));
    }
    return name + ".SRV";
}

std::vector<std::string> cacheFolders(const Fields& f) {
    // Library lists lie directly in the server's folder; other lists go one level down, so the
    // same type in two libraries does not share a file.
    if (f.isLibrary()) return {};
    return {f.library()};
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> list;
    for (std::string w; in >> w;) list.push_back(w);
    return list;
}

// 10-character field entries, each `length` bytes, default for blank ones,
// converted to the host CCSID.
std::string hostEntries(const char* given, int count, std::size_t length, const char* fallback, std::uint16_t ccsid) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Entry i counts as given only if the text reaches past i * length, which keeps the
        // pointer from going beyond the terminator. With length 10, count 3 and a text of 17
        // characters, entries 0 and 1 are taken from the text and entry 2 gets the fallback.
        const char* entry = given && strnlen(given, static_cast<std::size_t>(i) * length + 1) > static_cast<std::size_t>(i) * length
                                ? given + static_cast<std::size_t>(i) * length
                                : nullptr;
        std::string field = withDefault(entry, length, fallback);
        WVCR_Convert_BPString_To_Ccsid(field.data(), static_cast<int>(length), ccsid);
        out += field;
    }
    return out;
}

void appendHost32(std::string& out, std::int32_t value) {
    unsigned char bytes[4];
    writeHost32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

struct Controls {
    std::string authority, selection;
};

// The optional authority and selection controls of the list program.
Controls controlsOf(const ObjectListRequest& r, std::uint16_t ccsid) {
    Controls c;
    // Object authorities switch both controls on. Without them the two strings stay empty, and
    // runListProgram leaves both parameters out of the call.
    if (!r.objectAuthorities) return c;
    // Counts below 1 are raised to 1, so each list carries at least its default entry.
    const int objects = std::max(r.objectAuthorityCount, 1), libraries = std::max(r.libraryAuthorityCount, 1);
    const int statuses = std::max(r.statusCount, 1);
    const std::size_t authorityLength = lists::objectlist::authority::kFixedLength + 10 * (objects + libraries);
    // Counts or lengths over the limits give back empty controls, and the program is then called
    // without them.
    if (objects > 1000 || libraries > 1000 || authorityLength > kAuthorityControlMax) return c;
    // Seven integers take 28 bytes, so the object authorities start at offset 28 and the library
    // authorities follow them. With 2 object authorities the second list starts at 28 + 20 = 48.
    for (std::int32_t v : {static_cast<std::int32_t>(authorityLength), 1, 28, objects, 28 + 10 * objects, libraries, 0})
        appendHost32(c.authority, v);
    c.authority += hostEntries(r.objectAuthorities, objects, 10, "*USE", ccsid);
    c.authority += hostEntries(r.libraryAuthorities, libraries, 10, "*EXECUTE", ccsid);
    const bool select = blankPadded(r.selection, 10) == "*SELECT   ";
    // Five integers take 20 bytes, followed by one byte per status: 3 statuses make a control of
    // 23 bytes. Any selection other than *SELECT, blank included, sends 1.
    for (std::int32_t v : {20 + std::min(statuses, 1000), select ? 0 : 1, 20, std::min(statuses, 1000), 0})
        appendHost32(c.selection, v);
    c.selection += hostEntries(r.statuses, std::min(statuses, 1000), 1, "A", ccsid);
    return c;
}

// Runs QVDEOBJL and reads the whole list (receiver, then the user space).
int runListProgram(const Fields& f, const std::string& requestName, const std::string& readFormat,
                   const std::string& sendFormat, const Controls& controls, const ObjectListRequest& r,
                   const std::string& attributeFilter, bool noFilter, int mode, std::string& list) {
    // Adds up the other parameters, so that the receiver can take exactly what is left of the data
    // block limit. A longer request name or larger controls therefore shrink the receiver and
    // leave more to the user space loop.
    const std::size_t fixed = 20 + 8 + requestName.size() + 10 + kErrorCodeLength + controls.authority.size() +
                              controls.selection.size();
    if (fixed >= lists::objectlist::kDataBlockLimit) return setApiRC(1);
    const std::size_t receiverLength = lists::objectlist::kDataBlockLimit - fixed;
    std::vector<unsigned char> receiver(receiverLength, 0);
    // The program finds the receiver's length in its first four bytes, in host form, so this must
    // be written before the call.
    writeHost32(receiver.data(), static_cast<std::int32_t>(receiverLength));

    ApiCall call(lists::objectlist::kProgram);
    call.text(f.userSpace.c_str(), 20);
    call.text(sendFormat.c_str(), 8);
    call.text(requestName.c_str(), requestName.size());
    call.text(f.type.c_str(), 10);
    call.errorCode(r.errorCode);
    const std::size_t receiverIndex = call.bytes(receiver.data(), receiverLength);
    if (!controls.authority.empty()) {
        call.bytes(controls.authority.data(), controls.authority.size());
        call.bytes(controls.selection.data(), controls.selection.size());
    }
    const int code = call.run();
    HapiRC = code;
    // Only a call that did not run stops here. One that ran with a nonzero code still has its list
    // read, and that code is returned at the end.
    if (!call.ran()) return code;
    const unsigned char* header = call.output(receiverIndex, receiverLength);
    if (!header) return setApiRC(1);

    namespace h = lists::header;
    // The level is checked before any offset is used: a header that does not start with V after
    // conversion is not taken as a list.
    char level[4];
    std::memcpy(level, header + h::kLevel, 4);
    WVCR_Convert_BPString_From_Ccsid(level, 4, call.hostCcsid());
    if (level[0] != 'V') {
        hapiBeep(11);
        return kNotResolved;
    }
    if (readFormat != "OBJL0100" && readFormat != "OBJL0200" && readFormat != "OBJL0300") return kUnknownFormat;
    const std::int32_t offset = readHost32(header + h::kListOffset);
    const std::int32_t count = readHost32(header + h::kEntryCount);
    const std::int32_t size = readHost32(header + h::kEntrySize);
    if (count <= 0) return code;
    // The entry size must match the format the entries are read as, since it is both the stride
    // and the divisor below. A negative size turns into a huge unsigned value and is refused as
    // well.
    if (offset < 0 || static_cast<std::size_t>(size) != entryLengthOf(readFormat)) return kUnknownFormat;

    const auto entrySize = static_cast<std::size_t>(size);
    // Counts whole entries only. With a receiver of 1000 bytes, offset 200 and entries of 30
    // bytes, 800 / 30 gives 26; the cut 27th entry is read again from the user space.
    const std::size_t inReceiver =
        static_cast<std::size_t>(offset) > receiverLength ? 0 : (receiverLength - static_cast<std::size_t>(offset)) / entrySize;
    std::size_t done = std::min<std::size_t>(static_cast<std::size_t>(count), inReceiver);
    appendEntries(header + offset, done, readFormat, attributeFilter, noFilter, mode, list);

    // Chunks hold whole entries, so no entry is split between two reads.
    const std::size_t perChunk = lists::objectlist::kDataBlockLimit / entrySize;
    std::vector<unsigned char> chunk;
    while (done < static_cast<std::size_t>(count)) {
        const std::size_t wanted = std::min(perChunk, static_cast<std::size_t>(count) - done);
        chunk.assign(wanted * entrySize, 0);
        error_code errorCode{};
        errorCode.bytesProvided = sizeof errorCode;
        // The list offset counts from 0 and QUSRTVUS positions from 1, hence the + 1: offset 200
        // with 26 entries of 30 bytes done gives position 981. The sum is 64-bit so that a
        // position beyond the 32-bit range is caught before the cast.
        const auto start = static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(entrySize * done) + 1;
        if (start > 0x7FFFFFFF) return setApiRC(1);
        const int part = QUSRTVUS(f.userSpace.c_str(), static_cast<std::int32_t>(start),
                                  static_cast<std::int32_t>(chunk.size()), chunk.data(), &errorCode);
        // Entries appended so far stay in the list when a later chunk fails.
        if (part != kOk) return part;
        appendEntries(chunk.data(), wanted, readFormat, attributeFilter, noFilter, mode, list);
        done += wanted;
    }
    return code;
}

}  // namespace

int listObjects(const ObjectListRequest& r, std::string& list) {
    const Fields f = fieldsOf(r);
    HapiRC = kOk;
    const std::string server = state().currentServer;

    if (f.object() == "QTEMP     " && f.isLibrary()) {
        list = listEntry("QTEMP");
        return kOk;
    }

    // The cache.
    std::optional<std::string> cacheFile;
    bool fromCache = false;
    // What the cache said when it was read: 45 only when a file asked for
    // was not there, not when the cache was passed over (a refresh).
    int cacheCode = kOk;
    std::string unfiltered;
    if (r.flags & HAPI_USE_CACHE) {
        cacheFile = cachePath(server, cacheFolders(f), cacheFileName(f));
        if (!cacheFile) HapiRC = kBadName;
    }
    if (cacheFile && !(r.flags & HAPI_REFRESH)) {
        std::uint32_t size = 0;
        cacheCode = cacheFileSize(*cacheFile, size);
        if (cacheCode == kOk && (r.flags & HAPI_CACHE_EXISTS)) return kOk;
        if (cacheCode == kOk) cacheCode = readCachedData(*cacheFile, unfiltered);
        fromCache = cacheCode == kOk;
    }

    // The generic name and whether the list is filtered here.
    std::string pattern = trimTrailingBlanks(f.name.rfind("**", 0) == 0 ? f.name.substr(1, 9) : f.object());
    if (pattern == "*") pattern = "*ALL";
    bool filtering = pattern != "*ALL";
    if (f.isServer() && (pattern == "*SNA" || pattern == "*TCP")) filtering = false;
    if (f.isLibrary() && (pattern == "*LIBL" || pattern == "*CURLIB" || pattern == "*ALLUSR" || pattern == "*USRLIBL"))
        filtering = false;
    const bool tcpServers = f.isServer() && f.attribute.rfind("*TCP", 0) == 0;

    if (!fromCache) {
        if (f.isServer()) {
            if (tcpServers) {
                unfiltered = WVCC_Get_TCP_Server_List();
            } else {
                for (const std::string& w : words(WVCR_getPluList())) unfiltered += listEntry(w);
            }
        } else {
            U2 ccsid = 0;
            if (const int failed = WVCC_Get_Server_CCSID(server.c_str(), &ccsid); failed != 0) {
                apiRtnCode = failed;
                const int code = cacheCode == kCacheMissing ? kCacheMissing : setApiRC(failed);
                resetAfterFailure(code);
                return HapiRC = code;
            }
            state().hostCcsid = ccsid;

            // The format sent and the format the entries are read as.
            const Controls controls = controlsOf(r, ccsid);
            std::string readFormat = f.format;
            if (r.objectAuthorities && readFormat == "OBJL0100") readFormat = "OBJL0200";
            const std::string attribute = trimTrailingBlanks(f.attribute);
            const bool noFilter = attribute.empty() || attribute == "*ALL";
            const std::string filter = attribute == "*BLANK" ? std::string(10, ' ') : f.attribute;
            if ((!noFilter || f.type == "*FILE     ") && readFormat == "OBJL0100") readFormat = "OBJL0200";
            const int mode = f.isLibrary() && pattern == "*ALLUSR" ? 2 : 1;
            std::string sendFormat = readFormat;
            if (!f.isLibrary() && (attribute == "PF-DTA" || attribute == "PF-SRC" || attribute == "*DATABASE"))
                sendFormat = "OBJL0201";

            hapiBeep(kTuneListing);
            list.clear();
            if (f.isLibrary() && pattern == "*CURLIB") {
                std::string current;
                const int code = currentLibrary(current);
                list = listEntry(current.empty() ? "QGPL" : current);
                if (code != kOk) resetAfterFailure(code);
                return HapiRC = code;
            }
            if (f.isLibrary() && (pattern == "*LIBL" || pattern == "*USRLIBL")) {
                const int code = jobLibraryList(pattern, list, r.errorCode);
                if (code != kOk) resetAfterFailure(code);
                return HapiRC = code;
            }

            std::string requestName = f.name;
            // A generic name is matched here ("?" too, which the host does
            // not know): the host lists every object of the library.
            if ((r.flags & HAPI_USE_CACHE) || f.object().find_first_of("*?") != std::string::npos)
                requestName = "*ALL      " + f.library();
            if (!serverIsRelease51OrLater()) {
                if (const int added = addProductLibrary("DAZAR", 1); added != kOk) return HapiRC = added;
            }
            const int code = runListProgram(f, requestName, readFormat, sendFormat, controls, r,
                                            noFilter ? std::string(10, ' ') : filter, noFilter, mode, unfiltered);
            if (code != kOk) {
                resetAfterFailure(code);
                list = filtering ? std::string() : unfiltered;
                return HapiRC = code;
            }
        }
        if (HapiRC == kOk && cacheFile) {
            createCacheDir(server, cacheFolders(f));
            if (writeCachedData(*cacheFile, unfiltered) != kOk) HapiRC = kCacheNotWritten;
        }
    }

    if (!filtering) {
        list = unfiltered;
    } else if (tcpServers) {
        list.clear();
        for (const std::string& w : words(unfiltered))
            if (matchesPattern(w, pattern)) list += w + " ";
    } else {
        list.clear();
        for (std::size_t at = 0; at + 10 <= unfiltered.size(); at += 10)
            if (matchesPattern(trimTrailingBlanks(unfiltered.substr(at, 10)), pattern)) list += unfiltered.substr(at, 10);
    }
    return HapiRC;
}

}  // namespace hlx::hapi

extern "C" HLX4HAPI_API int QVDELIBL(const char* userSpace, const char* format, const char* objectName,
                                     const char* objectType, const char* attribute, error_code* errorCode,
                                     char** nameList, const char* objectAuthorities, int objectAuthorityCount,
                                     const char* libraryAuthorities, int libraryAuthorityCount, const char* statuses,
                                     int statusCount, const char* selection, int flags) {
    using namespace hlx::hapi;
    const int code = guarded(__func__, [&] {
        ObjectListRequest r{userSpace,         format,           objectName,         objectType,
                            attribute,         errorCode,        objectAuthorities,  objectAuthorityCount,
                            libraryAuthorities, libraryAuthorityCount, statuses,     statusCount,
                            selection,         flags};
        std::string list;
        const int result = listObjects(r, list);
        return storeNameList(nameList, list) ? result : kNoMemory;
    });
    HapiRC = code;
    return code;
}
