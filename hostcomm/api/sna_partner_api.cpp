// Exported SNA partner list.
#include <cstring>

#include "api/api_guard.h"
#include "hlx4wvc9_cpp.h"
#include "transport/sna_partners.h"

using namespace hlx;

extern "C" HLX4WVC9_API int WVCR_getPluList_Text(char* buffer, int bufferSize) {
    return api::guardedValue("WVCR_getPluList()", 1, [&] {
        const std::string list = findSnaPartners(false);
        // The extra 1 is the terminating null: an empty list needs 1, "AB" needs 3. A null or
        // short buffer stays untouched and the caller still gets the needed size.
        const int needed = static_cast<int>(list.size()) + 1;
        if (buffer && bufferSize >= needed) std::memcpy(buffer, list.c_str(), list.size() + 1);
        return needed;
    });
}

HLX4WVC9_API std::string WVCR_getPluList() {
    return api::guardedValue("WVCR_getPluList()", std::string(), [] { return findSnaPartners(false); });
}
