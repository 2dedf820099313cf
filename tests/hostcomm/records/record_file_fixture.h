#pragma once
// The record file API against a halixsim of the test's own: the demo
// fixture's customer file HLXDATA/CUSTF (record length 101, five fields,
// increment 117, unique key CUSNO, customers 1001-1006), opened through
// UFCBs that hlx/ufcb.h builds, records laid out by the simulator tests'
// own hand-made codec (demo_files.h).
#include <cstring>
#include <vector>

#include "demo_files.h"
#include "hlx/ufcb.h"
#include "host_call_fixture.h"
#include "platform/shared_memory.h"

namespace hlx::test {

inline constexpr std::size_t kIncrement = 117;

// One caller-owned UFCB.
struct Ufcb {
    std::vector<unsigned char> block = std::vector<unsigned char>(HLX_UFCB_SIZE);
    U2 length = 0;

    // The built length is kept because WVCR_Open needs it beside the block; 0 means that nothing
    // usable was built.
    explicit Ufcb(const HlxOpenRequest& request) { length = hlxBuildUfcb(get(), block.size(), &request); }
    _UFCB_T* get() { return reinterpret_cast<_UFCB_T*>(block.data()); }
    int open(const char* location) { return WVCR_Open(get(), length, location); }
    int close() { return WVCR_Close(get()); }
    unsigned count() { return hlxRecordCount(get()); }
    // Use this only on a file open with blocked input: unblocked, the same pointer leads straight
    // to record bytes, not to a descriptor.
    WvcrBlockDescriptor& inputBlock() { return *static_cast<WvcrBlockDescriptor*>(get()->input); }
    WvcrBlockDescriptor& outputBlock() { return *static_cast<WvcrBlockDescriptor*>(get()->output); }
    // The customer at slot `index` of the input buffer.
    demo::Customer customer(std::size_t index = 0) {
        // The flag bit tells whether input is a descriptor or the record buffer itself. From the
        // start found here, slot 2 covers bytes 234 to 350; the caller keeps the index below
        // count().
        const unsigned char* at = (WVCR_UFCB_HOST(get())[56] & 0x20) ? inputBlock().position
                                                                     : static_cast<unsigned char*>(get()->input);
        return demo::customerFrom(Bytes(at + index * kIncrement, at + (index + 1) * kIncrement));
    }
};

inline HlxOpenRequest customerFile(unsigned short options, unsigned short blocking = 0, int keyed = 0,
                                unsigned char commitment = HLX_COMMIT_NONE) {
    return HlxOpenRequest{"CUSTF", "HLXDATA", nullptr, "CUSTR", options, blocking, keyed, commitment};
}

class RecordFileTest : public HostCallTest {
protected:
    // Hides the base version so that both sign-ons come with the host; a test that adds another
    // location has to log on there itself.
    void startHost(const std::vector<std::string>& options = {}) {
        HostCallTest::startHost(options);
        logon(kTcpHost, "HLXDEMO", "DEMOPASS");
        logon(kSnaHost, "HLXDEMO", "DEMOPASS");
    }

    // A TCP/IP location of this process whose remote-command connection
    // signed on with the right password, handed over in named shared memory
    // (kept while `handedOver` lives): its DDM set-up signs on with what the
    // logon entry says.
    std::string signedOnLocation(platform::SharedMemory& handedOver) {
        const std::string location = privateLocation();
        EXPECT_TRUE(handedOver.create(location, "HLXDEMO   DEMOPASS  "));
        EXPECT_EQ(WVCC_Run_Host_Cmd(location.c_str(), "CHKOBJ OBJ(QGPL) OBJTYPE(*LIB)", nullptr), 0);
        return location;
    }

    static int get(Ufcb& file, unsigned char positioning, unsigned char lock = HLX_LOCK_NONE) {
        unsigned char options[4];
        hlxOptions(options, positioning, lock, HLX_OP_GET);
        return WVCR_Get(file.get(), options, nullptr, 0);
    }
    static int getByNumber(Ufcb& file, std::uint32_t number, unsigned char lock = HLX_LOCK_NONE) {
        unsigned char options[4], list[32];
        hlxOptions(options, HLX_POS_RECORD_NUMBER, lock, HLX_OP_GET_DIRECT);
        const auto n = hlxControlRecordNumber(list, "CUSTR", number);
        return WVCR_Getd(file.get(), options, list, static_cast<U2>(n));
    }
    static int getByKey(Ufcb& file, int customer, unsigned char lock = HLX_LOCK_NONE) {
        unsigned char options[4], list[64];
        hlxOptions(options, HLX_POS_KEY_EQUAL, lock, HLX_OP_GET_BY_KEY);
        char digits[7];
        std::snprintf(digits, sizeof digits, "%06d", customer);
        unsigned char key[6];
        // Builds the key as six EBCDIC digits with leading zeros: 1004 becomes "001004", then F0
        // F0 F1 F0 F0 F4. Numbers must lie within 0 to 999999 to fit.
        for (int i = 0; i < 6; ++i) key[i] = static_cast<unsigned char>(0xF0 | (digits[i] - '0'));
        const auto n = hlxControlKey(list, "CUSTR", key, sizeof key, 1);
        return WVCR_Getk(file.get(), options, list, static_cast<U2>(n));
    }
    // Puts `customers` into the output block (blocked) and sends it.
    static void fillBlock(Ufcb& file, const std::vector<demo::Customer>& customers) {
        // A reference, so position and count advance in the descriptor the run-time reads: three
        // records move position by 351 bytes. They wait there until a put, force end of data,
        // commit or close. The caller must not exceed recordsPerBlock.
        WvcrBlockDescriptor& block = file.outputBlock();
        for (const auto& c : customers) {
            const Bytes slot = demo::customerSlot(c, kIncrement);
            std::memcpy(block.position, slot.data(), slot.size());
            block.position += kIncrement;
            ++block.count;
        }
    }
    static demo::Customer newCustomer(int number, const std::string& name = "New customer") {
        return demo::Customer{number, name, "Springfield", 12345, std::nullopt};
    }
    // The customer numbers of the file, in key order, read through a new open.
    std::vector<int> customerNumbers(const char* location) {
        Ufcb reader(customerFile(HLX_OPEN_READ_ONLY, 20, 1));
        EXPECT_EQ(reader.open(location), 0);
        std::vector<int> numbers;
        // End of file returns 0 with no records, so the count has to end the loop; a failing read
        // ends it too and leaves the list short.
        for (int rc = get(reader, HLX_POS_FIRST); rc == 0 && reader.count() > 0; rc = get(reader, HLX_POS_NEXT))
            for (unsigned i = 0; i < reader.count(); ++i) numbers.push_back(reader.customer(i).number);
        EXPECT_EQ(reader.close(), 0);
        return numbers;
    }
};

}  // namespace hlx::test
