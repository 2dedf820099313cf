/*
 * hlx4impo_cpp.h - the C++ interface of libHLX4IMPO.so beside its C
 * interface (hlx4impo.h, included): the class that converts one record
 * format of a display file into a window definition file. Its state is the
 * process-wide converter state of hlx4impo.h; one conversion at a time.
 * Member functions return the codes of hlx4impo.h and never throw.
 */
#ifndef HLX4IMPO_CPP_H
#define HLX4IMPO_CPP_H

#ifndef __cplusplus
#error "hlx4impo_cpp.h is a C++ header; C programs include hlx4impo.h"
#endif

#include <cstdint>
#include <string>

#include "hlx4impo.h"

// ---- The text parts of the window definition writer ------------------------
// Process-wide, one conversion at a time, meant for reading and for the
// writer methods below; each is emptied where the writer starts it anew
// (convert: the button and menu lines; getFields: IMMenuEntryFieldLine;
// BuildChoices, BuildButtons, GetPullDown: their own).
HLX4IMPO_API extern std::string IMMenuBarLine, IMMenuBarColor, IMMenuBar3, IMMenuBarLineEnd;
HLX4IMPO_API extern std::string IMMenuBarItem, IMMenuBarItemEnd;        // the current menu-bar choice
HLX4IMPO_API extern std::string IMSubMenu, IMSubMenuColor, IMSubMenu3, IMSubMenuItem, IMSubMenuEnd;
HLX4IMPO_API extern std::string IMMenuEntryFieldLine;                   // the field lines of the record
HLX4IMPO_API extern std::string IMEntryField;                           // the current field line, whole
HLX4IMPO_API extern std::string IMFieldID, IMField, IMFieldEnd, IMFieldText, IMFieldEntry, IMMLE;
HLX4IMPO_API extern std::string IMChoiceLine, IMButtonsLine;            // check boxes / radio buttons; push buttons
HLX4IMPO_API extern std::string IMSubFilePosi, IMSubFileLine, IMSubFileLineEnd;
HLX4IMPO_API extern std::string IMCFCAButtonsLine, IMPrintButtonLine, IMHelpButtonLine;
HLX4IMPO_API extern std::string IMButtonXcoord, IMButtonYcoord;         // the next key button's position
HLX4IMPO_API extern std::string IMDataType;                             // "0" numeric, "1" to "4" characters

class HLX4IMPO_API ImportConvert {
public:
    ImportConvert() = default;
    ~ImportConvert() = default;

    // Converts the record list entry `recordListText` (its 11 characters and,
    // for a subfile, its control record's 11 after them) of `file` in
    // `library` on `server` into the window definition file `odgFileName`
    // (its name up to the first "." gets ".ODG") in `outputDirectory` (NULL
    // or empty: the default folder). The file is replaced only when the
    // whole conversion succeeded.
    int convert(const char* server, const char* library, const char* file, const char* recordListText,
                const char* odgFileName, const char* outputDirectory, int options);

    // The file information of IMFileName in IMLibName (request type 2).
    int getFileInfo();
    // One record format (request type 3), or with its fields (type 4).
    // *block receives the reply data block (*size bytes, host byte order),
    // to be released with FreeBlock.
    int GetOneRecord(const char* recordName, unsigned char** block, int32_t* size);
    int GetOneRecordField(const char* recordName, unsigned char** block, int32_t* size);
    static void FreeBlock(unsigned char* block);
    // IMObjectSize from the file's object description.
    int GetObjectSize();
    // The 356-byte request block at the start of `area` for `requestType`.
    int SetRmtParms(unsigned char* area, int requestType, const char* recordName);
    // IMParmPicture for the current IMDataBlockSize.
    int SetLclParms();

    // Return codes: of a libHLX4WVC9.so result, of a host message
    // identifier (its first 7 characters), of a QVDEDSPF status.
    static int SetRC(long long result);
    static int SetRC7(const char* messageId);
    static int SetDSPFRC(int status);

    // ---- The window definition writer, piece by piece ----------------------
    // What convert does for one record, for a caller that builds a window
    // definition of its own. The current record is IMRecName with type
    // IMRecType (set by convert, or by the caller).
    //
    // REQUIRES of every pointer named `k`, `entry`, `info`, `item`, `edit`
    // or `data`: it points into a block that GetOneRecord or
    // GetOneRecordField handed out and that is not yet released (K, the
    // entries and the edit section of a field reply, a K item, the record
    // reply's data): its reads are bounded by that block. A pointer into no
    // such block, or a part that leaves it, gives IMPO_RC_BAD_REPLY (GetFinf:
    // NULL) and leaves `text` empty. Text outputs are replaced, not
    // appended to. Integers of the blocks are read in host order, as the
    // blocks came.

