// Posts the compressed battle log as the multipart form field "File" over HTTPS: libcurl limited
// to the https protocol (redirects included), with the peer's certificate and host name checked.
#pragma once

#include "replay/LogUploader.h"

class HttpsLogUploader final : public replay::LogUploader {
public:
    void post(const std::string& url, const std::string& filePath, Completion completion) override;
};
