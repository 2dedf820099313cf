#pragma once
// C entry points of libHLX4TCP9.so, the TCP conversation stand-in. Every
// function returns 0 or the Windows Sockets error number less 9000 (1054
// connection reset, 1060 timed out, 1061 refused, 2001 host not found, ...);
// the buffer functions return a buffer or null. A socket handle is -1 when
// closed.
//
// Remote location names resolve through the hosts table $HLX_HOSTS (see
// standins/appc/appc_wire.h), whose port offset is added to every port asked
// for; names missing from it go to the system resolver with offset 0.
// Connected sockets have keepalive on; connect waits at most 30 s, both
// lowered by $HLX_CONV_TIMEOUT_MS. The receive wait, 600 s (likewise
// lowered), is a deadline for a whole reply: it runs from the first read after
// a write (or after the connection was made) until the next write.
#include <stdint.h>

#if defined(__GNUC__)
#define CVCCTCP_API __attribute__((visibility("default")))
#else
#define CVCCTCP_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Connects to `port` of the remote location `hostName`. */
CVCCTCP_API int32_t CvccInitConvTCP(const char* hostName, int32_t* conversationSocket, uint16_t port);
/* One receive of at most `maxLength` bytes; *received is 0 when the peer closed. */
CVCCTCP_API int32_t CvccReadConvTCP(int32_t conversationSocket, unsigned char* buffer, uint32_t maxLength,
                                    uint32_t* received);
/* Writes all `length` bytes. */
CVCCTCP_API int32_t CvccWriteConvTCP(int32_t conversationSocket, const unsigned char* buffer, uint32_t length);
/* Shuts the conversation down, closes both sockets and sets them to -1. */
CVCCTCP_API int32_t CvccTermConvTCP(int32_t* conversationSocket, int32_t* listeningSocket);
/* Closes both sockets without a shutdown and sets them to -1. */
CVCCTCP_API int32_t CvccCloseSocketTCP(int32_t* conversationSocket, int32_t* listeningSocket);
CVCCTCP_API unsigned char* CvccGetBufferTCP(uint32_t size);
CVCCTCP_API int32_t CvccFreeBufferTCP(unsigned char* buffer);
/* Waits (at most the receive wait) for one connection on the listening
   socket, which stays open. */
CVCCTCP_API int32_t CvccAcceptConvTCP(int32_t* listeningSocket, int32_t* conversationSocket);
/* Listens on `address` (a hosts-table name, an address, or empty for every
   address) and the decimal `port` (plus the table's offset). */
CVCCTCP_API int32_t CvccReadyToAcceptConvTCP(const char* address, int32_t* listeningSocket, const char* port);

#ifdef __cplusplus
}
#endif
