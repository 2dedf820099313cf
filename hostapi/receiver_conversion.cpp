/*
 * Rewrites host API receivers in place, field by field, from fixed layouts. Three of the
 * converters go through Receiver, which makes the two leading lengths native and then converts a
 * field only if the returned bytes hold all of it. Offsets and lengths found inside the data are
 * read back after their own conversion, so binary() has to come before value().
 * convertSystemValues has no such leading lengths and checks its offset table itself. A receiver
 * must be converted only once, because the result replaces the host bytes.
 */
#include "receiver_conversion.h"

#include <algorithm>
#include <cstring>

#include "api_call.h"
#include "hlx4wvc9.h"

namespace hlx::hapi {

namespace {

// A receiver with bytes returned and bytes available: fields are converted
// while the bytes the host returned cover them.
class Receiver {
public:
    // Below 8 bytes nothing is touched and covered_ stays 0, which turns the later calls into
    // no-ops. Otherwise the smaller of buffer and returned bytes counts: a length of 100 with 250
    // returned covers 100.
    Receiver(unsigned char* data, std::size_t length, std::uint16_t ccsid) : data_(data), ccsid_(ccsid) {
        if (length < 8) return;
        const std::int32_t returned = readHost32(data);
        writeNative32(data, returned);
        writeNative32(data + 4, readHost32(data + 4));
        covered_ = std::min(length, static_cast<std::size_t>(std::max<std::int32_t>(returned, 0)));
    }
    bool covers(std::size_t offset, std::size_t length) const {
        // Comparing with the remainder, instead of adding offset and length, cannot overflow for
        // large values read from the receiver.
        return offset <= covered_ && length <= covered_ - offset;
    }
    // All or nothing: a text that is only partly covered stays in the host CCSID.
    void text(std::size_t offset, std::size_t length) const {
        if (length > 0 && covers(offset, length))
            WVCR_Convert_BPString_From_Ccsid(reinterpret_cast<char*>(data_ + offset), static_cast<int>(length), ccsid_);
    }
    void binary(std::size_t offset) const {
        if (covers(offset, 4)) writeNative32(data_ + offset, readHost32(data_ + offset));
    }
    // A native integer converted before; 0 when not covered.
    std::int32_t value(std::size_t offset) const { return covers(offset, 4) ? readNative32(data_ + offset) : 0; }

private:
    unsigned char* data_;
    std::uint16_t ccsid_;
    std::size_t covered_ = 0;
};

struct Run {
    std::size_t offset, length;
};

}  // namespace

void convertObjectDescription(unsigned char* receiver, std::size_t length, const std::string& format,
                              std::uint16_t ccsid) {
    // Each longer format starts with the fields of the shorter one, so the conversion runs on
    // until the format ends: at 90 bytes, 180 bytes or 460 bytes.
    const Receiver r(receiver, length, ccsid);
    r.text(8, 40);
    r.text(52, 38);
    r.binary(48);
    if (format == "OBJD0100") return;
    r.text(90, 90);
    if (format == "OBJD0200") return;
    r.text(180, 64);
    r.text(252, 208);
    r.binary(244);
    r.binary(248);
    if (format == "OBJD0300") return;
    r.text(460, 8);
    r.text(480, 37);
    r.text(517, 10);
    for (std::size_t at : {468, 472, 476}) r.binary(at);
}

void convertJobInformation(unsigned char* receiver, std::size_t length, const std::string& format,
                           std::uint16_t ccsid) {
    if (format != "JOBI0700") return;
    const Receiver r(receiver, length, ccsid);
    r.text(8, 26);
    r.text(50, 12);
    std::int64_t libraries = 0;
    for (std::size_t at : {64, 68, 72, 76}) {
        r.binary(at);
        // Without all four counts the length of the name area is unknown, so the names are left
        // alone.
        if (!r.covers(at, 4)) return;
        libraries += std::max<std::int32_t>(r.value(at), 0);
    }
    // Each library takes 11 bytes from offset 80: counts of 15, 1, 1 and 25 give 42 * 11 = 462
    // bytes. Negative counts add nothing, and the cap keeps the length within the int the
    // conversion takes.
    const auto namesLength = static_cast<std::size_t>(std::min<std::int64_t>(libraries * 11, 0x7FFFFFFF));
    r.text(80, namesLength);
}

void convertUserInformation(unsigned char* receiver, std::size_t length, const std::string& format,
                            std::uint16_t ccsid) {
    if (format != "USRI0300") return;
    const Receiver r(receiver, length, ccsid);
    // Offset and length of each character field. Ranges here must not overlap the integers in
    // kBinaries, or bytes would be converted twice.
    static constexpr Run kTexts[] = {
        {8, 10},   {18, 13},  {36, 10},  {54, 1},   {72, 1},   {73, 10},  {83, 15},  {98, 10},  {108, 10},
        {118, 10}, {128, 10}, {138, 10}, {148, 20}, {168, 20}, {188, 10}, {198, 50}, {248, 10}, {258, 10},
        {268, 10}, {288, 1},  {289, 20}, {309, 15}, {324, 20}, {344, 10}, {360, 20}, {380, 10}, {390, 10},
        {400, 20}, {420, 10}, {430, 10}, {444, 36}, {480, 20}, {500, 10}, {510, 64}, {574, 10}, {608, 16},
        {632, 1},  {633, 1},  {634, 10}, {660, 1},  {661, 10}, {671, 1},  {684, 10}, {720, 1},  {721, 1},
        {812, 1},  {813, 1},  {832, 1},  {833, 13}};
    static constexpr std::size_t kBinaries[] = {32,  56,  68,  280, 284, 356, 440, 584, 588, 592, 596, 600,
                                                604, 624, 628, 644, 648, 652, 656, 672, 712, 824, 828};
    for (const Run& t : kTexts) r.text(t.offset, t.length);
    // Must run before the code below, which takes offsets and lengths from these integers with
    // value().
    for (std::size_t at : kBinaries) r.binary(at);

    // Supplemental group names.
    const auto groupsAt = static_cast<std::size_t>(std::max(r.value(584), 0));
    // Bounds the count before it is multiplied by the 10 bytes of a name; 3 groups convert 30
    // bytes. Offsets below 8 are refused because they would hit the two lengths already converted.
    const auto groups = static_cast<std::size_t>(std::clamp(r.value(588), 0, 10000));
    if (groupsAt >= 8) r.text(groupsAt, groups * 10);
    // Home directory and locale path structures: CCSID, country, language,
    // flags, name length, delimiter, then the path in the host CCSID.
    auto pathStructure = [&](std::size_t at, std::size_t structureLength) {
        // The fixed part takes 32 bytes and must be there in full before any field is converted.
        if (at < 8 || !r.covers(at, 32) || structureLength < 32) return;
        for (std::size_t field : {0, 12, 16}) r.binary(at + field);
        r.text(at + 4, 2);
        r.text(at + 6, 3);
        r.text(at + 20, 2);
        const auto nameLength = static_cast<std::size_t>(std::max(r.value(at + 16), 0));
        // The path cannot reach past its structure: a structure of 50 bytes leaves at most 18 for
        // it, whatever name length it states.
        r.text(at + 32, std::min(nameLength, structureLength - 32));
    };
    pathStructure(static_cast<std::size_t>(std::max(r.value(600), 0)), static_cast<std::size_t>(std::max(r.value(604), 0)));
    const auto localeAt = static_cast<std::size_t>(std::max(r.value(624), 0));
    const auto localeLength = static_cast<std::size_t>(std::max(r.value(628), 0));
    // A length of exactly 10 marks a plain name. It cannot be mistaken for a path structure, which
    // needs at least 32 bytes.
    if (localeLength == 10) {
        if (localeAt >= 8) r.text(localeAt, 10);
    } else {
        pathStructure(localeAt, localeLength);
    }
}

void convertSystemValues(unsigned char* receiver, std::size_t length, std::uint16_t ccsid) {
    if (length < 4) return;
    const std::int32_t count = readHost32(receiver);
    writeNative32(receiver, count);
    // Limits the count to the offsets that fit behind it: a receiver of 40 bytes has room for 9.
    const std::size_t entries = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), (length - 4) / 4);
    for (std::size_t i = 0; i < entries; ++i) {
        unsigned char* slot = receiver + 4 + 4 * i;
        const std::int32_t offset = readHost32(slot);
        writeNative32(slot, offset);
        // An entry whose 16 fixed bytes do not fit is skipped, with its offset already native.
        if (offset < 0 || static_cast<std::size_t>(offset) > length || length - static_cast<std::size_t>(offset) < 16)
            continue;
        unsigned char* entry = receiver + offset;
        char* text = reinterpret_cast<char*>(entry);
        // Has to come before the type at text[10] is compared, since C and B are workstation
        // characters.
        WVCR_Convert_BPString_From_Ccsid(text, 12, ccsid);
        const std::int32_t dataLength = readHost32(entry + 12);
        writeNative32(entry + 12, dataLength);
        const std::size_t room = length - static_cast<std::size_t>(offset) - 16;
        // Data that is empty or longer than the space left stays as the host sent it; only its
        // length has been converted.
        if (dataLength <= 0 || static_cast<std::size_t>(dataLength) > room) continue;
        if (text[10] == 'C')
            WVCR_Convert_BPString_From_Ccsid(text + 16, dataLength, ccsid);
        else if (text[10] == 'B' && dataLength >= 4)
            writeNative32(entry + 16, readHost32(entry + 16));
    }
}

}  // namespace hlx::hapi
