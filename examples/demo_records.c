/* The demo's main job on the customer file HLXDATA/CUSTF (format CUSTR):
   CUSNO zoned 6,0 at 0; CUSNAME 30 at 6; CUSCITY 20 at 36; CUSBAL packed
   9,2 at 56; CUSEMAIL 40 at 61, null-capable; record length 101, 5 fields. */
#include "demo_records.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hlx/ufcb.h"
#include "hlx4wvc9.h"

/* The data part of a slot: 6 + 30 + 20 + 5 + 40 = 101 bytes. Slots can lie further apart, because
   the null map follows the fields, so code that steps from one slot to the next uses the
   descriptor's recordLength instead. */
#define RECORD_LENGTH 101
#define FIELDS 5
#define HOST_CCSID 37

typedef struct Customer {
    int number;
    char name[31];
    char city[21];
    long cents;
    char email[41]; /* empty and emailNull set: null */
    int emailNull;
    unsigned recordNumber;
} Customer;

/* Filled by signOn() from the alias. The opens and the host commands below all pass it, so
   signOn() has to succeed before them. */
static char location[64];
/* Counts the steps that failed in the current run; both entry points set it back to 0. */
static int failures;

/* Prints a step's result, counts a nonzero code as a failure and hands the code back, so a caller
   can report and branch in one expression. */
static int check(const char* what, int rc) {
    printf("  %-52s rc %d\n", what, rc);
    if (rc != 0) ++failures;
    return rc;
}

/* ---- Fields between the workstation and the host ------------------------- */

static void textToHost(unsigned char* field, int width, const char* text) {
    memset(field, 0, (size_t)width);
    /* Cuts a longer text to the field. A text of full width leaves no NUL, which is why the
       conversion gets the width as an argument. */
    memcpy(field, text, strlen(text) < (size_t)width ? strlen(text) : (size_t)width);
    /* An empty text is sent as blanks: the whole width is filled before the conversion turns it
       into the host's blanks. */
    if (text[0] == '\0') memset(field, ' ', (size_t)width);
    WVCR_Convert_BPString_To_Ccsid((char*)field, width, HOST_CCSID);
}

/* `out` needs width + 1 bytes for the NUL. Trailing blanks are cut after the conversion, because a
   blank is 0x40 in CCSID 37 and would not match ' ' before it. */
static void textFromHost(char* out, const unsigned char* field, int width) {
    memcpy(out, field, (size_t)width);
    out[width] = '\0';
    WVCR_Convert_BPString_From_Ccsid(out, width, HOST_CCSID);
    for (int i = width - 1; i >= 0 && out[i] == ' '; --i) out[i] = '\0';
}

/* A slot to send: the fields converted to the host, the null map last. */
static void customerToSlot(const Customer* c, unsigned char* slot, unsigned increment) {
    /* Clears the whole increment, not just the 101 data bytes, so nothing of an earlier record
       stays behind the fields. */
    memset(slot, 0, increment);
    char digits[8];
    /* Number 7001 becomes "007001"; the six digits go into the slot without the NUL and are then
       converted in place. */
    snprintf(digits, sizeof digits, "%06d", c->number);
    memcpy(slot, digits, 6);
    WVCR_To_Zoned_Ebcdic((char*)slot, 6);
    textToHost(slot + 6, 30, c->name);
    textToHost(slot + 36, 20, c->city);
    /* Workstation packed: nine digits and the sign nibble 0xC. */
    char cents[10];
    /* Expects 0 to 999999999 cents, which fill exactly nine digits. 125050 gives "000125050",
       packed below as 00 01 25 05 0C. */
    snprintf(cents, sizeof cents, "%09ld", c->cents);
    for (int i = 0; i < 4; ++i) slot[56 + i] = (unsigned char)(((cents[2 * i] - '0') << 4) | (cents[2 * i + 1] - '0'));
    slot[60] = (unsigned char)(((cents[8] - '0') << 4) | 0x0C);
    WVCR_To_Packed_Ebcdic((char*)slot + 56, 5);
    /* A null address still fills its 40 bytes with blanks; the null map set below is what marks it
       as null. */
    textToHost(slot + 61, 40, c->emailNull ? "" : c->email);
    /* One flag per field in field order. CUSEMAIL, the last, is the one that can be null. */
    unsigned char nulls[FIELDS] = {0, 0, 0, 0, (unsigned char)c->emailNull};
    hlxSlotSetNulls(slot, increment, FIELDS, nulls);
}

