#pragma once
#include <curl/curl.h>

#include <memory>
#include <string>

namespace pf {

// libcurl, loaded the first time an exchange is made rather than when the program starts: it brings some
// thirty libraries with it (TLS, Kerberos, LDAP, SSH …), whose mapping and relocation every launch would
// otherwise pay, and a game without a server never speaks to the network at all.
class CurlLibrary {
  public:
    // The loaded library with curl_global_init done, or null when it cannot be had (see loadError()).
    // Safe from any thread; loads once.
    static const CurlLibrary* get();
    // Why get() gave null, naming the library; empty while it has not failed.
    static const std::string& loadError();
    // A library of that soname, opened and set up; null with the reason in `error`. get() opens
    // libcurl.so.4 with it.
    static std::unique_ptr<CurlLibrary> open(const char* soname, std::string& error);

    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;

  private:
    CurlLibrary() = default;
};

} // namespace pf
