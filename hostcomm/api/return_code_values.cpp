// The numbers behind the return code names of hlx4wvc9.h are part of the C
// API: a program built against the header keeps them. Each is pinned here,
// so that a changed value fails the build instead of the programs.
#include "api/api_guard.h"
#include "hlx4wvc9.h"

static_assert(HLX4WVC9_OK == 0);

static_assert(WVCC_NETWORK_SNA == 0 && WVCC_NETWORK_TCP == 1);
static_assert(WVCC_SERVER_PROTOCOL_FAILED == 20);

static_assert(WVCR_CONVERT_FAILED == 3 && WVCR_CONVERT_TOO_LONG == 7 && WVCR_CONVERT_UNSUPPORTED == 8 &&
              WVCR_CONVERT_NOT_PURE_DBCS == 11 && WVCR_CONVERT_NOT_CONVERTED == 18 &&
              WVCR_CONVERT_ODD_LENGTH == 19);

static_assert(WVCR_DECIMAL_FAILED == 3 && WVCR_DECIMAL_INVALID_SIGN == 9);

static_assert(WVCR_ALIAS_FAILED == 3 && WVCR_ALIAS_TOO_LONG == 7 && WVCR_ALIAS_UNKNOWN_TYPE == 14 &&
              WVCR_ALIAS_NO_DEFAULT_SERVER == 15 && WVCR_ALIAS_NO_RST_FILE == 16);

static_assert(WVCC_LOGON_NO_ENTRY == -1 && WVCC_LOGON_FAILED == 23);

static_assert(WVCC_CONVTABLE_FAILED == 3 && WVCC_CONVTABLE_NO_HOST == 21);

// The families' "any other failure" is the guard's.
static_assert(WVCR_CONVERT_FAILED == hlx::api::kOtherFailure && WVCR_DECIMAL_FAILED == hlx::api::kOtherFailure &&
              WVCR_ALIAS_FAILED == hlx::api::kOtherFailure && WVCC_CONVTABLE_FAILED == hlx::api::kOtherFailure);
