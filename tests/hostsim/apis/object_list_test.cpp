// The tools' list program QVDEOBJL in DAZAR, called as the run-time calls it
// ("*LIBL/QVDEOBJL", every parameter input-output): not found until DAZAR is
// on the library list below release 5.1, the generic list header and the
// entries of each format, a list larger than the receiver read on from the
// user space, and the same over the APPC remote object call.
#include <gtest/gtest.h>

#include <optional>

#include "api_calls.h"
#include "sim_process.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

// Checks the object list program against a simulated host by building its parameters, calling it,
// and decoding the header and entries it returns. A request becomes six to eight parameters; the
// receiver comes back as the sixth, and its header tells where the entries start, how many there
// are and how long each one is. Entries beyond the receiver are fetched from the user space
// QVDEOBJL in QTEMP, which every request names, so a list has to be read over the session that
// made it and before that session asks for the next one. Replies are checked with ran() before
// their parameters are used.
struct ListRequest {
    std::string format = "OBJL0200";
    std::string object = "*ALL      HLXDEMO";
    std::string type = "*ALL";
    std::int32_t receiverLength = 28000;
    // Left unset, this parameter is not sent at all. Parameters go by position, authority seventh
    // and selection eighth, so a selection set without an authority would arrive in the seventh
    // place.
    std::optional<Bytes> authority;
    std::optional<Bytes> selection;
};

// The order is fixed, and the tests index the reply by it: 4 is the error code, 5 the receiver.
std::vector<CallParameter> listParameters(const ListRequest& r) {
    // The receiver carries its own length in its first four bytes and is zero-filled to that
    // length. A length below 4 would cut off the length field itself.
    Bytes receiver = bin4(r.receiverLength);
    receiver.resize(static_cast<std::size_t>(r.receiverLength), 0x00);
    std::vector<CallParameter> parameters = {inout(ebcdic("QVDEOBJL  QTEMP", 20)), inout(ebcdic(r.format, 8)),
                                             inout(ebcdic(r.object, 20)),           inout(ebcdic(r.type, 10)),
                                             inout(errorCode(116, 116)),           inout(receiver)};
    if (r.authority) parameters.push_back(inout(*r.authority));
    if (r.selection) parameters.push_back(inout(*r.selection));
    return parameters;
}

ApiReply listObjects(WireClient& client, const ListRequest& request) {
    return callApi(client, "QVDEOBJL", "*LIBL", listParameters(request));
}

// Fields that a format's entry is too short to carry keep their defaults: empty strings and zeros.
struct Entry {
    std::string name, library, type, attribute, text, fileType;
    std::int32_t size = 0, multiplier = 0;
};

// For a field of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// text is erased and the result is empty.
std::string trimmed(const Bytes& bytes, std::size_t at, std::size_t length) {
    std::string text = fromEbcdic(bytes, at, length);
    return text.erase(text.find_last_not_of(' ') + 1);
}

// The entry size, not the format name, decides what is decoded. The formats nest: 30 bytes hold
// name, library and type, 108 add status, attribute, text and file type, and 172 add the size and
// its multiplier.
Entry entryAt(const Bytes& bytes, std::size_t at, std::int32_t size) {
    Entry e;
    e.name = trimmed(bytes, at, 10);
    e.library = trimmed(bytes, at + 10, 10);
    e.type = trimmed(bytes, at + 20, 10);
    if (size >= 108) {
        EXPECT_EQ(slice(bytes, at + 30, 1), cp37(" ")) << "information status";
        e.attribute = trimmed(bytes, at + 31, 10);
        e.text = trimmed(bytes, at + 41, 50);
        e.fileType = trimmed(bytes, at + 91, 10);
    }
    if (size >= 172) {
        e.size = int32At(bytes, at + 108);
        e.multiplier = int32At(bytes, at + 112);
    }
    return e;
}

