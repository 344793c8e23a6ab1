#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The support mail: a short text describing the device, turned into single bytes, compressed in the zlib
// format and written into the body as hexadecimal, so a report carries what is needed to reproduce a fault.
class ReportMail {
  public:
    // Every character the single-byte character set has no place for becomes this one.
    static constexpr std::uint8_t SUBSTITUTE = '?';

    struct Device {
        std::string brand, device, manufacturer, model, name;
        int yearClass = 0;
        std::string osName, osVersion;
        int screenWidth = 0, screenHeight = 0;
    };

    // This machine's description; none when device information is not available.
    static std::optional<Device> describeDevice(int screenWidth, int screenHeight);
    // The platform's one-line description of its operating system, for when there is no device information.
    static std::string runtimeOs();

    // The lines "pn <token>" and, with a device, "device …", "os …", "screen WxH", joined by "\n".
    static std::string deviceText(const std::string& pushToken, const std::optional<Device>& device);
    // UTF-8 text as ISO-8859-1 bytes: U+0000 to U+00FF are kept, any other character and any byte that is
    // not part of a well-formed UTF-8 sequence become SUBSTITUTE, one per character or stray byte.
    static std::vector<std::uint8_t> toLatin1(std::string_view utf8);
    // RFC 1950 at the default level; empty if the compressor fails.
    static std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes);
    // Two lowercase hexadecimal digits per byte, with ":" between bytes when asked.
    static std::string fromArray(const std::vector<std::uint8_t>& bytes, bool colons = false);

    static std::string subject(const std::optional<Device>& device);
    static std::string body(const std::string& deviceText);
};
