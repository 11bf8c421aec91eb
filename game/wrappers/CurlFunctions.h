// The functions of libcurl the program uses, from the Debian package's library opened on first
// use: a run that sends nothing over the network never loads libcurl and the TLS, name and
// compression libraries it brings. Its users are compiled with CURL_DISABLE_TYPECHECK, since the
// library's option-checking macros would stand in for calls through this table.
#pragma once

#include <curl/curl.h>

#include "platform/linux/library/SharedLibrary.h"

#define VDL_CURL_FUNCTIONS(X)                                                                                 \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_setopt) X(curl_easy_perform) X(curl_easy_getinfo)        \
    X(curl_easy_cleanup) X(curl_easy_reset) X(curl_easy_strerror) X(curl_slist_append) X(curl_slist_free_all)  \
    X(curl_mime_init) X(curl_mime_addpart) X(curl_mime_name) X(curl_mime_data) X(curl_mime_filedata)           \
    X(curl_mime_filename) X(curl_mime_type) X(curl_mime_free) X(curl_url) X(curl_url_set) X(curl_url_get)      \
    X(curl_url_cleanup) X(curl_free)

namespace wrappers {

AX_SHARED_LIBRARY(CurlFunctions, "libcurl.so.4", VDL_CURL_FUNCTIONS);

// libcurl's functions, once CurlFunctions::get() has opened them (a handle exists only then).
inline const CurlFunctions& libcurl() { return *CurlFunctions::get(); }

// Why libcurl cannot be used, for a transfer's or a check's error text.
inline std::string curlMissing() { return "no libcurl (" + CurlFunctions::library().error() + ")"; }

} // namespace wrappers