// The list as the run-time reads it: the header from the receiver, the
// entries that fit from the receiver, the rest from the user space in chunks.
std::vector<Entry> readList(WireClient& client, const Bytes& receiver, std::size_t chunk = 28672) {
    std::vector<Entry> entries;
    EXPECT_EQ(slice(receiver, 68, 1), cp37("V"));
    // Three header fields drive the reading: the offset of the first entry at 124, the number of
    // entries at 132 and the size of one entry at 136.
    auto offset = static_cast<std::size_t>(int32At(receiver, 124));
    std::int32_t count = int32At(receiver, 132), size = int32At(receiver, 136);
    // Guards the division by size and the unsigned subtraction below, which would wrap if the
    // offset lay past the end. A negative offset turns into a huge unsigned value and is caught
    // here too.
    if (size <= 0 || offset > receiver.size()) return entries;
    // Only whole entries count. With entries from offset 272, a 646-byte receiver leaves 374
    // bytes, and 374 / 108 gives 3; the 50 bytes left over are ignored.
    std::int32_t fitting = std::min<std::int32_t>(count, static_cast<std::int32_t>((receiver.size() - offset) / static_cast<std::size_t>(size)));
    for (std::int32_t i = 0; i < fitting; ++i) entries.push_back(entryAt(receiver, offset + static_cast<std::size_t>(i * size), size));
    // Each round asks for as many whole entries as the chunk holds, or for the remainder if that
    // is smaller. The chunk has to hold at least one entry, or the loop would make no progress.
    while (static_cast<std::int32_t>(entries.size()) < count) {
        std::int32_t wanted = std::min<std::int32_t>(count - static_cast<std::int32_t>(entries.size()),
                                                     static_cast<std::int32_t>(chunk) / size);
        // Positions in a user space count from 1, hence the + 1. With offset 272 and three entries
        // of 108 bytes already read, the next one starts at 272 + 324 + 1 = 597.
        std::int32_t start = static_cast<std::int32_t>(offset) + size * static_cast<std::int32_t>(entries.size()) + 1;
        ApiReply part = callApi(client, "QUSRTVUS", "QSYS",
                                {input(ebcdic("QVDEOBJL  QTEMP", 20)), input(bin4(start)), input(bin4(wanted * size)),
                                 output(static_cast<std::uint32_t>(wanted * size)), inout(errorCode(116, 116))});
        EXPECT_TRUE(part.ran());
        // The exception identifier stands at bytes 8 to 14 of the error code; zeros there mean
        // that the call reported none.
        EXPECT_EQ(slice(part.parameters[4], 8, 7), Bytes(7, 0x00));
        // Without a result there are no bytes to decode and the count would never be reached, so
        // the list is returned short and the callers' comparisons fail.
        if (!part.ran()) break;
        for (std::int32_t i = 0; i < wanted; ++i) entries.push_back(entryAt(part.parameters[3], static_cast<std::size_t>(i * size), size));
    }
    return entries;
}

// Keeps the order of the entries, so comparing the result also checks the sequence of the list.
std::vector<std::string> namesOf(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
}

// The order matters: tests pick entries by their index here, such as 2 for CUSTINQD, 4 for
// DEMOSPACE, 8 for ORDENTRY and 10 for QRPGLESRC.
const std::vector<std::string> kDemoObjects = {"CTLDSPF", "CUSTINQ", "CUSTINQD", "DEMOCFG",  "DEMOSPACE", "DEMOUTIL",
                                               "HLXMSGF", "ORDENTD", "ORDENTRY", "ORDLIST",  "QRPGLESRC", "TOOLDSPF"};

// The described objects and the physical files of the file database.
const std::vector<std::string> kDataFiles = {"ARCHIVEF", "CUSTF",   "ORDDATEL", "ORDERF",  "QBINSRC",
                                             "QNEWSRC",  "QRPGSRC", "SALESHIST", "TOOLREF", "WIDEF"};

// Parameters for QLICHGLL: DAZAR becomes the first product library, while *SAME keeps the current
// library and the second product library. The count of -1 with an empty array leaves the user part
// of the list unchanged.
std::vector<CallParameter> addDazar() {
    return {inout(ebcdic("*SAME", 11)), inout(ebcdic("DAZAR", 11)), inout(ebcdic("*SAME", 11)), inout({}),
            inout(bin4(-1)), inout(errorCode(116, 116))};
}

