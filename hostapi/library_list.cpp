#include "library_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "api_call.h"
#include "hapi_state.h"
#include "hlx4wvc9.h"
#include "name_list.h"
#include "return_codes.h"
#include "signal_tunes.h"

namespace hlx::hapi {

namespace {

enum class ProductLibrary { kNone, kDazar, kZizi };

// Only the start of the name is compared, so blank-padded names match as well.
ProductLibrary productLibraryOf(const char* library) {
    if (!library) return ProductLibrary::kNone;
    if (std::strncmp(library, "DAZAR", 5) == 0) return ProductLibrary::kDazar;
    if (std::strncmp(library, "ZIZI", 4) == 0) return ProductLibrary::kZizi;
    return ProductLibrary::kNone;
}

// Null when the server has no slot. Callers must rule out kNone first, because everything but
// kDazar maps to the ZIZI flag.
bool* flagOf(ProductLibrary library) {
    ServerSlot* slot = currentSlot();
    if (!slot) return nullptr;
    return library == ProductLibrary::kDazar ? &slot->dazarListed : &slot->ziziListed;
}

constexpr int kJobInfoReceiver = 1024;
// JOBI0700: the numbers of system, product, current and user libraries, and
// the names, 11 bytes apart.
constexpr std::size_t kLibraryCounts = 64;
constexpr std::size_t kLibraryNames = 80;
constexpr std::size_t kLibraryEntry = 11;
// USRI0300: the profile's current library.
constexpr std::size_t kProfileCurrentLibrary = 138;
// The largest receiver a program call carries with its other parameters.
constexpr std::int32_t kLargestReceiver = 29000;

// A field beyond the end of the receiver reads as 0.
std::int32_t nativeAt(const std::vector<unsigned char>& bytes, std::size_t at) {
    return at + 4 <= bytes.size() ? readNative32(bytes.data() + at) : 0;
}

}  // namespace

int addProductLibrary(const char* library, int position) {
    const ProductLibrary which = productLibraryOf(library);
    if (which == ProductLibrary::kNone) return kOk;
    if (which == ProductLibrary::kDazar && serverIsRelease51OrLater()) return kOk;
    bool* flag = flagOf(which);
    // Without a slot there is nothing to remember, so the request goes to the host on each call.
    if (flag && *flag) return kOk;
    // The command carries the library's own name, never the caller's text.
    const char* name = which == ProductLibrary::kDazar ? "DAZAR" : "ZIZI";
    int code;
    if (position == 0) {
        unsigned char area[kMessageAreaSize];
        resetMessageArea(area);
        const std::string command = std::string("ADDLIBLE ") + name;
        apiRtnCode = WVCC_Run_Host_Cmd(state().currentServer.c_str(), command.c_str(), area);
        code = apiOrMessageCode(apiRtnCode, area);
    } else {
        error_code errorCode{};
        errorCode.bytesProvided = sizeof errorCode;
        // "*SAME" leaves a product library as it is, so only the chosen position changes.
        code = QLICHGLL("*SAME", position == 1 ? name : "*SAME", position == 2 ? name : "*SAME", "", -1, &errorCode);
    }
    // A library already on the list is what the caller wanted, so this counts as success and sets
    // the flag below.
    if (code == kAlreadyListed) code = kOk;
    if (code == kNotFound) {
        hapiBeep(11);
        code = kNotResolved;
    }
    // Set only after success, so a failed attempt is tried again on the next call.
    if (code == kOk && flag) *flag = true;
    return code;
}

void resetLibraryFlag(const char* library, int code) {
    const ProductLibrary which = productLibraryOf(library);
    if (which == ProductLibrary::kNone) return;
    if (which == ProductLibrary::kDazar && serverIsRelease51OrLater()) return;
    // The library list goes with its job; after other errors the job and its list remain, and so
    // does the flag.
    if (!meansJobEnded(code)) return;
    if (bool* flag = flagOf(which)) *flag = false;
}

void resetAfterFailure(int code) {
    if (code != kOk && !serverIsRelease51OrLater()) resetLibraryFlag("DAZAR", code);
}

int currentLibrary(std::string& library) {
    library.clear();
    std::vector<unsigned char> receiver(kJobInfoReceiver);
    error_code errorCode{};
    errorCode.bytesProvided = sizeof errorCode;
    const int code = QSYRUSRI(receiver.data(), kJobInfoReceiver, "USRI0300", "*CURRENT", &errorCode);
    if (code != kOk) return code;
    // The name ends at byte 138 + 10 = 148. If fewer bytes came back, the library stays empty
    // although the code is kOk.
    if (nativeAt(receiver, 0) < static_cast<std::int32_t>(kProfileCurrentLibrary + 10)) return code;
    const std::string name =
        trimTrailingBlanks(std::string(reinterpret_cast<const char*>(receiver.data()) + kProfileCurrentLibrary, 10));
    if (name != "*CRTDFT") library = name;
    return code;
}

int jobLibraryList(const std::string& which, std::string& names, error_code* errorCode) {
    std::int32_t length = kJobInfoReceiver;
    std::vector<unsigned char> receiver;
    int code = kOk;
    // A library list longer than the receiver is asked for again whole.
    for (int attempt = 0; attempt < 2; ++attempt) {
        receiver.assign(static_cast<std::size_t>(length), 0);
        code = QUSRJOBI(receiver.data(), length, "JOBI0700", "*                         ", "                ",
                        errorCode);
        if (code != kOk) return code;
        const std::int32_t available = nativeAt(receiver, 4);
        // If 3000 bytes are available but 1024 came back, the second call asks for 3000. When more
        // than 29000 are available the first answer is kept, and the names that did not fit are
        // left out.
        if (available <= nativeAt(receiver, 0) || available > kLargestReceiver) break;
        length = available;
    }
    const std::size_t returned = std::min<std::size_t>(receiver.size(), std::max(nativeAt(receiver, 0), 0));
    std::int32_t counts[4];
    for (std::size_t i = 0; i < 4; ++i) counts[i] = std::max(nativeAt(receiver, kLibraryCounts + 4 * i), 0);
    std::vector<std::string> sections[4];
    std::size_t at = kLibraryNames;
    // The position runs on through all four sections. With counts 2, 1, 0 and 3 the user libraries
    // start at 80 + 3 * 11 = 113. An entry is taken only if its 10 characters were returned,
    // whatever the counts say.
    for (std::size_t part = 0; part < 4; ++part)
        for (std::int32_t i = 0; i < counts[part] && at + 10 <= returned; ++i, at += kLibraryEntry)
            sections[part].push_back(std::string(reinterpret_cast<const char*>(receiver.data()) + at, 10));
    // The result of currentLibrary is ignored on purpose of the list: if it fails, the name is
    // empty and the section stays empty.
    if (counts[2] == 0) {
        std::string current;
        currentLibrary(current);
        if (!current.empty()) sections[2].push_back(listEntry(current));
    }
    // The user part starts at section 2, so it includes the current library ahead of the user
    // libraries. Any other value of which gives all four sections.
    const bool userPart = which.rfind("*USRLIBL", 0) == 0;
    for (std::size_t part = userPart ? 2 : 0; part < 4; ++part)
        for (const std::string& name : sections[part]) names += name;
    return code;
}

}  // namespace hlx::hapi

