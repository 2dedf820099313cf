// A C++ client of the installed libHLX4IMPO: the window definition writer's
// methods of ImportConvert, each called once on the demo's customer window
// and subfile (argv[1] the server). Prints the method, its return code and
// a short part of what it made; the pieces themselves are tested in the
// library's own tests.
#include <cstdio>
#include <cstring>
#include <string>

#include "hlx4hapi.h"
#include "hlx4impo_cpp.h"
#include "hlx4wvc9.h"

namespace {

// Reads a two-byte big-endian number whatever the byte order of the machine: 01 02 gives 258.
int big16(const unsigned char* at) { return (at[0] << 8) | at[1]; }
// Each shifted byte is made unsigned first, because a leading byte of hex 80 or more shifted by 24
// does not fit an int. 00 00 01 64 gives 356.
unsigned big32(const unsigned char* at) {
    return (unsigned{at[0]} << 24) | (unsigned{at[1]} << 16) | (unsigned{at[2]} << 8) | at[3];
}

// The method's return code and, when there is one, a short part of what
// it made.
void show(const char* method, int rc, const std::string& part = "") {
    // An empty part drops its separating blank as well, so the line ends right after the return
    // code.
    std::printf("%s %d%s%s\n", method, rc, part.empty() ? "" : " ", part.c_str());
}

}  // namespace

