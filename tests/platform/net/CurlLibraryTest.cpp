// libcurl is loaded by the program itself at its first exchange; one that cannot be had is a reason in
// words, never a crash or a silent success.
#include "platform/net/CurlLibrary.h"

#include <gtest/gtest.h>

#include <string>

TEST(CurlLibrary, TheSystemLibraryOpensWithEveryFunctionTheClientCalls) {
    std::string error;
    const std::unique_ptr<pf::CurlLibrary> lib = pf::CurlLibrary::open("libcurl.so.4", error);
    ASSERT_NE(lib, nullptr) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_STREQ(lib->easyStrerror(CURLE_OK), "No error");
    CURL* curl = lib->easyInit();
    ASSERT_NE(curl, nullptr);
    EXPECT_EQ(lib->easySetopt(curl, CURLOPT_URL, "http://127.0.0.1:9/"), CURLE_OK);
    curl_slist* headers = lib->slistAppend(nullptr, "Expect:");
    EXPECT_NE(headers, nullptr);
    lib->slistFreeAll(headers);
    lib->easyCleanup(curl);
    EXPECT_EQ(pf::CurlLibrary::get() != nullptr, pf::CurlLibrary::loadError().empty());
}

TEST(CurlLibrary, ALibraryThatIsNotThereOrNotCurlIsRefusedWithItsName) {
    struct Case {
        const char* soname;
        const char* says;
    };
    for (const Case c : {Case{"libbrimvex-no-such-library.so.4", "could not be loaded"},
                         Case{"libz.so.1", "has no curl_global_init"}}) {
        std::string error;
        EXPECT_EQ(pf::CurlLibrary::open(c.soname, error), nullptr) << c.soname;
        EXPECT_NE(error.find(c.soname), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}
