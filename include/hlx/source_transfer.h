// hlx/source_transfer.h - the source member transfer of the workstation
// tools: the request block their host programs share (the fields the transfer
// and the project lists use), and the host program QVDESAPI that saves a
// workstation file into a source member and restores a member into one, as
// text or as binary data.
//
// Written down once for the host simulator (halixsim) and the project's C++
// client, so that what the client sends is what the host program reads. Where
// the client's side leaves the host a choice, the choice is made here, with
// its reason. Header-only C++ constants; it links nothing and is not part of
// a deliverable's C interface. Offsets are 0-based; integers big-endian
// (BIN2, BIN4); characters in the job's CCSID, blank-padded.
#ifndef HLX_SOURCE_TRANSFER_H
#define HLX_SOURCE_TRANSFER_H

#include <cstddef>
#include <cstdint>

#include "hlx/tool_programs.h"

// ---- The request block of the tools' host programs (parameter 1) ----------
// Laid down for every tool program in hlx/tool_programs.h; here its C++ names
// for the fields the transfer and the project lists use.
namespace hlx::toolrequest {
inline constexpr std::size_t kLength = HLX_TOOL_REQUEST_LENGTH;
inline constexpr std::size_t kType = HLX_TOOL_REQ_TYPE;                 // BIN2, the request type
inline constexpr std::size_t kDataLength = HLX_TOOL_REQ_DATA_SIZE;      // BIN4, bytes of the data block that count
inline constexpr std::size_t kObjectSize = HLX_TOOL_REQ_OBJECT_SIZE;    // BIN4; a save sends the workstation file's size (a binary save's end)
inline constexpr std::size_t kLevel = HLX_TOOL_REQ_INTERFACE;           // 4, "V3R6"
inline constexpr std::size_t kMember = HLX_TOOL_REQ_FORMAT;             // 10 (the record format in the file programs)
inline constexpr std::size_t kLibrary = HLX_TOOL_REQ_LIBRARY;           // 10
inline constexpr std::size_t kFile = HLX_TOOL_REQ_FILE;                 // 10
inline constexpr std::size_t kLocation = HLX_TOOL_REQ_LOCATION;         // 10, "*LCL"
inline constexpr std::size_t kCharacterOption = HLX_TOOL_REQ_OPTION_CHAR; // 1, "0" unless a request says otherwise
inline constexpr std::size_t kReturnedLength = HLX_TOOL_REQ_RETURNED_LENGTH; // BIN4, returned: bytes of data in the data block
inline constexpr std::size_t kStatus = HLX_TOOL_REQ_STATUS;             // BIN2, returned
inline constexpr std::size_t kTextCcsid = HLX_TOOL_REQ_TEXT_CCSID;      // BIN2, returned
inline constexpr std::size_t kIntegerOption = HLX_TOOL_REQ_OPTION_INT;  // BIN4, in and out
inline constexpr std::size_t kOption = HLX_TOOL_REQ_OPTION;             // 10
inline constexpr std::size_t kFirstLongName = HLX_TOOL_REQ_LONG_NAME_1; // 32
inline constexpr std::size_t kSecondLongName = HLX_TOOL_REQ_LONG_NAME_2; // 32
inline constexpr std::size_t kFurtherName = HLX_TOOL_REQ_FURTHER_NAME;  // 10
inline constexpr std::size_t kMessageId = HLX_TOOL_REQ_MESSAGE_ID;      // 7, returned with status kEndedWithMessage
inline constexpr std::size_t kMessageData = HLX_TOOL_REQ_MESSAGE_DATA;  // returned with the message, to the end of the block
inline constexpr std::size_t kMessageDataLength = kLength - kMessageData;  // 103
inline constexpr std::size_t kLongNameLength = 32;

// The largest data block (parameter 2) a client passes.
inline constexpr std::size_t kLargestDataBlock = HLX_TOOL_DATA_BLOCK_MAX;

// Status 3101: the request ended with the host message at kMessageId.
inline constexpr std::uint16_t kEndedWithMessage = HLX_TOOL_STATUS_ENDED_WITH_MESSAGE;
}  // namespace hlx::toolrequest

