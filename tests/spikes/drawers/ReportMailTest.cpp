/*
 * Checks the text of a report mail, from single bytes up to the whole body. The device text is
 * reduced to one byte per character, compressed as a zlib stream and written as hexadecimal
 * between square brackets. The tests walk that path backwards with their own hexadecimal reader
 * and zlib itself, so a matching mistake in the writer cannot hide.
 */
#include "spikes/drawers/ReportMail.h"

#include "DrawerTestSupport.h"
#include "spikes/drawers/MenuDrawer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// Reads the hexadecimal text back into bytes, independently of the code under test.
std::vector<std::uint8_t> unhex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    // The bound i + 1 leaves out a lone last digit, so substr always yields a full pair.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string inflate(const std::vector<std::uint8_t>& stream) {
    std::vector<Bytef> out(4096);
    // Goes in as the room in the buffer and comes back as the number of bytes written, which is
    // the length of the text returned.
    uLongf size = out.size();
    EXPECT_EQ(uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    return std::string(out.begin(), out.begin() + static_cast<long>(size));
}

TEST(ReportMail, fromArrayWritesTwoLowercaseDigitsPerByte) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool colons;
        std::string text;
    };
    // Colons stand only between bytes, so one byte gives "ab" and none gives an empty text. The
    // value 10 checks that the leading zero is kept.
    const std::vector<Case> cases = {
        {bytesOf("abc"), false, "616263"},
        {bytesOf("abc"), true, "61:62:63"},
        {{10}, false, "0a"},
        {{0, 255, 16}, true, "00:ff:10"},
        {{}, true, ""},
        {{0xAB}, true, "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuDrawer::fromArray(c.bytes, c.colons), c.text);
}

TEST(ReportMail, textsOutsideLatin1AreSubstitutedOneMarkPerCharacter) {
    struct Case {
        const char* name;
        std::string utf8;
        std::vector<std::uint8_t> bytes;
    };
    // A well-formed character outside the set gives one mark however many bytes it has: three for
    // the euro sign. Both bytes of the overlong form are bad by themselves and give two. The stray
    // byte's literal is split because the escape would otherwise take the following b as a
    // hexadecimal digit.
    const std::vector<Case> cases = {
        {"ascii", "pn x1", bytesOf("pn x1")},
        {"latin-1 letters", "caf\xC3\xA9 \xC3\xBF", {'c', 'a', 'f', 0xE9, ' ', 0xFF}},
        {"hangul", "\xED\x95\x9C!", {'?', '!'}},
        {"euro sign", "\xE2\x82\xAC", {'?'}},
        {"outside the basic plane", "\xF0\x9F\x98\x80", {'?'}},
        {"stray byte",
         "a\xFF"
         "b",
         {'a', '?', 'b'}},
        {"cut-off sequence", "a\xC3", {'a', '?'}},
        {"overlong slash", "\xC0\xAF", {'?', '?'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportMail::toLatin1(c.utf8), c.bytes);
    }
}

class ReportBody : public drawertest::DrawerWorld {};

TEST_F(ReportBody, theBodyCarriesTheDeviceTextAsAZlibStreamInHexadecimal) {
    const std::string text = ReportMail::deviceText("", std::nullopt);
    EXPECT_EQ(text, "pn ");
    const std::string body = ReportMail::body(text);
    const std::string head =
        "Please describe the problem so we can fix it.\n"
        "We\xE2\x80\x99ll need the following data, so please don\xE2\x80\x99t delete it.\n[";
    ASSERT_EQ(body.rfind(head, 0), 0u) << body;
    ASSERT_EQ(body.back(), ']');
    // Takes what lies between the opening and the closing bracket; the 1 is for the closing one.
    const std::string hex = body.substr(head.size(), body.size() - head.size() - 1);
    const std::vector<std::uint8_t> stream = unhex(hex);
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[0], 0x78); // deflate with a 32 KiB window: the zlib header, not raw deflate or gzip
    // A zlib header read as a big-endian number must be divisible by 31. For example 0x78 0x9C is
    // 30876, which is 996 times 31.
    EXPECT_EQ((stream[0] * 256 + stream[1]) % 31, 0);
    EXPECT_EQ(inflate(stream), "pn ");
}

TEST_F(ReportBody, aDeviceAddsItsThreeLinesAndNamesItsSystemInTheSubject) {
    ReportMail::Device d;
    d.brand = "Acme";
    d.device = "Box";
    d.manufacturer = "Acme Inc";
    d.model = "B1";
    d.name = "desk";
    d.yearClass = 2014;
    d.osName = "Debian GNU/Linux";
    d.osVersion = "12";
    d.screenWidth = 1080;
    d.screenHeight = 1920;
    EXPECT_EQ(ReportMail::deviceText("tok", d),
              "pn tok\ndevice Acme Box Acme Inc B1 desk 2014\nos Debian GNU/Linux 12\nscreen 1080x1920");
    EXPECT_EQ(ReportMail::subject(d), "Brimvex 1.0.7 Debian GNU/Linux 12");
    EXPECT_EQ(ReportMail::subject(std::nullopt), "Brimvex 1.0.7 " + ReportMail::runtimeOs());
    // A name outside the single-byte set reaches the mail as the substitute, and the stream stays whole.
    d.name = "\xEC\xA7\x91";
    const std::string body = ReportMail::body(ReportMail::deviceText("", d));
    const std::size_t open = body.rfind('[');
    // The 2 stands for the two brackets. The three bytes of the name come back as a single
    // question mark.
    EXPECT_EQ(inflate(unhex(body.substr(open + 1, body.size() - open - 2))),
              "pn \ndevice Acme Box Acme Inc B1 ? 2014\nos Debian GNU/Linux 12\nscreen 1080x1920");
}

} // namespace