/* The reverse of customerToSlot(). Number and balance are copied out before they are converted, so
   the slot in the input buffer stays as the host sent it. */
static Customer customerFromSlot(const unsigned char* slot) {
    Customer c;
    memset(&c, 0, sizeof c);
    char digits[7];
    memcpy(digits, slot, 6);
    digits[6] = '\0';
    WVCR_To_Zoned_Ascii(digits, 6);
    c.number = atoi(digits);
    textFromHost(c.name, slot + 6, 30);
    textFromHost(c.city, slot + 36, 20);
    unsigned char packed[5];
    memcpy(packed, slot + 56, 5);
    WVCR_To_Packed_Ascii((char*)packed, 5);
    long value = 0;
    /* Takes the high half of a byte for even i and the low half for odd i. It stops after nine
       digits, before the sign in the low half of byte 4: 00 01 25 05 0C gives 125050. */
    for (int i = 0; i < 9; ++i) value = value * 10 + ((packed[i / 2] >> (i % 2 ? 0 : 4)) & 0x0F);
    /* Sign nibble 0xD makes the amount negative; other signs leave it positive. */
    c.cents = (packed[4] & 0x0F) == 0x0D ? -value : value;
    /* Fields count from 0 here, so 4 is CUSEMAIL. When it is null, c.email keeps the empty string
       from the memset. */
    c.emailNull = hlxSlotIsNull(slot, RECORD_LENGTH, 4);
    if (!c.emailNull) textFromHost(c.email, slot + 61, 40);
    c.recordNumber = hlxSlotRecordNumber(slot, RECORD_LENGTH);
    return c;
}

static void printHeader(void) {
    printf("  %4s  %6s  %-22s %-13s %10s  %s\n", "rrn", "CUSNO", "CUSNAME", "CUSCITY", "CUSBAL", "CUSEMAIL");
}

static void printCustomer(const Customer* c) {
    printf("  %4u  %6d  %-22.22s %-13.13s %10.2f  %s\n", c->recordNumber, c->number, c->name, c->city,
           (double)c->cents / 100.0, c->emailNull ? "(null)" : c->email);
}

/* ---- Opening and reading ------------------------------------------------- */

typedef struct File {
    /* Raw storage for the control block, viewed as _UFCB_T through ufcbOf(). It lives inside File,
       so the File must outlive the open file. */
    unsigned char block[HLX_UFCB_SIZE];
    U2 length;
} File;

static _UFCB_T* ufcbOf(File* f) { return (_UFCB_T*)f->block; }

static int openCustomers(File* f, unsigned short options, unsigned short blocking, int keyed, unsigned char commit) {
    HlxOpenRequest request = {"CUSTF", "HLXDATA", NULL, "CUSTR", options, blocking, keyed, commit};
    /* The builder returns the length of the block it made, and the open needs that length along
       with the block. */
    f->length = hlxBuildUfcb(ufcbOf(f), sizeof f->block, &request);
    return WVCR_Open(ufcbOf(f), f->length, location);
}

/* The current input record: the slot at the descriptor with blocked input. */
static const unsigned char* inputRecord(File* f, unsigned index) {
    _UFCB_T* u = ufcbOf(f);
    /* This bit in the host's part of the block tells whether input points to a block descriptor or
       straight to the record. With a descriptor, index 2 lies 2 * recordLength after position;
       without one the index is ignored. */
    if (WVCR_UFCB_HOST(u)[HLX_UFCB_BLOCKING] & 0x20) {
        const WvcrBlockDescriptor* d = (const WvcrBlockDescriptor*)u->input;
        return d->position + index * d->recordLength;
    }
    return (const unsigned char*)u->input;
}