    // The field lines of `recordName` (request type 4) into
    // IMMenuEntryFieldLine; 0 or the request's code.
    int getFields(const char* recordName);
    // The field's information item in K (from its length word); NULL when
    // there is none.
    const unsigned char* GetFinf(const unsigned char* entry, const unsigned char* k);
    // The information bytes of an item into IMFieldType, IMMisc1Type,
    // IMMisc2Type and IMFieldKBDT (GetFinfFieldType), with the entry's into
    // IMFieldFLGS ... IMFieldWDFKVAL (GetFinfFieldXFDP); 0 or a code.
    int GetFinfFieldType(const unsigned char* info);
    int GetFinfFieldXFDP(const unsigned char* info, const unsigned char* entry);
    // The decimal positions (255 for characters) and XFDP1 of an item; -1
    // for a bad one.
    int GetFinfFieldDec(const unsigned char* info);
    int GetFinfFieldXFDP1(const unsigned char* info);

    // Pieces of a field line.
    int BuildPW2(std::string& text, const unsigned char* k, const unsigned char* entry);  // common properties
    // The colour piece from the entry's colour bytes and the current field's
    // information bytes (IMFieldType, IMFieldKBDT, IMFieldFFSA, IMFieldWFW,
    // IMFieldXFDP1): call GetFinfFieldType and GetFinfFieldXFDP first.
    int SetColor(std::string& text, const unsigned char* entry);
    int BuildPDBWindow(std::string& text, const unsigned char* k);  // "D D "
    // The data type piece; `edit` the field reply's edit section (with
    // IMPO_OPT_EDIT in IMVDEOPT), may be NULL without it.
    int BuildPFormatTextWindow(std::string& text, const unsigned char* k, const unsigned char* entry,
                               const unsigned char* edit);
    int BuildPFormatEntryWindow(std::string& text, const unsigned char* entry, const unsigned char* info);
    int BuildPMultiTextWindow(std::string& text, const unsigned char* entry, const unsigned char* info);
    int BuildSSubfileEntryWindow(const unsigned char* k, std::string& text, const unsigned char* entry);
    // The check-box or radio-button lines (also into IMChoiceLine), the
    // push-button lines (also into IMButtonsLine; they move the next key
    // button's position).
    int BuildChoices(std::string& text, const unsigned char* k, const unsigned char* entry);
    int BuildButtons(std::string& text, const unsigned char* k, const unsigned char* entry);
    // The pull-down submenu of `name` into IMSubMenu (requests 3 and 4).
    int GetPullDown(const char* name);

    // Text pieces.
    int GetChoiceText(std::string& text, const unsigned char* item);
    // The validity text (keyword "%"); uses IMFieldWDFKVAL.
    int GetValText(std::string& text, const unsigned char* info, bool trim);
    int GetDFTText(std::string& text, const unsigned char* k, const unsigned char* entry);  // a constant's text
    int GetDFTVALText(std::string& text, const unsigned char* info);                      // keyword "#"
    int GetEDTCDEText(std::string& text, const unsigned char* entry, const unsigned char* info,
                      const unsigned char* edit);
    int GetEDTMask(std::string& text, const unsigned char* entry, const unsigned char* edit);
    // `length` bytes of host text at `hostText` (the caller's) of `kind`
    // (3 pure double-byte, 8 mixed) converted from IMDspfCCSID; every blank
    // becomes 0x1F, an empty result `length` 0x1F characters.
    static int GetAndConvertString(std::string& text, const unsigned char* hostText, int length, int kind, bool trim);

    // Function-key buttons into IMCFCAButtonsLine. AddCFCAButton: key 1 to
    // 24 (a key whose button exists, or another number, adds nothing).
    int AddCFCAButton(int key, const char* text);
    int AddPrintButton(int notUsed);  // IMPrintButtonLine
    int AddHelpButton(int notUsed);   // IMHelpButtonLine
    // The keys of a 3-byte record mask (byte 0 bit 0x80 key 1 ... byte 2
    // bit 0x01 key 24), from key 24 down, "CF" or "CA" as the file's mask
    // (IMfilehead) says; `mask` is the caller's 3 bytes.
    int CreateFmtLevelCFCAKeys(const unsigned char* mask);
    // The buttons of the record reply's key items (`data`: the record reply).
    int CreateCFCAOptionedKeys(const unsigned char* data);
    // The keys of a 3-byte mask in the order of the file's mask (byte 0
    // bit 0x80 key 24 ... byte 2 bit 0x01 key 1), from key 24 down, each
    // "CA" and the key in two digits (keys 1, 3 and 4 without a trailing
    // blank). Not used by convert.
    int CreateFileLevelCAnnKeys(const unsigned char* mask);

    // The control record of a subfile entry: `recordListText` is the entry
    // and the next one (22 characters, as convert takes them);
    // `controlName` (11 bytes) receives the next entry's name (10
    // characters, blank-padded) when the
    // entry is a subfile ("S", "X", "Q") and the next one has a name, else
    // "". 0, or IMPO_RC_NO_FORMAT when there is none. Not used by convert.
    static int GetSFLCRecord(const char* recordListText, char* controlName);
    // The colour piece of a window border from the colour byte `c` and the
    // character `a`: '"' bright, '!' the colours the other way round. Not
    // used by convert.
    static std::string SetBorderColor(int c, int a);
};

#endif /* HLX4IMPO_CPP_H */
