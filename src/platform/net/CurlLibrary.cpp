#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace pf {

namespace {

// The library's soname since 2006; the one Debian's libcurl4 ships.
constexpr const char* CURL_SONAME = "libcurl.so.4";

std::string g_loadError;

template <class Function>
bool find(void* handle, const char* soname, const char* name, Function& into, std::string& error) {
    into = reinterpret_cast<Function>(dlsym(handle, name));
    if (!into && error.empty()) error = std::string(soname) + " has no " + name;
    return into != nullptr;
}

} // namespace

std::unique_ptr<CurlLibrary> CurlLibrary::open(const char* soname, std::string& error) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string(soname) + " could not be loaded (" + (why ? why : "no reason given") + ")";
        return nullptr;
    }
    std::unique_ptr<CurlLibrary> lib(new CurlLibrary);
    CURLcode (*globalInit)(long) = nullptr;
    bool ok = find(handle, soname, "curl_global_init", globalInit, error);
    ok = find(handle, soname, "curl_easy_init", lib->easyInit, error) && ok;
    ok = find(handle, soname, "curl_easy_setopt", lib->easySetopt, error) && ok;
    ok = find(handle, soname, "curl_easy_perform", lib->easyPerform, error) && ok;
    ok = find(handle, soname, "curl_easy_getinfo", lib->easyGetinfo, error) && ok;
    ok = find(handle, soname, "curl_easy_cleanup", lib->easyCleanup, error) && ok;
    ok = find(handle, soname, "curl_easy_strerror", lib->easyStrerror, error) && ok;
    ok = find(handle, soname, "curl_slist_append", lib->slistAppend, error) && ok;
    ok = find(handle, soname, "curl_slist_free_all", lib->slistFreeAll, error) && ok;
    if (ok && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = std::string(soname) + " could not set itself up";
        ok = false;
    }
    // The handle stays open for the rest of the run either way: code of it may have run.
    return ok ? std::move(lib) : nullptr;
}

const CurlLibrary* CurlLibrary::get() {
    // Never destroyed: an exchange on a client's thread may still be running while statics go.
    static CurlLibrary* library = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { library = open(CURL_SONAME, g_loadError).release(); });
    return library;
}

const std::string& CurlLibrary::loadError() {
    return g_loadError;
}

} // namespace pf