static int listCustomers(const char* title) {
    File f;
    printf("== %s\n", title);
    /* Asks for blocks of 20 records, without keys or commitment control. */
    int rc = openCustomers(&f, HLX_OPEN_READ_ONLY, 20, 0, HLX_COMMIT_NONE);
    if (rc != 0) return check("open for reading", rc);
    printHeader();
    unsigned char options[4];
    hlxOptions(options, HLX_POS_FIRST, HLX_LOCK_NONE, HLX_OP_GET);
    int blocks = 0, records = 0;
    /* A code of 0 with no records is the normal end of the file. A nonzero code also ends the
       loop, but is reported as a failed read further down. */
    while ((rc = WVCR_Get(ufcbOf(&f), options, NULL, 0)) == 0 && hlxRecordCount(ufcbOf(&f)) > 0) {
        ++blocks;
        for (unsigned i = 0; i < hlxRecordCount(ufcbOf(&f)); ++i, ++records) {
            Customer c = customerFromSlot(inputRecord(&f, i));
            printCustomer(&c);
        }
        /* After the first read the position changes from first to next; otherwise the loop would
           fetch the start of the file again. */
        hlxOptions(options, HLX_POS_NEXT, HLX_LOCK_NONE, HLX_OP_GET);
    }
    /* The host delivers the first record by itself, then blocks from there. */
    printf("  (%d records: the first by itself, then %d blocked read%s; end of file)\n", records,
           blocks > 0 ? blocks - 1 : 0, blocks == 2 ? "" : "s");
    if (rc != 0) check("read", rc);
    return check("close", WVCR_Close(ufcbOf(&f)));
}

/* Reads one customer and returns the code unreported, since one caller expects the read to fail.
   With an update lock the record found is the one that a following update or delete works on. */
static int readByKey(File* f, int number, unsigned char lock) {
    unsigned char options[4], key[6], list[64];
    char digits[8];
    /* The key must have the field's host form: 7003 becomes "007003" and then six zoned digits,
       just as customerToSlot() writes CUSNO. */
    snprintf(digits, sizeof digits, "%06d", number);
    memcpy(key, digits, 6);
    WVCR_To_Zoned_Ebcdic((char*)key, 6);
    hlxOptions(options, HLX_POS_KEY_EQUAL, lock, HLX_OP_GET_BY_KEY);
    size_t n = hlxControlKey(list, "CUSTR", key, sizeof key, 1);
    return WVCR_Getk(ufcbOf(f), options, list, (U2)n);
}

/* ---- The steps ----------------------------------------------------------- */

static void writeCustomers(void) {
    static const Customer added[] = {
        {7001, "Ada Lovelace", "London", 125050, "ada@example.org", 0, 0},
        {7002, "Grace Hopper", "Arlington", 98000, "grace@example.org", 0, 0},
        {7003, "Alan Turing", "Wilmslow", 4200, "", 1, 0},
        {7004, "Edsger Dijkstra", "Nuenen", 0, "ewd@example.org", 0, 0},
    };
    File f;
    printf("== Writing 4 customers with blocking (one block of up to 10)\n");
    if (check("open HLXDATA/CUSTF for output, blocking 10",
              openCustomers(&f, HLX_OPEN_WRITE_ONLY, 10, 0, HLX_COMMIT_NONE)) != 0)
        return;
    _UFCB_T* u = ufcbOf(&f);
    WvcrBlockDescriptor* block = (WvcrBlockDescriptor*)u->output;
    /* Fills the block in place: position moves on by one slot per record and count tells the put
       how many there are. The four records fit the blocking of 10 asked for at the open. */
    for (unsigned i = 0; i < sizeof added / sizeof added[0]; ++i) {
        customerToSlot(&added[i], block->position, block->recordLength);
        block->position += block->recordLength;
        ++block->count;
    }
    check("put the block of 4 records", WVCR_Put(u, NULL, 0));
    printf("  the host took %u records in one request\n", hlxRecordCount(u));
    check("close", WVCR_Close(u));
}

