/*
 * Fills a wrapped HTTP request, sends it and passes the answer to the handler that was set. The
 * order is setUrl(), one setter for the method or body, one handler, then send(); onResponse()
 * runs the handler, gives the wrapped request back and marks this object done. After that
 * m_httpRequest is null, so reset() must run before a setter is called again.
 */
#include "net/Request.h"

#include "net/Answers.h"

#include "utils/Log.h"
#include "wrappers/WHttpClient.h"


namespace net {

Request::Request(wrappers::SharedConnection* connection, int32_t jsonHeaderList, int32_t formHeaderList)
    : m_connection(connection)
    , m_jsonHeaderList(jsonHeaderList)
    , m_formHeaderList(formHeaderList)
{
    reset();
}

Request::~Request()
{
    *m_alive = false;
    if (m_httpRequest)
        m_httpRequest->release();
}

void Request::reset()
{
    m_done = false;
    m_operation.clear();
    // Gives back a request that was never answered; after an answer the pointer is already null.
    if (m_httpRequest)
        m_httpRequest->release();
    m_httpRequest = new wrappers::WHttpRequest();
    m_httpRequest->type = wrappers::WHttpRequest::Type::None;
    m_httpRequest->headerListIndex = -1;
    m_httpRequest->sharedConnection = m_connection;
    m_rawHandler = nullptr;
    m_jsonHandler = nullptr;
    m_taggedJsonHandler = nullptr;
}

void Request::setUrl(const std::string& url)
{
    m_httpRequest->url = url;
}

void Request::setGet()
{
    m_httpRequest->type = wrappers::WHttpRequest::Type::Get;
    m_httpRequest->headerListIndex = -1;
}

void Request::setDelete()
{
    m_httpRequest->type = wrappers::WHttpRequest::Type::Delete;
    m_httpRequest->headerListIndex = -1;
}

void Request::setJsonBody(const std::string& json)
{
    m_httpRequest->type = wrappers::WHttpRequest::Type::Post;
    m_httpRequest->body.assign(json.begin(), json.end());
    m_httpRequest->headerListIndex = m_jsonHeaderList;
}

void Request::setForm(const std::string& fileField, const FormFields& fields)
{
    m_httpRequest->type = wrappers::WHttpRequest::Type::Form;
    m_httpRequest->headerListIndex = m_formHeaderList;
    m_httpRequest->formFileField = fileField;
    m_httpRequest->formFields = fields;
}

void Request::setFormFile(const std::string& fileField, const std::string& path, const FormFields& fields)
{
    setForm(fileField, fields);
    m_httpRequest->formFilePath = path;
}

void Request::setFormBuffer(const std::string& fileField, const uint8_t* bytes, size_t length, const FormFieldMap& fields)
{
    // The map has no fixed order, so the fields may go out in any order, unlike those of
    // setFormFile().
    setForm(fileField, FormFields(fields.begin(), fields.end()));
    m_httpRequest->formBuffer = bytes;
    m_httpRequest->formBufferSize = static_cast<int64_t>(length);
}

void Request::setFormCopy(const std::string& fileField, const uint8_t* bytes, size_t length, const FormFieldMap& fields)
{
    // The copy lives in the wrapped request's body, which a form does not send: it then lasts
    // exactly as long as the transfer that reads it, even if this request went first.
    m_httpRequest->body.assign(bytes, bytes + length);
    // The pointer is taken after the copy, since assign() may move the storage; a later
    // setJsonBody() could do so too.
    setFormBuffer(fileField, m_httpRequest->body.data(), length, fields);
}

void Request::setRawHandler(const std::string& tag, RawHandler handler)
{
    m_httpRequest->tag = tag;
    // onResponse() tries this handler first, then the plain JSON one, then the tagged one; only
    // one of them runs.
    m_rawHandler = std::move(handler);
}

void Request::setJsonHandler(const std::string& operation, JsonHandler handler)
{
    m_operation = operation;
    m_jsonHandler = std::move(handler);
}

void Request::setTaggedJsonHandler(const std::string& tag, const std::string& operation, TaggedJsonHandler handler)
{
    m_httpRequest->tag = tag;
    m_operation = operation;
    m_taggedJsonHandler = std::move(handler);
}

void Request::send()
{
    if (!m_httpRequest || m_done)
        return;
    // Held weakly, so the callback does not keep the flag alive once this object is gone; `this`
    // is used only after the flag has been checked.
    std::weak_ptr<bool> alive = m_alive;
    m_httpRequest->callback = [this, alive](wrappers::WHttpClient*, wrappers::WHttpResponse* response) {
        const std::shared_ptr<bool> still = alive.lock();
        if (still && *still)
            onResponse(response);
    };
    wrappers::WHttpClient::getInstance()->send(m_httpRequest);
}

void Request::onResponse(wrappers::WHttpResponse* response)
{
    // A transfer cut short after its status line is a failure: its body is not the answer.
    const bool complete = response->statusCode == 200 && response->succeeded;
    const std::string& tag = m_httpRequest->tag;
    // The status is passed on unchanged: a transfer cut short after a 200 reaches the raw handler
    // as status 200 with a null body, so a handler must test the body or value as well as the
    // status.
    if (m_rawHandler) {
        m_rawHandler(response->statusCode, tag, complete ? response->body.data() : nullptr,
            complete ? response->body.size() : 0, response->errorText);
    } else if (m_jsonHandler || m_taggedJsonHandler) {
        // This answer is local to the block, so a handler must not keep the value pointer after it
        // returns.
        ServiceAnswer answer;
        if (complete)
            parseServiceAnswer(response->body.data(), response->body.size(), m_operation, answer);
        const rapidjson::Value* value = answer.value;
        const int result = answer.result;
        if (m_jsonHandler)
            m_jsonHandler(response->statusCode, value, result, response->errorText);
        else
            m_taggedJsonHandler(response->statusCode, tag, value, result, response->errorText);
    }
    // The handler may have started other requests; this one returns to the pool only now.
    m_httpRequest->release();
    // Null keeps reset() and the destructor from releasing the request a second time.
    m_httpRequest = nullptr;
    m_operation.clear();
    m_rawHandler = nullptr;
    m_jsonHandler = nullptr;
    m_taggedJsonHandler = nullptr;
    // Set last: isDone() stays false while the handler runs, so code that waits for it does not
    // refill this object too early.
    m_done = true;
}

} // namespace net