extern "C" {

using namespace hlx::hapi;

namespace {
// `function`: the exported function it runs for.
int addAndRelease(const char* function, const char* library, int position, void* buffer1, void* buffer2) {
    const int code = guarded(function, [&] { return addProductLibrary(library, position); });
    if (code != kOk) {
        std::free(buffer1);
        std::free(buffer2);
    }
    return code;
}
}  // namespace

HLX4HAPI_API int AddLibraryList(const char* library, void* buffer1, void* buffer2) {
    return addAndRelease(__func__, library, 0, buffer1, buffer2);
}

HLX4HAPI_API int AddProdLibraryList(const char* library, int position, void* buffer1, void* buffer2) {
    // Positions other than 1 and 2 leave both product libraries "*SAME".
    return addAndRelease(__func__, library, position == 1 || position == 2 ? position : 3, buffer1, buffer2);
}

HLX4HAPI_API int ResetLIBL(const char* library, int code) {
    resetLibraryFlag(library, code);
    return 0;
}

HLX4HAPI_API int GetJobLIBL(const char* which, char** nameList, error_code* errorCode) {
    return guarded(__func__, [&] {
        std::string names = nameListText(nameList);
        const int code = jobLibraryList(which ? which : "*LIBL", names, errorCode);
        return storeNameList(nameList, names) ? code : kNoMemory;
    });
}

HLX4HAPI_API int GetCurLib(char* library) {
    return guarded(__func__, [&] {
        std::string name;
        const int code = currentLibrary(name);
        if (library) std::memcpy(library, name.c_str(), std::min<std::size_t>(name.size(), 10) + 1);
        if (library) library[std::min<std::size_t>(name.size(), 10)] = '\0';
        return code;
    });
}

}  // extern "C"