static void readDirectly(void) {
    File f;
    printf("== Reading by key and by record number\n");
    if (check("open keyed for input", openCustomers(&f, HLX_OPEN_READ_ONLY, 0, 1, HLX_COMMIT_NONE)) != 0) return;
    printHeader();
    if (readByKey(&f, 7003, HLX_LOCK_NONE) == 0) {
        Customer c = customerFromSlot(inputRecord(&f, 0));
        printCustomer(&c);
    } else {
        /* Reports a fixed code of 2 so that the miss counts as a failure; the code of the read
           itself is not kept. */
        check("read by key 7003", 2);
    }
    unsigned char options[4], list[32];
    /* The same open file also serves reads by record number: the options and the control list
       change, not the open. */
    hlxOptions(options, HLX_POS_RECORD_NUMBER, HLX_LOCK_NONE, HLX_OP_GET_DIRECT);
    size_t n = hlxControlRecordNumber(list, "CUSTR", 2);
    if (check("read record number 2", WVCR_Getd(ufcbOf(&f), options, list, (U2)n)) == 0) {
        Customer c = customerFromSlot(inputRecord(&f, 0));
        printCustomer(&c);
    }
    /* This read is meant to fail, so its code is printed without check() and does not add to the
       failures. */
    printf("  read by key 4711 (no such customer): rc %d (the host reported an error)\n", readByKey(&f, 4711, 0));
    check("close", WVCR_Close(ufcbOf(&f)));
}

static void updateAndDelete(void) {
    File f;
    printf("== Updating customer 7002 and deleting customer 7004\n");
    if (check("open keyed for update and delete", openCustomers(&f, HLX_OPEN_ALL, 0, 1, HLX_COMMIT_NONE)) != 0) return;
    _UFCB_T* u = ufcbOf(&f);
    unsigned char options[4];
    /* The update lock makes the record available for the change that follows; if the read fails,
       the update is skipped. */
    if (check("read 7002 for update", readByKey(&f, 7002, HLX_LOCK_UPDATE)) == 0) {
        Customer c = customerFromSlot(inputRecord(&f, 0));
        strcpy(c.city, "Washington");
        /* In cents: a balance of 98000 becomes 99500, that is 995.00. */
        c.cents += 1500;
        /* Writes the changed customer back over the input record, which is where the update takes
           it from. Without blocking, input points to the record itself and not to a descriptor. */
        customerToSlot(&c, (unsigned char*)u->input, hlxRecordIncrement(u));
        hlxOptions(options, HLX_POS_SAME, HLX_LOCK_UPDATE, HLX_OP_UPDATE);
        check("update 7002: city Washington, balance + 15.00", WVCR_Upd(u, options));
    }
    /* The delete names no key; it works on the record just read, so it runs only when that read
       succeeded. */
    if (check("read 7004 for update", readByKey(&f, 7004, HLX_LOCK_UPDATE)) == 0) check("delete 7004", WVCR_Del(u));
    check("close", WVCR_Close(u));
}

static void commitmentControl(const char* rstFile) {
    File f;
    printf("== Commitment control (definition of %s, lock level *CHG)\n", rstFile);
    /* Commitment control is started before the open that asks for it with HLX_COMMIT_DEFINITION,
       and nothing is opened when the start fails. */
    if (check("start commitment control", WVCR_Start_Commitment_Control(rstFile)) != 0) return;
    if (check("open for output under commitment control",
              openCustomers(&f, HLX_OPEN_WRITE_ONLY, 10, 0, HLX_COMMIT_DEFINITION)) != 0)
        return;
    _UFCB_T* u = ufcbOf(&f);
    WvcrBlockDescriptor* block = (WvcrBlockDescriptor*)u->output;
    Customer kept = {7101, "Committed Co", "Boston", 10000, "books@example.org", 0, 0};
    customerToSlot(&kept, block->position, block->recordLength);
    block->count = 1;
    check("write 7101 and commit", WVCR_Comit());
    Customer dropped = {7102, "Rolled Back Ltd", "Nowhere", 99900, "", 1, 0};
    customerToSlot(&dropped, block->position, block->recordLength);
    block->count = 1;
    check("write 7102", WVCR_Put(u, NULL, 0));
    check("roll back", WVCR_Rollback());
    check("close", WVCR_Close(u));
}

