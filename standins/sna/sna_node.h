#pragma once
// C entry points of the SNA node stand-ins: libNODEOP32.so (node operations)
// and libRTRAPPC.so (the router's partner query). The configured partner
// systems are the hosts-table entries marked *SNA ($HLX_HOSTS, see
// standins/appc/appc_wire.h); the node state comes from the node state file
// (HLX_SNA_NODE_DIR, see the same header) that csstart writes.
//
// Node operation block (56 bytes, integers in the workstation's byte order):
//    0  2  operation code 0x2112 (partner query; any other code answers 1)
//    3  1  0x30
//    4  2  primary return code: 0 ok, 0x1B00 node not active, or the code of
//          "error N" in the node state file
//   12  4  address of the result buffer (32-bit builds)
//   16  4  size of the result buffer
//   24  2  in: most entries wanted; out: entries returned (written only when
//          the primary return code is 0)
//   28  1  0x12
//   48  8  address of the result buffer on 64-bit builds, whose addresses do
//          not fit the 4-byte field at 12
// Result entries: a 2-byte total length, then the partner name with its NUL;
// entries that do not fit the buffer are left out.
#include <stdint.h>

#if defined(__GNUC__)
#define SNANODE_API __attribute__((visibility("default")))
#else
#define SNANODE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Runs the operation of `block` (`blockSize` at least 56). Returns the
   primary return code it stored. */
SNANODE_API int32_t NodeOp(void* block, int32_t blockSize);

/* Router: up to 32 partner names into `systems` (slots of 10 bytes, each a
   NUL-terminated name cut to 9 characters) and their count. 0, or the code of
   "error N" in the node state file. */
SNANODE_API int32_t RTRAPPC_QueryConfiguredSystems(void* window, int32_t* count, char* systems);
SNANODE_API int32_t RTRAPPC_Cleanup(void);

#ifdef __cplusplus
}
#endif
