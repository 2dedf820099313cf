#pragma once
// C entry points of the APPC (CPI-C) conversation stand-ins libFVDCVCC9.so
// and libFVDCVCCP.so (the one used when the SNA node software is installed;
// it also answers 30 while the node is not active). Conversations run over
// TCP with the framing of appc_wire.h, which lists the return codes.
#include <stdint.h>

#if defined(__GNUC__)
#define CVCCAPPC_API __attribute__((visibility("default")))
#else
#define CVCCAPPC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Allocates a conversation with `programName` at `remoteLocation` and sends
   the attach with the user ID and password. `thirdName` and the options are
   accepted and not used. *conversationId is set whenever the call gets as
   far as the partner, also on failure, so that CvccGetSenseData can tell why
   (CvccTermConv releases it). */
CVCCAPPC_API int32_t CvccInitConv(const char* programName, const char* remoteLocation, const char* thirdName,
                                  const char* modeName, int32_t option1, int32_t option2, int32_t option3,
                                  const char* userId, const char* password, int32_t* conversationId);
/* Receives the next piece of the current data record: 0 when the record is
   complete, 21 when more of it follows; 12 when the partner deallocated. The
   two last outputs are 1/0 (data received, status received). */
CVCCAPPC_API int32_t CvccReadConv(int32_t conversationId, unsigned char* buffer, uint32_t maxLength,
                                  int32_t fillMode, uint32_t* received, int32_t* dataReceived,
                                  int32_t* statusReceived);
/* Sends one data record. */
CVCCAPPC_API int32_t CvccWriteConv(int32_t conversationId, const unsigned char* buffer, uint32_t length);
/* Deallocates the conversation and releases its identifier. */
CVCCAPPC_API int32_t CvccTermConv(int32_t conversationId);
CVCCAPPC_API unsigned char* CvccGetCpicBuffer(uint32_t size);
CVCCAPPC_API int32_t CvccFreeCpicBuffer(unsigned char* buffer);
/* Receive wait in milliseconds (lowered by $HLX_CONV_TIMEOUT_MS); 25 when it
   expires. */
CVCCAPPC_API int32_t CvccSetMaxWaitTime(int32_t conversationId, int32_t milliseconds);
/* Sense data of the partner's rejection of the attach (0 when none). */
CVCCAPPC_API int32_t CvccGetSenseData(int32_t conversationId, uint32_t* senseData);
/* Side information for a symbolic destination; 28 until CvccStartAppc has
   run in this process. */
CVCCAPPC_API int32_t CvccSetServiceSideInfo(const char* programName, const char* codeText);
/* Starts APPC support of this process; libFVDCVCCP.so answers 30 while the
   SNA node is not active. */
CVCCAPPC_API int32_t CvccStartAppc(void);

#ifdef __cplusplus
}
#endif
