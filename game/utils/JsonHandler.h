// Base of every streaming JSON reader of game data and saved state.
//
// A handler reads one kind of JSON value. It receives the parse events of its part of the
// document, one virtual operation per event; each returns true to continue or false to stop the
// whole parse. When it meets a member whose value another handler understands, it pushes that
// handler (`pushHandler`), which receives the value's events and pops itself (`popHandler`) inside
// the event that ends the value. The defaults refuse their event with "Did not expect <Event> here.".
//
// Object member names arrive through `onString` like string values; a handler tells them apart by
// its own state. String characters are valid only during the call: copy what you keep.
#pragma once

#include <cstdint>
#include <string>

namespace vdl::utils {

class JsonHandler {
public:
    // The reader's callbacks, bound to `context`; installed by `NestedJsonReader` and valid only
    // while its read runs. Plain function pointers: a push and a pop happen per nested value.
    struct Callbacks {
        void* context = nullptr;
        void (*pushHandler)(void* context, JsonHandler* child) = nullptr;
        void (*popHandler)(void* context) = nullptr;
        void (*reportError)(void* context, const std::string& text) = nullptr;
    };

    virtual ~JsonHandler() = default;

    // ---- Parse events (true continues, false stops the parse) ----
    virtual bool onNull();
    virtual bool onBool(bool value);
    virtual bool onInt(int32_t value);
    virtual bool onUint(uint32_t value);
    virtual bool onInt64(int64_t value);
    virtual bool onUint64(uint64_t value);
    virtual bool onDouble(double value);
    // A string value or a member name; `copy` is always true (the characters live only during the call).
    virtual bool onString(const char* chars, uint32_t length, bool copy);
    virtual bool onStartObject();
    virtual bool onEndObject(uint32_t memberCount);
    virtual bool onStartArray();
    virtual bool onEndArray(uint32_t elementCount);

    // A handler this one pushed has ended; the reader ignores the result.
    virtual bool childFinished(JsonHandler* child) = 0;
    // What error messages call this handler.
    virtual std::string name() const = 0;
    // The parse failed while this handler was suspended under a child.
    virtual void abandon() {}

    // Installs the reader's callbacks (done by the reader and by `pushHandler`).
    void setCallbacks(const Callbacks* callbacks) { m_callbacks = callbacks; }

    // ---- Reader callbacks (only during a read) ----
    // Makes `child` the current handler; it inherits this handler's callbacks.
    void pushHandler(JsonHandler* child);
    // Ends the current handler and resumes the one that pushed it.
    void popHandler();
    // Records the reason for the false about to be returned.
    void reportError(const std::string& text);
    // How many reasons this handler has recorded: a caller can tell whether a refusal gave one.
    uint32_t reportCount() const { return m_reports; }

private:
    bool unexpected(const char* event);

    const Callbacks* m_callbacks = nullptr;
    uint32_t m_reports = 0;
};

} // namespace vdl::utils
