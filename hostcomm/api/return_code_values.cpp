// The numbers behind the return code names of hlx4wvc9.h are part of the C
// API: a program built against the header keeps them. Each is pinned here,
// so that a changed value fails the build instead of the programs.
#include "api/api_guard.h"
#include "remotecall/conv_table_download.h"
#include "remotecall/host_calls.h"
#include "hlx4wvc9.h"

static_assert(HLX4WVC9_OK == 0);

// These are the same 0 and 1 as kNetworkSna and kNetworkTcp in base/network_types.h. That header
// is not included here, so the two sets agree through their literals and not through a comparison.
static_assert(WVCC_NETWORK_SNA == 0 && WVCC_NETWORK_TCP == 1);
static_assert(WVCC_SERVER_PROTOCOL_FAILED == 20);

// The families reuse numbers: 3, 7 and 8 also occur among the alias or call codes with their own
// names. A code therefore has a meaning only together with the function that returned it.
static_assert(WVCR_CONVERT_FAILED == 3 && WVCR_CONVERT_TOO_LONG == 7 && WVCR_CONVERT_UNSUPPORTED == 8 &&
              WVCR_CONVERT_NOT_PURE_DBCS == 11 && WVCR_CONVERT_NOT_CONVERTED == 18 &&
              WVCR_CONVERT_ODD_LENGTH == 19);

static_assert(WVCR_FILE_NOT_OPEN == 24 && WVCR_FILE_ALREADY_OPEN == 25 && WVCR_FILE_OTHER_THREAD == 26);

static_assert(WVCR_DECIMAL_FAILED == 3 && WVCR_DECIMAL_INVALID_SIGN == 9);

static_assert(WVCR_ALIAS_FAILED == 3 && WVCR_ALIAS_TOO_LONG == 7 && WVCR_ALIAS_UNKNOWN_TYPE == 14 &&
              WVCR_ALIAS_NO_DEFAULT_SERVER == 15 && WVCR_ALIAS_NO_RST_FILE == 16);

// The only negative code pinned here, so a test for values above 0 does not see it. The failure
// code is 23 instead of the 3 of other families, which is why this family is missing from the
// kOtherFailure comparison below.
static_assert(WVCC_LOGON_NO_ENTRY == -1 && WVCC_LOGON_FAILED == 23);

static_assert(WVCC_CONVTABLE_FAILED == 3 && WVCC_CONVTABLE_NO_HOST == 21);

static_assert(WVCC_CALL_COMM_FAILURE == 1 && WVCC_CALL_HOST_ERROR == 2 && WVCC_CALL_FAILED == 3 &&
              WVCC_CALL_UNSUPPORTED_CCSID == 8 && WVCC_CALL_LOGON_CANCELLED == 10 &&
              WVCC_CALL_NO_DEFAULT_SERVER == 15 && WVCC_CALL_NO_RST_FILE == 16 &&
              WVCC_CALL_TOO_MANY_PARAMETERS == 103 && WVCC_CALL_TOO_MUCH_DATA == 104 &&
              WVCC_CALL_SERVER_NOT_STARTED == 205 && WVCC_CALL_NO_JOB_CCSID == 206);
// The values from 1050 to 1065 and 2001 lie in the ranges that base/message_numbers.h gives to
// TCP/IP return codes, where a code is logged as the message of its own number.
static_assert(WVCC_CALL_NETWORK_DOWN == 1050 && WVCC_CALL_NETWORK_UNREACHABLE == 1051 &&
              WVCC_CALL_NETWORK_RESET == 1052 && WVCC_CALL_CONNECTION_RESET == 1054 && WVCC_CALL_TIMED_OUT == 1060 &&
              WVCC_CALL_CONNECTION_REFUSED == 1061 && WVCC_CALL_HOST_DOWN == 1064 &&
              WVCC_CALL_HOST_UNREACHABLE == 1065 && WVCC_CALL_HOST_NOT_FOUND == 2001);
// The two ends are tied to the internal range and the codes between them to literals. If
// kLastTlsFailure moves for a new code, the build fails until the header follows.
static_assert(WVCC_CALL_TLS_NOT_SPOKEN == hlx::kFirstTlsFailure && WVCC_CALL_TLS_UNTRUSTED == 3002 &&
              WVCC_CALL_TLS_EXPIRED == 3003 && WVCC_CALL_TLS_NAME_MISMATCH == 3004 &&
              WVCC_CALL_TLS_NOT_SET_UP == 3005 && WVCC_CALL_TLS_NO_PORT == hlx::kLastTlsFailure);
static_assert(WVCC_CALL_HOST_MESSAGES == 0x30000008 && WVCC_CALL_HOST_FAILURE == 0x30000000);
// The values combine as bits: 1 | 2 = 3.
static_assert(WVCC_USAGE_INPUT == 1 && WVCC_USAGE_OUTPUT == 2 && WVCC_USAGE_INPUT_OUTPUT == 3);

// The families' "any other failure" is the guard's.
static_assert(WVCR_CONVERT_FAILED == hlx::api::kOtherFailure && WVCR_DECIMAL_FAILED == hlx::api::kOtherFailure &&
              WVCR_ALIAS_FAILED == hlx::api::kOtherFailure && WVCC_CONVTABLE_FAILED == hlx::api::kOtherFailure &&
              WVCC_CALL_FAILED == hlx::api::kOtherFailure);
// The host calls' codes are those of the layers that produce them.
static_assert(WVCC_CALL_COMM_FAILURE == hlx::kCommunicationFailure && WVCC_CALL_NETWORK_DOWN == hlx::kNetworkDown &&
              WVCC_CALL_CONNECTION_RESET == hlx::kConnectionReset);
// The literals above hold the header still; these comparisons hold the internal constants to it,
// so a change on either side alone is noticed.
static_assert(WVCC_CALL_HOST_MESSAGES == hlx::remotecall::kSevereMessages &&
              WVCC_CALL_HOST_FAILURE == hlx::remotecall::kHostFailureBase &&
              WVCC_CALL_HOST_ERROR == hlx::remotecall::kHostReportedError &&
              WVCC_CALL_TOO_MANY_PARAMETERS == hlx::remotecall::kTooManyParameters &&
              WVCC_CALL_TOO_MUCH_DATA == hlx::remotecall::kTooMuchData);
static_assert(WVCC_CONVTABLE_NO_HOST == hlx::remotecall::kNoHostForDownload);