// Below release 5.1 the program is not found until DAZAR is a product
// library (the run-time's repair); from 5.1 on it runs at once.
TEST(ObjectListTest, FoundOnceDazarIsOnTheLibraryList) {
    SimProcess old({"--release", "V4R5M0"});
    auto client = remoteCommandSession(old.port(8475), "HLXDEMO", "DEMOPASS");
    ApiReply missing = listObjects(*client, {});
    EXPECT_EQ(missing.code, 0x0500);
    ASSERT_EQ(missing.escape(), "MCH3401");
    Bytes substitution = missing.messages.back().substitution;
    // The two slices below need 32 bytes: 2 for the object type and 30 for the blank-padded name.
    ASSERT_GE(substitution.size(), 32u);
    EXPECT_EQ(slice(substitution, 0, 2), (Bytes{0x02, 0x01}));  // a program
    EXPECT_EQ(slice(substitution, 2, 30), cp37("QVDEOBJL", 30));

    // The library list belongs to the job behind this connection, so the repeated call has to go
    // through the same client.
    ASSERT_TRUE(callApi(*client, "QLICHGLL", "*LIBL", addDazar()).ran());
    ApiReply found = listObjects(*client, {});
    ASSERT_TRUE(found.ran());
    EXPECT_EQ(namesOf(readList(*client, found.parameters[5])), kDemoObjects);

    SimProcess current({"--release", "V5R1M0"});
    auto newer = remoteCommandSession(current.port(8475), "HLXDEMO", "DEMOPASS");
    EXPECT_TRUE(listObjects(*newer, {}).ran());
}

TEST(ObjectListTest, TheGenericHeaderAndTheEntriesOfEachFormat) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    ApiReply reply = listObjects(*client, {});
    ASSERT_TRUE(reply.ran());
    // The bytes available field of the error code; 0 means no exception was reported.
    EXPECT_EQ(int32At(reply.parameters[4], 4), 0);
    const Bytes& h = reply.parameters[5];
    EXPECT_EQ(int32At(h, 64), 192);
    // Three adjacent fields, 4 + 8 + 10 = 22 bytes: the release level, the format name and the
    // program that made the list.
    EXPECT_EQ(slice(h, 68, 22), cp37("V3R6OBJL0200QVDEOBJL  "));
    EXPECT_EQ(slice(h, 103, 1), cp37("C"));  // complete
    std::int32_t offset = int32At(h, 124);
    EXPECT_EQ(int32At(h, 132), 12);
    EXPECT_EQ(int32At(h, 136), 108);
    EXPECT_EQ(int32At(h, 128), 12 * 108);
    // The entries are the last thing in the space, so the used size is their offset plus 12 × 108
    // = 1296 bytes.
    EXPECT_EQ(int32At(h, 104), offset + 12 * 108);  // bytes of the space in use
    EXPECT_EQ(int32At(h, 140), 37);
    // The input section holds the parameters as received; the header section the names used.
    EXPECT_EQ(slice(h, static_cast<std::size_t>(int32At(h, 108)), 58),
              cp37("QVDEOBJL  QTEMP     OBJL0200*ALL      HLXDEMO   *ALL      "));
    // Equal to the name passed in, since HLXDEMO is an ordinary library name with nothing to
    // resolve.
    EXPECT_EQ(slice(h, static_cast<std::size_t>(int32At(h, 116)), 20), cp37("*ALL      HLXDEMO   "));
    std::vector<Entry> entries = readList(*client, h);
    ASSERT_EQ(entries.size(), 12u);
    const Entry& display = entries[2];
    EXPECT_EQ(display.name + " " + display.library + " " + display.type + " " + display.attribute, "CUSTINQD HLXDEMO *FILE DSPF");
    EXPECT_EQ(display.text, "Customer inquiry screens");
    EXPECT_EQ(entries[10].fileType, "PF-SRC");
    EXPECT_EQ(entries[4].type, "*USRSPC");

    // OBJL0100: 30-byte entries; OBJL0300: 172 with the size; OBJL0201: the 0200 entries.
    struct Case {
        const char* format;
        const char* object;
        const char* type;
        std::int32_t entrySize;
        std::vector<std::string> names;
    };
    // The names are compared in order. *ALL libraries come sorted, but *USRLIBL expects HLXDEMO,
    // QGPL, QTEMP, HLXDATA, which is the order of the library list and not the alphabet.
    const Case cases[] = {
        {"OBJL0100", "*ALL      HLXDEMO", "*PGM", 30, {"CUSTINQ", "ORDENTRY"}},
        {"OBJL0300", "*ALL      HLXDATA", "*FILE", 172, kDataFiles},
        {"OBJL0201", "*ALL      HLXDATA", "*FILE", 108, kDataFiles},
        {"OBJL0200", "ORD*      HLXDEMO", "*FILE", 108, {"ORDENTD"}},
        {"OBJL0200", "*ALL      *LIBL", "*DTAARA", 108, {"DEMOCFG", "NEXTORD"}},  // in library list order
        {"OBJL0100", "*ALL      QSYS", "*LIB", 30,
         {"DAZAR", "HLXDATA", "HLXDEMO", "QGPL", "QHLPSYS", "QSYS", "QSYS2", "QTEMP", "QUSRSYS", "ZIZI"}},
        {"OBJL0100", "*USRLIBL  QSYS", "*LIB", 30, {"HLXDEMO", "QGPL", "QTEMP", "HLXDATA"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.object + " " + c.type);
        ListRequest request;
        request.format = c.format;
        request.object = c.object;
        request.type = c.type;
        ApiReply listed = listObjects(*client, request);
        ASSERT_TRUE(listed.ran());
        EXPECT_EQ(int32At(listed.parameters[5], 136), c.entrySize);
        EXPECT_EQ(slice(listed.parameters[5], 72, 8), cp37(c.format));
        std::vector<Entry> got = readList(*client, listed.parameters[5]);
        EXPECT_EQ(namesOf(got), c.names);
        // Only the 172-byte entries carry a size. The indexes count into kDataFiles: 7 is
        // SALESHIST, 2 ORDDATEL and 1 CUSTF.
        if (c.entrySize == 172) {
            // The true size is size × multiplier: 4718592 × 1024 = 4,831,838,208, too large for a
            // signed 32-bit field on its own.
            EXPECT_EQ(got[7].size, 4718592);  // SALESHIST: 4,831,838,208 bytes in kilobytes
            EXPECT_EQ(got[7].multiplier, 1024);
            EXPECT_EQ(got[2].size, 65536);    // ORDDATEL
            EXPECT_EQ(got[2].multiplier, 1);
            // CUSTF: 49152 + 5 fields x 4096 + 6 records x 101 bytes, in pages of 4096.
            EXPECT_EQ(got[1].size, 73728);
        }
        // The entry size cannot tell OBJL0201 from OBJL0200, as both are 108, so the name decides.
        // It is wrapped in a string because == on two char pointers compares addresses.
        if (std::string(c.format) == "OBJL0201") {
            EXPECT_EQ(got[2].fileType, "LF-DTA");
            EXPECT_EQ(got[6].fileType, "PF-SRC");
            EXPECT_EQ(got[7].fileType, "PF-DTA");
        }
    }
}

