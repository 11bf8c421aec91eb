// One request of the multiplayer client to its web service, reused from the client's pool once
// its answer has been handled. It wraps a `wrappers::WHttpRequest` on the client's shared
// connection and hands the answer, on the main thread, to one handler:
//   raw          (status, tag, body bytes or null, length, error text): the body only for status 200
//                of a complete transfer;
//   JSON         (status, value or null, result, error text): the body parsed when the status is
//                200; "result" of an object, else -1 (`kNoResult`);
//   tagged JSON  (status, tag, value or null, result, error text).
// The tag carries a value (a version, a path, a batch number) from the request to its handler.
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wrappers {
class WHttpRequest;
class WHttpResponse;
struct SharedConnection;
} // namespace wrappers

namespace net {

using RawHandler = std::function<void(int64_t status, const std::string& tag, const uint8_t* body, size_t length,
    const std::string& error)>;
using JsonHandler = std::function<void(int64_t status, const rapidjson::Value* value, int result, const std::string& error)>;
using TaggedJsonHandler = std::function<void(int64_t status, const std::string& tag, const rapidjson::Value* value,
    int result, const std::string& error)>;

using FormFields = std::vector<std::pair<std::string, std::string>>;
using FormFieldMap = std::unordered_map<std::string, std::string>;

class Request {
public:
    Request(wrappers::SharedConnection* connection, int32_t jsonHeaderList, int32_t formHeaderList);
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Ready to be filled again: a fresh wrapped request of no type, no handler.
    void reset();
    bool isDone() const { return m_done; }

    void setUrl(const std::string& url);
    void setGet();
    void setDelete();
    // A POST of `json` with the JSON header list.
    void setJsonBody(const std::string& json);
    // A multipart form: `fields` in order, then the file at `path` as the part `fileField`.
    void setFormFile(const std::string& fileField, const std::string& path, const FormFields& fields);
    // As above with the caller's bytes, which must stay alive until the answer, as the file part.
    void setFormBuffer(const std::string& fileField, const uint8_t* bytes, size_t length, const FormFieldMap& fields);
    // As above with a copy of the bytes, kept until the answer.
    void setFormCopy(const std::string& fileField, const uint8_t* bytes, size_t length, const FormFieldMap& fields);

    void setRawHandler(const std::string& tag, RawHandler handler);
    void setJsonHandler(const std::string& operation, JsonHandler handler);
    void setTaggedJsonHandler(const std::string& tag, const std::string& operation, TaggedJsonHandler handler);

    // Hands the request to the HTTP client; nothing when it was already answered.
    void send();

    const std::string& operation() const { return m_operation; }
    // The wrapped request (tests read what is about to be sent).
    const wrappers::WHttpRequest* httpRequest() const { return m_httpRequest; }

private:
    void onResponse(wrappers::WHttpResponse* response);
    void setForm(const std::string& fileField, const FormFields& fields);

    wrappers::SharedConnection* m_connection;
    int32_t m_jsonHeaderList;
    int32_t m_formHeaderList;
    bool m_done = false;
    wrappers::WHttpRequest* m_httpRequest = nullptr;
    std::string m_operation;
    RawHandler m_rawHandler;
    JsonHandler m_jsonHandler;
    TaggedJsonHandler m_taggedJsonHandler;
    // Set to false when the request goes, so that a late answer finds nothing to call.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace net