static void hostProgramAndCommands(const char* rstFile) {
    printf("== A host program and host commands\n");
    /* QGPL/ECHOPGM returns an input-output parameter with its bytes reversed. */
    char parameter[16] = "HALIX DEMO";
    const int length = (int)strlen(parameter);
    /* The program works on host bytes, so the text is converted before the call and back after it.
       CCSID 37 has one byte per character, so reversed bytes still give readable text, here "OMED
       XILAH". */
    WVCR_Convert_BPString_To_Ccsid(parameter, length, HOST_CCSID);
    U2 descriptor[5] = {(U2)length, 1, 0, (U2)length, WVCC_USAGE_INPUT_OUTPUT};
    int rc = WVCC_Run_Server_Pgm("QGPL/ECHOPGM", location, descriptor, parameter, NULL);
    WVCR_Convert_BPString_From_Ccsid(parameter, length, HOST_CCSID);
    /* The array has 16 bytes and the text 10, so there is room for the NUL. */
    parameter[length] = '\0';
    printf("  %-52s rc %d\n", "call QGPL/ECHOPGM with 'HALIX DEMO'", rc);
    printf("  %-52s '%s'\n", "it answered", parameter);
    if (rc != 0) ++failures;
    check("host command CRTLIB LIB(DEMOLIB) (remote-command server)",
          WVCC_Run_Host_Cmd(location, "CRTLIB LIB(DEMOLIB)", NULL));
    /* Removes the library that the command before it created, so a later run can create it again. */
    const char* command = "DLTLIB LIB(DEMOLIB)";
    check("host command DLTLIB LIB(DEMOLIB) (DDM)", WVCR_Ddm_Submit_Remote_Cmd(location, command, (int)strlen(command)));
    /* Expected to fail, so the code is printed but not counted; 18 is the length of the command
       text. */
    printf("  %-52s rc %d (the host reported an error)\n", "host command DLTLIB LIB(NOSUCH) (DDM)",
           WVCR_Ddm_Submit_Remote_Cmd(location, "DLTLIB LIB(NOSUCH)", 18));
    /* Start at 0 so that the line printed below has defined values even when a query fails. */
    U2 datastream = 0, job = 0;
    check("DDM datastream CCSID", WVCR_Get_Ddm_Datastream_Ccsid(rstFile, "CUST", &datastream));
    check("DDM job CCSID", WVCR_Get_Ddm_Job_Ccsid(rstFile, "CUST", &job));
    printf("  DDM datastream CCSID %u, DDM server job CCSID %u\n", datastream, job);
}

static int signOn(const char* rstFile) {
    char remoteName[64];
    if (WVCR_Get_Alias_Info(rstFile, "CUST", WvcrAliasFile, remoteName, sizeof remoteName, location,
                            sizeof location) != 0)
        return 1;
    /* The two variables fall back to their defaults independently of each other. The logon is set
       here, before the first open. */
    const char* user = getenv("HLX_DEMO_USER");
    const char* password = getenv("HLX_DEMO_PASSWORD");
    WVCC_Set_UserID_and_Password(location, user ? user : "HLXDEMO", password ? password : "DEMOPASS");
    return 0;
}

int demoMainJob(const char* rstFile) {
    failures = 0;
    if (signOn(rstFile) != 0) return 1;
    printf("== Record file access: HLXDATA/CUSTF on %s over DDM\n", location);
    /* The order matters: the direct reads, the update and the delete need customers 7002 to 7004,
       which writeCustomers() adds, and the last listing shows the result of the steps before it. */
    listCustomers("The customer file as the host keeps it");
    writeCustomers();
    listCustomers("Read back sequentially, blocked");
    readDirectly();
    updateAndDelete();
    commitmentControl(rstFile);
    listCustomers("The customer file now (7002 changed, 7004 deleted, 7101 committed, 7102 rolled back)");
    hostProgramAndCommands(rstFile);
    return failures;
}

/* Signs on and lists without changing a record, so it shows what an earlier run left in the file. */
int demoCheck(const char* rstFile) {
    failures = 0;
    if (signOn(rstFile) != 0) return 1;
    listCustomers("The customer file in the simulator's store, after a restart");
    return failures;
}