// A receiver that holds the header and three entries: the rest comes from
// the user space, starting at 1-based position offset + size × entries + 1.
TEST(ObjectListTest, AListLargerThanTheReceiverIsReadOnFromTheUserSpace) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    ListRequest request;
    // The extra 50 bytes are less than one entry, so a fourth entry that is only partly there must
    // not be taken for a whole one.
    request.receiverLength = 272 + 3 * 108 + 50;
    ApiReply reply = listObjects(*client, request);
    ASSERT_TRUE(reply.ran());
    // The header counts the entries of the whole list, not just the three that fit; this is how
    // the reader knows to go on.
    EXPECT_EQ(int32At(reply.parameters[5], 132), 12);
    // A chunk of four entries makes the loop run more than once: the nine entries left come as 4,
    // 4 and 1.
    EXPECT_EQ(namesOf(readList(*client, reply.parameters[5], 4 * 108)), kDemoObjects);

}

// Hundreds of objects: more than the run-time's receiver of about 28 KB holds.
TEST(ObjectListTest, HundredsOfObjectsComeInChunks) {
    std::string objects;
    for (int i = 0; i < 300; ++i) {
        char object[96];
        // The four-digit number makes name order equal number order, so the entry at index n is
        // PGM followed by n. The comma goes before each object but the first, which keeps the JSON
        // array valid.
        std::snprintf(object, sizeof object, R"(%s{"library": "MANY", "name": "PGM%04d", "type": "*PGM"})",
                      i == 0 ? "" : ",", i);
        objects += object;
    }
    const std::string fixture = sandboxPath("many.json");
    // This fixture is used in place of the demo one, so it has to define the user that signs on
    // below as well as the libraries.
    writeFile(fixture, R"({"users": [{"user": "HLXDEMO", "password": "DEMOPASS"}],
                          "libraries": [{"name": "QGPL"}, {"name": "DAZAR"}, {"name": "MANY"}],
                          "objects": [)" + objects + "]}");
    SimProcess sim({}, fixture);
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    ListRequest request;
    request.object = "*ALL      MANY";
    ApiReply many = listObjects(*client, request);
    ASSERT_TRUE(many.ran());
    EXPECT_EQ(int32At(many.parameters[5], 132), 300);
    // The 300 entries need 32400 bytes. From offset 272 the 28000-byte receiver holds 27728 / 108
    // = 256 of them; the other 44 fit into a single default chunk, which has room for 265.
    std::vector<Entry> all = readList(*client, many.parameters[5]);
    ASSERT_EQ(all.size(), 300u);
    EXPECT_EQ(all.front().name, "PGM0000");
    EXPECT_EQ(all[255].name, "PGM0255");  // the last that the receiver holds
    EXPECT_EQ(all[256].name, "PGM0256");  // the first read from the user space
    EXPECT_EQ(all.back().name, "PGM0299");
}

