/*
 * Uses libgammu as a reference SMS codec, converting between hex PDUs and plain number, text and
 * service-centre strings. Decoding turns the hex into bytes, lets gammu parse the frame and copies
 * its fields out as strings; any failure leaves `ok` false. Encoding fills a default message
 * through baseMessage and has gammu build its frame. assemble then copies the PDU's fields out of
 * that frame in order, using the layout's fixed offsets, and gives them back as hex. An encoding
 * failure gives an empty string.
 */
#include "gammu_pdu.h"

#include <gammu.h>

#include <cstring>
#include <vector>

namespace gammu_ref {

namespace {

// Each byte becomes two uppercase digits, high nibble first, so 0x3A gives "3A".
std::string toHex(const unsigned char* data, std::size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

void setUnicode(unsigned char* dest, const std::string& text) {
    EncodeUnicode(dest, text.c_str(), text.size());
}

// The message is uncompressed default coding, with no message class (-1) and no user data header;
// Length is the text's byte count.
GSM_SMSMessage baseMessage(const std::string& number, const std::string& text) {
    GSM_SMSMessage sms;
    GSM_SetDefaultSMSData(&sms);
    sms.Coding = SMS_Coding_Default_No_Compression;
    sms.Class = -1;
    sms.UDH.Type = UDH_NoUDH;
    setUnicode(sms.Number, number);
    setUnicode(sms.Text, text);
    sms.Length = static_cast<int>(text.size());
    return sms;
}

// Gammu's frame keeps each field at a fixed offset of its layout; a PDU is the fields in order.
std::string assemble(const unsigned char* frame, int length, const GSM_SMSMessageLayout& layout,
                     bool submit) {
    std::vector<unsigned char> pdu;
    const auto copy = [&](unsigned pos, unsigned n) { pdu.insert(pdu.end(), frame + pos, frame + pos + n); };
    // The service-centre field's first byte counts the octets after it, so a leading 07 copies 8
    // bytes.
    copy(layout.SMSCNumber, frame[layout.SMSCNumber] + 1u);
    copy(layout.firstbyte, 1);
    if (submit) copy(layout.TPMR, 1);
    // The address length byte counts digits, not octets: 11 digits fill (11+1)/2 = 6 octets, plus
    // the length and type bytes, for 8 in all.
    copy(layout.Number, (frame[layout.Number] + 1u) / 2u + 2u);
    copy(layout.TPPID, 1);
    copy(layout.TPDCS, 1);
    if (submit)
        copy(layout.TPVP, 1);
    else
        copy(layout.DateTime, 7);
    copy(layout.TPUDL, 1);
    // The user data runs from the Text offset to the frame's end, which gammu reported in
    // `length`.
    copy(layout.Text, static_cast<unsigned>(length - layout.Text));
    return toHex(pdu.data(), pdu.size());
}

} // namespace

Message decode(const std::string& hex) {
    Message m;
    // Two hex digits make one byte; the extra byte is slack.
    std::vector<unsigned char> bin(hex.size() / 2 + 1);
    if (!DecodeHexBin(bin.data(), reinterpret_cast<const unsigned char*>(hex.data()), hex.size())) return m;
    GSM_SMSMessage sms;
    GSM_SetDefaultSMSData(&sms);
    std::size_t pos = 0;
    if (GSM_DecodePDUFrame(GSM_GetGlobalDebug(), &sms, bin.data(), hex.size() / 2, &pos, TRUE) != ERR_NONE)
        return m;
    m.ok = true;
    m.submit = sms.PDU == SMS_Submit;
    m.number = DecodeUnicodeString(sms.Number);
    m.text = DecodeUnicodeString(sms.Text);
    m.smsc = DecodeUnicodeString(sms.SMSC.Number);
    return m;
}

std::string encodeDeliver(const std::string& smsc, const std::string& number, const std::string& text) {
    GSM_SMSMessage sms = baseMessage(number, text);
    sms.PDU = SMS_Deliver;
    setUnicode(sms.SMSC.Number, smsc);
    sms.DateTime.Year = 2012;
    sms.DateTime.Month = 3;
    sms.DateTime.Day = 9;
    sms.DateTime.Hour = 14;
    sms.DateTime.Minute = 5;
    sms.DateTime.Second = 0;
    sms.DateTime.Timezone = 0;
    // GSM_EncodeSMSFrame sets `length` to the frame's end, which assemble needs to find where the
    // text stops.
    unsigned char frame[1000];
    int length = 0;
    if (GSM_EncodeSMSFrame(GSM_GetGlobalDebug(), &sms, frame, PHONE_SMSDeliver, &length, TRUE) != ERR_NONE)
        return {};
    return assemble(frame, length, PHONE_SMSDeliver, false);
}

std::string encodeSubmit(const std::string& number, const std::string& text) {
    GSM_SMSMessage sms = baseMessage(number, text);
    sms.PDU = SMS_Submit;
    unsigned char frame[1000];
    int length = 0;
    if (GSM_EncodeSMSFrame(GSM_GetGlobalDebug(), &sms, frame, PHONE_SMSSubmit, &length, TRUE) != ERR_NONE)
        return {};
    return assemble(frame, length, PHONE_SMSSubmit, true);
}

} // namespace gammu_ref
