/*
 * Composes the support mail without keeping any state between calls. The device description is
 * gathered first and flattened into lines of text, which the caller hands on to the body. There
 * the text is narrowed to one byte per character, deflated and spelled out in hexadecimal between
 * square brackets, below two texts from the resources. Reading a report means undoing those steps
 * in reverse order.
 */
#include "spikes/drawers/ReportMail.h"

#include "app/Constants.h"
#include "platform/services/DeviceInfo.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"

#include <zlib.h>

#include <fstream>

namespace {

constexpr unsigned LATIN1_END = 0x100;

std::string hostName() {
    // If the file cannot be opened, getline reads nothing and the name stays empty.
    std::ifstream in("/etc/hostname");
    std::string name;
    std::getline(in, name);
    return name;
}

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong forms of ASCII, so refusing them here spares two-byte
    // sequences a range check later.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

} // namespace

std::optional<ReportMail::Device> ReportMail::describeDevice(int screenWidth, int screenHeight) {
    const pf::DeviceInfo& info = pf::DeviceInfo::get();
    Device d;
    d.brand = info.brand();
    d.device = info.model();
    d.manufacturer = info.brand();
    d.model = info.model();
    d.name = hostName();
    d.yearClass = info.yearClass();
    d.osName = info.osRelease("NAME");
    d.osVersion = info.osRelease("VERSION_ID");
    // With an empty NAME the platform's one-line description stands in, while the version stays as
    // it was read.
    if (d.osName.empty()) d.osName = info.operatingSystem();
    d.screenWidth = screenWidth;
    d.screenHeight = screenHeight;
    return d;
}

std::string ReportMail::runtimeOs() {
    return pf::DeviceInfo::get().operatingSystem();
}

std::string ReportMail::deviceText(const std::string& pushToken, const std::optional<Device>& device) {
    std::string text = "pn " + pushToken;
    if (!device) return text;
    const Device& d = *device;
    text += "\ndevice " + d.brand + " " + d.device + " " + d.manufacturer + " " + d.model + " " + d.name +
            " " + std::to_string(d.yearClass);
    text += "\nos " + d.osName + " " + d.osVersion;
    text += "\nscreen " + std::to_string(d.screenWidth) + "x" + std::to_string(d.screenHeight);
    return text;
}

std::vector<std::uint8_t> ReportMail::toLatin1(std::string_view utf8) {
    std::vector<std::uint8_t> out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = sequenceLength(lead);
        // The length is tested before the loop, so a sequence cut off by the end of the text is
        // never read past it.
        bool wellFormed = length > 0 && i + length <= utf8.size();
        // The mask strips the length marker from the lead byte. For C3 A9 it is 1F and leaves 03;
        // the loop then makes C0 + 29 = E9, which fits one byte.
        unsigned codePoint = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (int k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong three- and four-byte forms and surrogates are not characters.
        if (wellFormed && length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)))
            wellFormed = false;
        if (wellFormed && length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF)) wellFormed = false;
        if (!wellFormed) {
            out.push_back(SUBSTITUTE);
            // Only the lead byte is given up and the rest is read afresh: E2 82 41 gives two
            // substitutes and then an A.
            ++i;
            continue;
        }
        out.push_back(codePoint < LATIN1_END ? static_cast<std::uint8_t>(codePoint) : SUBSTITUTE);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::vector<std::uint8_t> ReportMail::compress(const std::vector<std::uint8_t>& bytes) {
    // This is the worst case. compress2 takes size as the room available and overwrites it with
    // the length written, hence the resize below.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) !=
        Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::string ReportMail::fromArray(const std::vector<std::uint8_t>& bytes, bool colons) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (colons && i > 0) text += ':';
        text += DIGITS[bytes[i] >> 4];
        text += DIGITS[bytes[i] & 0x0F];
    }
    return text;
}

std::string ReportMail::subject(const std::optional<Device>& device) {
    const std::string os = device ? device->osName + " " + device->osVersion : runtimeOs();
    return Constants::NAME + " " + Constants::VERSION + " " + os;
}

std::string ReportMail::body(const std::string& deviceText) {
    // If compression fails the byte list is empty, and the brackets in the body hold nothing.
    const std::string hex = fromArray(compress(toLatin1(deviceText)));
    return Resources::getText(Messages::REPORT_TEXT) + "\n" + Resources::getText(Messages::REPORT_DATA) +
           "\n[" + hex + "]";
}