// Builds the seventh parameter: seven integers (28 bytes), then objectCount object authorities of
// 10 bytes, then one library authority. With one object authority the total length is 48 and the
// two lists start at 28 and 38.
Bytes authorityControl(std::int32_t callLevel, std::int32_t objectCount) {
    Bytes b = bin4s({28 + 10 * objectCount + 10, callLevel, 28, objectCount, 28 + 10 * objectCount, 1, 0});
    for (std::int32_t i = 0; i < objectCount; ++i) {
        Bytes use = ebcdic("*USE", 10);
        b.insert(b.end(), use.begin(), use.end());
    }
    Bytes execute = ebcdic("*EXECUTE", 10);
    b.insert(b.end(), execute.begin(), execute.end());
    return b;
}

// Builds the eighth parameter: five integers (20 bytes), then one byte for each status.
// selectOrOmit is 0 to select and 1 to omit; with a single status the length is 21.
Bytes selectionControl(std::int32_t selectOrOmit, const std::string& statuses) {
    auto count = static_cast<std::int32_t>(statuses.size());
    Bytes b = bin4s({20 + count, selectOrOmit, 20, count, 0});
    Bytes text = ebcdic(statuses);
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// Runs a table of requests through one session, covering both control parameters and the errors
// reported in the error code. The call itself completes even then, so ran() holds for failures
// too.
TEST(ObjectListTest, ControlsAndFailures) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    struct Case {
        const char* what;
        ListRequest request;
        std::int32_t count;       // entries, when it runs without an exception
        const char* id = nullptr;  // else the exception
        // Compared over its own length only, so a row gives just the start of the exception data.
        Bytes data = {};
    };
    // Starts from a default request and applies one change, so that a table row shows only what
    // differs from the plain list.
    auto with = [](auto change) {
        ListRequest r;
        change(r);
        return r;
    };
    // Status A stands for objects the user lacks the authority for. The user has it for all 12, so
    // omitting A keeps 12 and selecting A leaves 0. For bad controls the exception data names the
    // parameter by its position, 7 for authority and 8 for selection.
    const Case cases[] = {
        {"omit no authority", with([](ListRequest& r) { r.authority = authorityControl(1, 1); r.selection = selectionControl(1, "A"); }), 12},
        {"select no authority", with([](ListRequest& r) { r.authority = authorityControl(1, 1); r.selection = selectionControl(0, "A"); }), 0},
        {"select every status", with([](ListRequest& r) { r.authority = authorityControl(1, 2); r.selection = selectionControl(0, "*"); }), 12},
        {"call level", with([](ListRequest& r) { r.authority = authorityControl(2, 1); r.selection = selectionControl(1, "A"); }), 0, "CPF3C3C", cp37("7   ")},
        {"select flag", with([](ListRequest& r) { r.authority = authorityControl(1, 1); r.selection = selectionControl(5, "A"); }), 0, "CPF3C3C", cp37("8   ")},
        {"library", with([](ListRequest& r) { r.object = "*ALL      NOLIB"; }), 0, "CPF9810", cp37("NOLIB     ")},
        {"type", with([](ListRequest& r) { r.type = "*NOSUCH"; }), 0, "CPF3C31", cp37("*NOSUCH   ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ApiReply reply = listObjects(*client, c.request);
        ASSERT_TRUE(reply.ran());
        const Bytes& e = reply.parameters[4];
        const Bytes& r = reply.parameters[5];
        EXPECT_EQ(slice(r, 68, 1), cp37("V")) << "a header the reader takes, also after a failure";
        EXPECT_EQ(int32At(r, 132), c.count);
        if (c.id) {
            // The error code holds the exception identifier at 8 and its data from 16.
            EXPECT_EQ(slice(e, 8, 7), cp37(c.id));
            EXPECT_EQ(slice(e, 16, c.data.size()), c.data);
            EXPECT_EQ(slice(r, 103, 1), cp37("I"));
        } else {
            EXPECT_EQ(int32At(e, 4), 0);
        }
    }
    // Kept out of the table because only the exception identifier is checked for an unknown
    // format, not the header.
    ListRequest format;
    format.format = "OBJL0999";
    EXPECT_EQ(slice(listObjects(*client, format).parameters[4], 8, 7), cp37("CPF3C21"));
}

// Over APPC the run-time packs every parameter into one data block; the
// program-not-found failure and the repair work the same way.
TEST(ObjectListTest, TheSameOverTheAppcRemoteObjectCall) {
    SimProcess sim({"--release", "V4R5M0"});
    AppcClient client(sim.port(kAppcPort));
    ASSERT_EQ(client.attach("FVDCROCW", "HLXDEMO", "DEMOPASS"), 0);
    ApiReply missing = callApiOverAppc(client, 1, "*LIBL/QVDEOBJL", listParameters({}));
    EXPECT_EQ(missing.code, 8);  // the run-time reports 0x30000008: ended with messages
    ASSERT_EQ(missing.escape(), "MCH3401");
    // The expected start of the message data, two type bytes and the 30-byte name, compared in one
    // piece.
    Bytes program = {0x02, 0x01};
    Bytes name = cp37("QVDEOBJL", 30);
    program.insert(program.end(), name.begin(), name.end());
    EXPECT_EQ(slice(missing.messages.back().substitution, 0, 32), program);

    // The changed library list has to last until the next call, so all calls go through the one
    // attached client.
    ASSERT_TRUE(callApiOverAppc(client, 2, "*LIBL/QLICHGLL", addDazar()).ran());
    ApiReply found = callApiOverAppc(client, 3, "*LIBL/QVDEOBJL", listParameters({}));
    ASSERT_TRUE(found.ran());
    const Bytes& r = found.parameters[5];
    std::int32_t offset = int32At(r, 124);
    EXPECT_EQ(int32At(r, 132), 12);
    // Decoded straight from the receiver, as readList needs a WireClient to read on. Index 8 lies
    // 8 × 108 = 864 bytes after the first entry.
    EXPECT_EQ(entryAt(r, static_cast<std::size_t>(offset + 8 * 108), 108).name, "ORDENTRY");

    // A system API over the same path fills its receiver and error code.
    ApiReply described = callApiOverAppc(client, 4, "*LIBL/QUSROBJD",
                                         {output(180), inout(bin4(180)), inout(ebcdic("OBJD0200", 8)),
                                          inout(ebcdic("ORDENTRY  *LIBL", 20)), inout(ebcdic("*PGM", 10)),
                                          inout(errorCode(116, 116))});
    ASSERT_TRUE(described.ran());
    // The receiver is the first parameter for this API, not the sixth; the 50-byte text field
    // starts at offset 100 and is padded with blanks.
    EXPECT_EQ(slice(described.parameters[0], 100, 50), cp37("Order entry", 50));
    ApiReply absent = callApiOverAppc(client, 5, "*LIBL/QUSROBJD",
                                      {output(180), inout(bin4(180)), inout(ebcdic("OBJD0200", 8)),
                                       inout(ebcdic("NOSUCH    HLXDEMO", 20)), inout(ebcdic("*PGM", 10)),
                                       inout(errorCode(116, 116))});
    // The missing object is reported in the error code, so the call still counts as run and the
    // identifier has to be checked separately.
    ASSERT_TRUE(absent.ran());
    EXPECT_EQ(slice(absent.parameters[5], 8, 7), cp37("CPF9801"));
}

}  // namespace
}  // namespace hlx::test