// ---- QVDESAPI: save and restore of source members -------------------------
// Called as "*LIBL/QVDESAPI" (library DAZAR) with two parameters: the request
// block and the data block (both input-output). Member, library and file at
// toolrequest::kMember, kLibrary and kFile name a member of a source physical
// file: its records are a sequence number (zoned 6,2), a date (zoned 6,0) and
// the data; the record length is kSourcePrefix bytes more than the data.
namespace hlx::sourcetransfer {
inline constexpr char kProgram[] = HLX_TOOL_QVDESAPI;
inline constexpr char kProgramLibrary[] = HLX_TOOL_PRODUCT_LIBRARY;
inline constexpr std::size_t kSourcePrefix = 12;  // sequence number and date in front of the data
inline constexpr std::uint32_t kLargestDataLength = 32754;  // of a record: the longest record less kSourcePrefix

// Request types.
inline constexpr std::uint16_t kTextSaveFirst = 6;
inline constexpr std::uint16_t kTextSaveNext = 7;
inline constexpr std::uint16_t kBinarySaveFirst = 8;
inline constexpr std::uint16_t kBinarySaveNext = 9;
inline constexpr std::uint16_t kTextRestoreFirst = 10;
inline constexpr std::uint16_t kTextRestoreNext = 11;
inline constexpr std::uint16_t kBinaryRestoreFirst = 12;
inline constexpr std::uint16_t kBinaryRestoreNext = 13;
inline constexpr std::uint16_t kRecordLength = 20;

// Statuses at toolrequest::kStatus. The statuses 3043 and 3102, which a
// client takes as "go on", are not answered by this program.
inline constexpr std::uint16_t kDone = 0;            // a save block accepted (the last: saved); or the last block of a restore
inline constexpr std::uint16_t kMoreFollows = 6;     // a restore block with more blocks after it
inline constexpr std::uint16_t kLineTruncated = 3003;  // a save block accepted with at least one line cut to the record
inline constexpr std::uint16_t kEndedWithMessage = toolrequest::kEndedWithMessage;

// Bytes of the text form.
inline constexpr std::uint8_t kSeparatorByte = 0xFF;  // two of them separate records
inline constexpr std::uint8_t kEndByte = 0xFF;        // one of them ends a saved text or binary stream
inline constexpr std::uint8_t kHostBlank = 0x40;

// ---- Saves (types 6 to 9) ----
// The data length at kDataLength counts every byte of the block, the end
// byte of the last block included: the host reads exactly that many bytes and
// nothing after them, so the end byte must be inside the count to be seen.
//
// A save replaces every record of the member, and creates the member when
// the file has none of that name (text and source type blank): a save makes
// the member what the workstation file holds, and the first save of a new
// source is a save to a member that does not exist yet. A first block (6 or
// 8) begins a save; a further block (7 or 9) continues the save that a first
// block of the same job began for the same member; without one it is refused
// (kNoTransfer).
//
// A save is staged: its blocks are checked and kept by the job, and the
// member is replaced, in one piece, only when the last block has come and
// every block was accepted. A refused block, a new transfer begun in the job,
// or the job's end (the client's connection closing) before the last block
// drops what was staged: the member stays as it was, record for record. The
// last block is the one that ends the text with its end byte (text), or the
// one that brings the stream to the size at toolrequest::kObjectSize and its
// end byte (binary; the client sends the size of the file it read). A text
// that never gets its end byte is never saved: the client always sends it.
//
// Text: the data is host text in which two separator bytes FF FF separate
// records and one end byte FF left at the end of the data ends the text. FF
// bytes are paired from left to right: a run of three at the end is a
// separator and the end. A line end is always both separator bytes, also
// when its carriage return is the last byte a block read: a single FF at the
// end of a block means the end of the text, and a further block after it is
// refused (kNoTransfer). A separator always has a record after it, possibly
// empty: "A FF FF" is the records "A" and "" (a file ending with a line end
// comes back with it), "A FF" the record "A", a text of the end byte alone an
// empty member. A block that does not end with its text's end leaves its last
// record open, and the next block continues it (a line longer than a block may
// come in parts). A record takes the sequence number of its position (1.00,
// 2.00, ...; 9999.99 from the 10000th on) and date 0; its data is padded with
// blanks to the data length.
//
// A line longer than the data length: with kTruncateLines at kCharacterOption
// it is cut to the data length, the block is accepted and answered
// kLineTruncated (the client goes on with the next block); otherwise the block
// is refused with kLineTooLong and the save ends. A client that reports a cut line at the end
// asks for it; one that does not gets the refusal and loses no line silently.
inline constexpr char kTruncateLines = '1';
//
// Binary: the blocks form one byte stream, cut into records of the data
// length, each in the data part of a record (sequence number and date as for
// text, so that the member stays a source member); the last record is padded
// with blanks. The client's end byte FF after the last byte read is stored as
// data: in the member it marks where the data ends (below). The stream must
// end exactly with the end byte after the announced size: a block that goes
// past it, or one that reaches it without the end byte there, is refused
// (kSizeNotKept). The record length at kIntegerOption is not used for
// cutting; a block need not hold whole records. A file without a record
// length gets the request's one when the save is written.
//
// Type 8 with data length 0 prepares the member for a binary save: it creates
// the member when there is none (empty; a save that then fails leaves it
// so), and gives a file without a record length (0) the data length at
// kIntegerOption (the client sends kPrepareRecordLength). The records stay as
// they are, and so does a save being staged.
inline constexpr std::uint32_t kPrepareRecordLength = 132;

// ---- Record length (type 20) ----
// Answered at kIntegerOption: the data length of a record of the file, that
// is the record length less kSourcePrefix. It is the number of bytes of the
// workstation file one record holds, which is what a binary save counts in
// whole records. 0 for a file without a record length, and for a member that
// does not exist yet in an existing source file (a binary save then prepares
// it with type 8). The data block (kRecordLengthBlock bytes) is not used.
inline constexpr std::size_t kRecordLengthBlock = 10;

// ---- Restores (types 10 to 13) ----
// The first request (10 or 12) takes the member as it is then; the further
// ones (11 or 13, same job and member) return the rest of that picture. The
// data goes into the data block, as much as its length (the smaller of the
// data length at kDataLength and the parameter) allows; kReturnedLength
// tells how many bytes it holds. Status kMoreFollows while blocks follow,
// kDone with the last block.
//
// Text: each record's data without its trailing blanks (0x40) (so trailing
// blanks of a saved line do not come back: a record cannot tell them from its
// padding); records separated by FF FF, whatever option the client applies
// to its own splitting; no separator after the last record of a block. A block
// holds whole records, at least one, as many as fit; the next block starts
// with a new record. So a block of 0 bytes is one empty record (an empty
// member also answers a first block of 0 bytes with kDone: the workstation
// file is empty either way). A record that does not fit into an empty data
// block is refused (kRecordTooLong).
//
// Binary: the records' data one after another, in blocks of whole records as
// many as fit, cut before the last FF of the last record (the end byte of the
// save that wrote it); a member whose last record has no FF (one not written
// by a binary save) is returned whole.
inline constexpr std::size_t kTextRestoreBlock = 28315;
inline constexpr std::size_t kBinaryRestoreBlock = 28316;

// ---- Failures ----
// Status kEndedWithMessage, the message identifier at kMessageId and its data
// at kMessageData: each replacement value a field of fixed width (the
// widths below), blank-padded, as the host's message data.
namespace message {
inline constexpr char kLibraryNotFound[] = "CPF9810";  // library 10
inline constexpr char kFileNotFound[] = "CPF9812";     // file 10, library 10
inline constexpr char kMemberNotFound[] = "CPF4102";   // file 10, library 10, member 10: a restore of a member that does not exist
inline constexpr char kNotAuthorized[] = "CPF9802";    // file 10, library 10: a save needs *CHANGE, the others *USE
inline constexpr char kNotSourceFile[] = "VDE1001";    // file 10, library 10
inline constexpr char kRequestNotValid[] = "VDE1002";  // request type 5 (digits), program 10
inline constexpr char kNoTransfer[] = "VDE1003";       // file 10, library 10, member 10
inline constexpr char kLineTooLong[] = "VDE1004";      // record number 10 (digits), data length 10 (digits), member 10
inline constexpr char kRecordTooLong[] = "VDE1005";    // file 10, library 10, member 10
inline constexpr char kNoRecordLength[] = "VDE1006";   // file 10, library 10, member 10
inline constexpr char kSizeNotKept[] = "VDE1007";      // file 10, library 10, member 10: a binary save not ending where its size says
}  // namespace message
// The tools' own messages are in message file QVDEMSG of DAZAR.
inline constexpr char kMessageFile[] = "QVDEMSG";
}  // namespace hlx::sourcetransfer

#endif  // HLX_SOURCE_TRANSFER_H
