#include "object_list.h"

#include <cstring>

#include "hlx/host_lists.h"
#include "hlx4hapi.h"
#include "hlx4wvc9.h"
#include "message_area.h"

namespace hlx::cli {
namespace {

namespace lists = hlx::hostlists;
namespace objl = hlx::hostlists::objectlist;

constexpr std::size_t kErrorCodeLength = 116;  // ERRC0100 with room for its data

std::int32_t host32(const unsigned char* p) {
    return static_cast<std::int32_t>((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                     (std::uint32_t{p[2]} << 8) | p[3]);
}

void putHost32(unsigned char* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<unsigned char>(v >> 24), p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8), p[3] = static_cast<unsigned char>(v);
}

// A text field of the host: blank-padded to `length`, in `ccsid`.
std::string hostText(const std::string& text, std::size_t length, U2 ccsid) {
    std::string field = text.substr(0, length);
    field.resize(length, ' ');
    WVCR_Convert_BPString_To_Ccsid(field.data(), static_cast<int>(length), ccsid);
    return field;
}

// A text field from the host: converted, without trailing blanks.
std::string workstationText(const unsigned char* at, std::size_t length, U2 ccsid) {
    std::string text(reinterpret_cast<const char*>(at), length);
    WVCR_Convert_BPString_From_Ccsid(text.data(), static_cast<int>(length), ccsid);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void appendEntries(const unsigned char* entries, std::size_t count, U2 ccsid, const std::string& name,
                   std::vector<ListedObject>& objects) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* e = entries + i * objl::kEntry0200;
        ListedObject o{workstationText(e + objl::kName, 10, ccsid), workstationText(e + objl::kLibrary, 10, ccsid),
                       workstationText(e + objl::kType, 10, ccsid), workstationText(e + objl::kAttribute, 10, ccsid),
                       workstationText(e + objl::kText, 50, ccsid)};
        if (matchesName(o.name, name)) objects.push_back(std::move(o));
    }
}

}  // namespace

bool matchesName(const std::string& name, const std::string& pattern) {
    if (pattern == "*ALL") return true;
    // Iterative wildcard match with the last "*" to fall back on.
    std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

ObjectListResult listObjects(const std::string& location, const std::string& library, const std::string& type,
                             const std::string& name) {
    ObjectListResult result;
    U2 ccsid = 0;
    if ((result.code = WVCC_Get_Server_CCSID(location.c_str(), &ccsid)) != HLX4WVC9_OK) return result;

    // Parameters: user space, format, object and library, type, error code,
    // receiver; every one input-output.
    const std::string userSpace = hostText(objl::kDefaultUserSpace, 20, ccsid);
    const std::string format = hostText(objl::kFormat0200, 8, ccsid);
    const std::string object = hostText("*ALL", 10, ccsid) + hostText(library, 10, ccsid);
    const std::string objectType = hostText(type, 10, ccsid);
    unsigned char errorCode[kErrorCodeLength] = {};
    putHost32(errorCode, static_cast<std::int32_t>(kErrorCodeLength));
    const std::size_t fixed = userSpace.size() + format.size() + object.size() + objectType.size() + kErrorCodeLength;
    const std::size_t receiverLength = objl::kDataBlockLimit - fixed;
    std::string data = userSpace + format + object + objectType +
                       std::string(reinterpret_cast<const char*>(errorCode), kErrorCodeLength);
    std::string receiver(receiverLength, '\0');
    putHost32(reinterpret_cast<unsigned char*>(receiver.data()), static_cast<std::int32_t>(receiverLength));
    data += receiver;
    std::vector<U2> descriptor{static_cast<U2>(data.size()), 6};
    std::size_t at = 0;
    for (std::size_t length : {userSpace.size(), format.size(), object.size(), objectType.size(), kErrorCodeLength,
                               receiverLength}) {
        descriptor.insert(descriptor.end(), {static_cast<U2>(at), static_cast<U2>(length), WVCC_USAGE_INPUT_OUTPUT});
        at += length;
    }
    MessageArea area;
    const std::string program = std::string(objl::kProgramLibrary) + "/" + objl::kProgram;
    if ((result.code = WVCC_Run_Server_Pgm(program.c_str(), location.c_str(), descriptor.data(), data.data(),
                                           area.data())) != HLX4WVC9_OK) {
        result.messageId = area.firstSevereId();
        for (const auto& m : area.messages())
            if (m.id == result.messageId) result.messageText = m.text;
        return result;
    }
    // The outputs where the rewritten descriptor puts them.
    auto output = [&](std::size_t index, std::size_t& length) -> const unsigned char* {
        const std::size_t offset = descriptor[2 + 3 * index];
        length = descriptor[3 + 3 * index];
        return offset + length <= data.size() ? reinterpret_cast<const unsigned char*>(data.data()) + offset : nullptr;
    };
    std::size_t length = 0;
    if (const unsigned char* error = output(objl::kErrorCodeParameter, length); error && length >= 16 && host32(error + 4) > 0) {
        result.messageId = workstationText(error + 8, 7, ccsid);
        result.code = WVCC_CALL_HOST_ERROR;
        return result;
    }
    const unsigned char* header = output(objl::kReceiverParameter, length);
    if (!header || length < objl::kListSection) {
        result.code = WVCC_CALL_FAILED;
        return result;
    }
    const std::int32_t offset = host32(header + lists::header::kListOffset);
    const std::int32_t count = host32(header + lists::header::kEntryCount);
    const std::int32_t size = host32(header + lists::header::kEntrySize);
    const U2 listCcsid = static_cast<U2>(host32(header + lists::header::kCcsid));
    if (count <= 0) return result;
    if (offset < 0 || size != static_cast<std::int32_t>(objl::kEntry0200)) {
        result.code = WVCC_CALL_FAILED;
        return result;
    }
    const U2 textCcsid = listCcsid ? listCcsid : ccsid;
    const auto inReceiver = static_cast<std::size_t>(offset) > length ? 0 : (length - static_cast<std::size_t>(offset)) / objl::kEntry0200;
    std::size_t done = std::min<std::size_t>(static_cast<std::size_t>(count), inReceiver);
    appendEntries(header + offset, done, textCcsid, name, result.objects);
    // The rest from the user space, a data block at a time.
    if (done < static_cast<std::size_t>(count) && SetServer(location.c_str()) != HAPI_OK) {
        result.code = WVCC_CALL_FAILED;
        return result;
    }
    std::vector<unsigned char> chunk;
    while (done < static_cast<std::size_t>(count)) {
        const std::size_t wanted = std::min(objl::kDataBlockLimit / objl::kEntry0200, static_cast<std::size_t>(count) - done);
        chunk.assign(wanted * objl::kEntry0200, 0);
        error_code retrieveError{};
        retrieveError.bytesProvided = sizeof retrieveError;
        const auto start = static_cast<std::int32_t>(offset + done * objl::kEntry0200 + 1);
        if (QUSRTVUS(objl::kDefaultUserSpace, start, static_cast<std::int32_t>(chunk.size()), chunk.data(), &retrieveError) !=
            HAPI_OK) {
            result.code = WVCC_CALL_FAILED;
            return result;
        }
        appendEntries(chunk.data(), wanted, textCcsid, name, result.objects);
        done += wanted;
    }
    return result;
}

}  // namespace hlx::cli
