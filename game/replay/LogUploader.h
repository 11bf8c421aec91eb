// Posts the compressed battle log to the after-action-report endpoint. The log only hands over the
// file; the transport checks the peer (HTTPS with certificate and host checks) and reports back.
#pragma once

#include <functional>
#include <string>

namespace replay {

class LogUploader {
public:
    // Called once per attempt with success and the details (the response body, or "HTTP <status>").
    using Completion = std::function<void(bool success, const std::string& details)>;

    virtual ~LogUploader() = default;
    virtual void post(const std::string& url, const std::string& filePath, Completion completion) = 0;
};

// The endpoint texts that may receive the log: https only, with a host. Anything else is refused.
bool isAcceptableEndpoint(const std::string& endpoint);

} // namespace replay
