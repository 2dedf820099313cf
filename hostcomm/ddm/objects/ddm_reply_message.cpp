/*
 * Classifies received code points and reads the severity out of a decoded reply. The two lookups
 * scan constant tables from the front and depend on nothing but the code point passed in, so they
 * can be asked before an object for it exists. severityCode instead needs an item that has already
 * been decomposed, since it searches that item and reads the number its scalar holds. Nothing here
 * keeps state between calls.
 */
#include "ddm/objects/ddm_reply_message.h"

#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_scalar.h"

namespace hlx::ddm {

namespace {
struct ReplyMessageName {
    U2 codePoint;
    const char* name;
};

// The names exactly as the library holds them.
constexpr ReplyMessageName kReplyMessages[] = {
    {0x1205, "Cursor Not Selecting a Record Position"},
    {0x1206, "Invalid Data Record"},
    {0x1208, "Duplicate Key Different Index"},
    {0x1209, "Duplicate Key Same Index"},
    {0x120B, "End of file detected"},
    {0x120C, "File Is Full"},
    {0x120D, "File In Use"},
    {0x120E, "File Not Found"},
    {0x120F, "File Space Not Available"},
    {0x1211, "File Not Opened"},
    {0x1212, "Invalid File Name"},
    {0x1215, "Record Length Mismatch"},
    {0x121C, "Not Authorized to Command"},
    {0x121E, "File Temporarily Not Available"},
    {0x1220, "Declare Conflict"},
    {0x1230, "Not Authorized to Use Access Method"},
    {0x1231, "Invalid Access Method"},
    {0x1232, "Permanent Agent Error"},
    {0x1233, "Resource Limits Reached"},
    {0x123A, "Existing Condition"},
    {0x123B, "Not Authorized to File"},
    {0x123C, "Invalid Request"},
    {0x1240, "Invalid Key Value"},
    {0x1242, "Open Conflict Error"},
    {0x1243, "Open Exclusive by Same User"},
    {0x1244, "Concurrent Opens Exceed Maximum"},
    {0x1245, "Conversational Protocol Error"},
    {0x1249, "Record Damaged"},
    {0x124A, "Record In Use"},
    {0x124B, "Command Processing Completed"},
    {0x124C, "Data Stream Syntax Error"},
    {0x124D, "Update Cursor Error"},
    {0x124E, "No Update Intent On Record"},
    {0x1250, "Command Not Supported"},
    {0x1251, "Parameter Not Supported"},
    {0x1252, "Parameter Value Not Supported"},
    {0x1253, "Object Not Supported"},
    {0x1254, "Command Check"},
    {0x1256, "Invalid Declared Name"},
    {0x1257, "Declared Name Not Found"},
    {0x1259, "Record Inactive"},
    {0x125A, "File Damaged"},
    {0x125B, "Load Records Count Mismatch"},
    {0x125C, "Not Authorzed to Open Intent for Named"},
    {0x125E, "File Closed with Damage"},
    {0x125F, "Target Not Supported"},
    {0x1260, "Key Value Modified After Cursor Was Last"},
    {0x1266, "Access Intent Not Valid for Access Method"},
    {0x126C, "Record Mapping Error"},
    {0x126F, "Record Not Available"},
    {0x220C, "End of unit of work"},
};

constexpr U2 kReplyData[] = {cp::kExcsatrd, cp::kAccsecrd, cp::kSecchkrm, 0x1424, 0x1430};
}  // namespace

const char* replyMessageName(U2 codePoint) {
    // 0x120B matches the fifth entry and gives "End of file detected"; 0x120A lies in a gap of the
    // table and gives null. The result points to a string literal, so DdmReplyMessage can keep the
    // pointer without copying or freeing the text.
    for (const auto& m : kReplyMessages) {
        if (m.codePoint == codePoint) return m.name;
    }
    return nullptr;
}

bool isReplyDataCodePoint(U2 codePoint) {
    for (U2 c : kReplyData) {
        if (c == codePoint) return true;
    }
    return false;
}

U2 severityCode(DsItem& item) {
    // The cast gives null both when the search finds nothing and when what it finds is not a
    // DdmScalar, so one test covers both. A result of 0 can therefore also be a received severity
    // of 0.
    auto* svrcod = dynamic_cast<DdmScalar*>(item.findCodePoint(cp::kSvrcod));
    return svrcod != nullptr ? svrcod->asU2() : 0;
}

}  // namespace hlx::ddm
