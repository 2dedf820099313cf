// SecurityManager's password encodings: the members forward to the codec.
#include <algorithm>
#include <cstring>

#include "logon/password_codec.h"
#include "hlx4wvc9_cpp.h"

namespace codec = hlx::logon;

std::string SecurityManager::RIRScramble(std::string clear) { return codec::rirScramble(clear); }

std::string SecurityManager::RIRDescramble(std::string scrambled) { return codec::rirDescramble(scrambled); }

// Both keys are the caller's here, whereas the password members take no key argument and leave its
// choice to the codec functions they call.
unsigned SecurityManager::encode(const unsigned char* keyA, const unsigned char* keyB, const unsigned char* in,
                                 unsigned char* out, unsigned length) {
    return codec::encodeBytes(keyA, keyB, in, out, length);
}

unsigned SecurityManager::decode(const unsigned char* keyA, const unsigned char* keyB, const unsigned char* in,
                                 unsigned char* out, unsigned length) {
    return codec::decodeBytes(keyA, keyB, in, out, length);
}

void SecurityManager::encodePassword(std::string clear, unsigned char* record) {
    codec::encodePassword(clear, record);
}

// Writes the password and its closing zero byte into the caller's buffer, whose size is not passed
// in. At the limit of 128 bytes the copy is 129 bytes long, so the buffer needs that much room.
void SecurityManager::decodePassword(const unsigned char* record, char* password) {
    std::string clear = codec::decodePassword(record);  // at most 128 bytes
    // The added 1 copies the terminating zero that c_str() supplies; an empty password thus writes
    // one zero byte.
    std::memcpy(password, clear.c_str(), clear.size() + 1);
    // Overwrites the local clear text after the copy; done any earlier, the caller would receive
    // zeros.
    std::fill(clear.begin(), clear.end(), '\0');
}

std::string SecurityManager::convertToStr(const unsigned char* bytes, std::size_t count) {
    return codec::convertToStr(bytes, count);
}

void SecurityManager::convertToHex(std::string digits, unsigned char* out, std::size_t count) {
    codec::convertToHex(digits, out, count);
}

int SecurityManager::convertToIntFromHex(std::string digit) { return codec::convertToIntFromHex(digit); }

std::string SecurityManager::NewScramble(std::string clear) { return codec::newScramble(clear); }

std::string SecurityManager::NewDescramble(std::string text) { return codec::newDescramble(text); }
