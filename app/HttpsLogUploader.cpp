/*
 * Makes one blocking transfer per call and reports the outcome through the completion, which runs
 * exactly once on every path, before post returns. The server's reply gathers in a local string
 * that becomes the completion's text.
 */
#include "HttpsLogUploader.h"

#include "wrappers/CurlFunctions.h"

#include <string>

namespace {

// libcurl may deliver a reply in several pieces, so each is appended; returning any other count
// would make it abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

} // namespace

void HttpsLogUploader::post(const std::string& url, const std::string& filePath, Completion completion)
{
    if (!replay::isAcceptableEndpoint(url)) {
        completion(false, "refused: not an https address");
        return;
    }
    if (wrappers::CurlFunctions::get() == nullptr) {
        completion(false, wrappers::curlMissing());
        return;
    }
    CURL* curl = wrappers::libcurl().curl_easy_init();
    if (!curl) {
        completion(false, "no HTTP client");
        return;
    }
    std::string body;
    curl_mime* form = wrappers::libcurl().curl_mime_init(curl);
    curl_mimepart* part = wrappers::libcurl().curl_mime_addpart(form);
    wrappers::libcurl().curl_mime_name(part, "File");
    wrappers::libcurl().curl_mime_filedata(part, filePath.c_str());
    wrappers::libcurl().curl_mime_type(part, "application/octet-stream");
    wrappers::libcurl().curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    wrappers::libcurl().curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    wrappers::libcurl().curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    wrappers::libcurl().curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    wrappers::libcurl().curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    wrappers::libcurl().curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Bounds the whole transfer to 60 seconds, and so how long the caller can be blocked.
    wrappers::libcurl().curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    wrappers::libcurl().curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    wrappers::libcurl().curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode result = wrappers::libcurl().curl_easy_perform(curl);
    long status = 0;
    wrappers::libcurl().curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle uses the form during the transfer, so it is freed only afterwards; the status is
    // read before the handle goes.
    wrappers::libcurl().curl_mime_free(form);
    wrappers::libcurl().curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        completion(false, wrappers::libcurl().curl_easy_strerror(result));
        return;
    }
    // An empty 404 reply is reported as "HTTP 404", while a reply with text is passed on
    // unchanged.
    if (status != 200 && body.empty())
        body = "HTTP " + std::to_string(status);
    completion(status == 200, body);
}