// A setup step that fails ends the program with its own exit code, 2 to 6. A writer method's
// return code is only printed and the run goes on, so its failure shows as a changed output line.
int main(int argc, char** argv) {
    const char* server = argc > 1 ? argv[1] : "HALIX";
    WVCC_Set_Network_Type(server, "*TCP");
    WVCC_Set_UserID_and_Password(server, "HLXDEMO", "DEMOPASS");
    if (SetServer(server) != 0) return 2;
    ImportConvert convert;
    // getFileInfo takes no arguments, so server, library and file are put into the globals before
    // it. Library, file and record names are padded with blanks to 10 characters.
    std::strcpy(IMServerName, server);
    std::strcpy(IMLibName, "HLXDEMO   ");
    std::strcpy(IMFileName, "TOOLDSPF  ");
    if (convert.getFileInfo() != 0) return 3;
    std::strcpy(IMRecName, "CUSTWIN   ");
    IMRecType[0] = 'W';

    unsigned char* data = nullptr;
    int32_t size = 0;
    if (convert.GetOneRecordField("CUSTWIN", &data, &size) != 0) return 4;
    // The words at 108, 116 and 124 are big-endian offsets from the start of data. Field entries
    // are 78 bytes long, so adding 78 to the first one gives the second.
    const unsigned char* k = data + big32(data + 116);
    const unsigned char* edit = data + big32(data + 108);
    const unsigned char* entry = data + big32(data + 124) + 78;  // CUSNO, the second field
    const unsigned char* info = convert.GetFinf(entry, k);
    std::string text;
    int rc = 0;
    // GetFinf returns a pointer rather than a code, so null is printed as -1.
    rc = info ? 0 : -1;
    show("GetFinf", rc);
    rc = convert.GetFinfFieldType(info);
    show("GetFinfFieldType", rc, std::to_string(IMFieldType));
    rc = convert.GetFinfFieldXFDP(info, entry);
    show("GetFinfFieldXFDP", rc);
    rc = convert.GetFinfFieldDec(info);
    show("GetFinfFieldDec", rc);
    rc = convert.GetFinfFieldXFDP1(info);
    show("GetFinfFieldXFDP1", rc);
    rc = convert.BuildPW2(text, k, entry);
    show("BuildPW2", rc, text.substr(0, 30));
    rc = convert.SetColor(text, entry);
    show("SetColor", rc, text);
    rc = convert.BuildPDBWindow(text, k);
    show("BuildPDBWindow", rc, text);
    rc = convert.BuildPFormatTextWindow(text, k, entry, edit);
    show("BuildPFormatTextWindow", rc, text.substr(0, 11));
    rc = convert.BuildPFormatEntryWindow(text, entry, info);
    show("BuildPFormatEntryWindow", rc, text.substr(0, 4));
    rc = convert.BuildPMultiTextWindow(text, entry, info);
    show("BuildPMultiTextWindow", rc, text);
    rc = convert.BuildSSubfileEntryWindow(k, text, entry);
    // Twelve characters are the V, a blank and the 10-character field name with its padding.
    show("BuildSSubfileEntryWindow", rc, text.substr(0, 12));
    rc = convert.BuildChoices(text, k, entry);
    show("BuildChoices", rc, std::to_string(text.size()));
    rc = convert.BuildButtons(text, k, entry);
    show("BuildButtons", rc, std::to_string(text.size()));
    rc = convert.GetValText(text, info, true);
    show("GetValText", rc, std::to_string(text.size()));
    // This call takes the first field entry, the constant whose text is Customer:, instead of
    // CUSNO.
    rc = convert.GetDFTText(text, k, data + big32(data + 124));
    show("GetDFTText", rc, text);
    rc = convert.GetDFTVALText(text, info);
    show("GetDFTVALText", rc, std::to_string(text.size()));
    rc = convert.GetEDTCDEText(text, entry, info, edit);
    show("GetEDTCDEText", rc, std::to_string(!text.empty()));
    rc = convert.GetEDTMask(text, entry, edit);
    show("GetEDTMask", rc, std::to_string(!text.empty()));
    const unsigned char hello[] = {0xC8, 0x85, 0x93, 0x93, 0x96};  // "Hello" in CCSID 37
    rc = ImportConvert::GetAndConvertString(text, hello, 5, 0, true);
    show("GetAndConvertString", rc, text);
    rc = convert.getFields("CUSTWIN");
    show("getFields", rc, std::to_string(IMMenuEntryFieldLine.size() > 0));
    // k, edit and entry point into this block, so it is released only after the last call that
    // uses them.
    ImportConvert::FreeBlock(data);

    IMRecType[0] = 'B';
    rc = convert.GetPullDown("FILEPD");
    show("GetPullDown", rc, IMSubMenu.substr(0, 18));
    unsigned char* record = nullptr;
    if (convert.GetOneRecord("CUSTWIN", &record, &size) != 0) return 5;
    IMCFCAButtonsLine.clear();
    // Empties the key slots so that a 1 printed below comes from the calls that follow. They are
    // not cleared again in between, so each call is checked on a slot of its own: 5, 1, 24 and 9.
    std::memset(IMCFCAarray, 0, sizeof IMCFCAarray);
    rc = convert.CreateCFCAOptionedKeys(record);
    show("CreateCFCAOptionedKeys", rc, std::to_string(IMCFCAarray[5]));
    ImportConvert::FreeBlock(record);
    // The same leading bit means key 1 in the format's mask and key 24 in the file's, hence the
    // different slots printed.
    const unsigned char key1[3] = {0x80, 0, 0}, fileKey24[3] = {0x80, 0, 0};
    rc = convert.CreateFmtLevelCFCAKeys(key1);
    show("CreateFmtLevelCFCAKeys", rc, std::to_string(IMCFCAarray[1]));
    rc = convert.CreateFileLevelCAnnKeys(fileKey24);
    show("CreateFileLevelCAnnKeys", rc, std::to_string(IMCFCAarray[24]));
    rc = convert.AddCFCAButton(9, "CF09 ");
    show("AddCFCAButton", rc, std::to_string(IMCFCAarray[9]));
    rc = convert.AddPrintButton(0);
    show("AddPrintButton", rc, std::to_string(!IMPrintButtonLine.empty()));
    rc = convert.AddHelpButton(0);
    show("AddHelpButton", rc, std::to_string(!IMHelpButtonLine.empty()));
    // Room for a 10-character record name and its terminator. The list passed in has 11-character
    // entries, a name and a type letter.
    char control[11];
    rc = ImportConvert::GetSFLCRecord("CUSTSFL   XCUSTCTL   C", control);
    show("GetSFLCRecord", rc, std::string(control));
    // SetBorderColor returns its text instead of a code, so a fixed 0 keeps the line in the common
    // form.
    rc = 0;
    show("SetBorderColor", rc, ImportConvert::SetBorderColor(0x20, ' '));

    // The first choice of the pull-down's field: K item number (entry + 22).
    if (convert.GetOneRecordField("FILEPD", &data, &size) != 0) return 6;
    const unsigned char* at = data + big32(data + 116);
    // Each K item is a two-byte length followed by that many bytes, so a step is 2 plus the
    // length: an item of length 10 moves at by 12. The number counts the items to skip, and 0
    // stays on the first.
    for (int i = big16(data + big32(data + 124) + 22); i > 0; --i) at += 2 + big16(at);
    rc = convert.GetChoiceText(text, at);
    show("GetChoiceText", rc, text);
    ImportConvert::FreeBlock(data);
    return 0;
}
