/*
 * Passes multiplayer passwords to a backend, either libsecret loaded at run time or a map in
 * memory. The libsecret backend first checks for a message bus and the library, and without them
 * answers as if no password existed. Its failures become a log line plus false or an empty string.
 * The libsecret calls are the synchronous ones, so they block the calling thread until the service
 * answers.
 */
#include "net/PasswordStore.h"

#include "utils/Log.h"

#include "platform/linux/library/SharedLibrary.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

namespace vdl::utils {

namespace password_store {

// A function must be listed here before it can be called through SecretFunctions::get().
#define VDL_SECRET_FUNCTIONS(X) \
    X(secret_password_store_sync) X(secret_password_lookup_sync) X(secret_password_free) X(g_error_free)
// libsecret (with GLib, which it brings), opened when a password is first stored or read.
AX_SHARED_LIBRARY(SecretFunctions, "libsecret-1.so.0", VDL_SECRET_FUNCTIONS);

// The schema name is matched on lookup along with the attributes, so changing it or an attribute
// name would leave saved passwords unfound. The null entry ends the attribute list.
const SecretSchema kSchema = {"org.vandrel.Password",
    SECRET_SCHEMA_NONE,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Whether the session has a message bus to reach; without one the library would try to launch a
// bus of its own through the X display.
bool hasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Receives any file system error instead of an exception; a path that cannot be examined then
    // counts as no bus.
    std::error_code ignored;
    return runtime != nullptr && runtime[0] != '\0' && std::filesystem::exists(std::string(runtime) + "/bus", ignored);
}

class SecretServiceBackend final : public PasswordBackend {
public:
    bool store(const std::string& service, const std::string& account, const std::string& password) override
    {
        if (!available())
            return false;
        GError* error = nullptr;
        // The label is only for display, for example "VandrelMultiplayer (u1)". Lookups go by the
        // service and account attributes.
        const std::string label = service + " (" + account + ")";
        // The attributes are passed as name and value pairs, and the final nullptr ends them.
        // Storing the same pair again replaces the earlier password.
        const gboolean ok = SecretFunctions::get()->secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, label.c_str(),
            password.c_str(), nullptr, &error, "service", service.c_str(), "account", account.c_str(), nullptr);
        return report(ok != FALSE, error, "store");
    }

    std::string lookup(const std::string& service, const std::string& account) override
    {
        if (!available())
            return std::string();
        GError* error = nullptr;
        gchar* found = SecretFunctions::get()->secret_password_lookup_sync(&kSchema, nullptr, &error, "service", service.c_str(), "account",
            account.c_str(), nullptr);
        // A password that was never stored is not an error: `error` and `found` are both null, and
        // nothing is logged.
        report(error == nullptr, error, "read");
        if (found == nullptr)
            return std::string();
        // Copied first, because secret_password_free() wipes the buffer as well as releasing it.
        std::string password(found);
        SecretFunctions::get()->secret_password_free(found);
        return password;
    }

private:
    bool available()
    {
        // The bus test comes first, so the library is not opened in a session without a bus.
        if (hasSessionBus() && SecretFunctions::get() == nullptr) {
            if (!m_toldMissing)
                logger_log(LOGGER_WARNING, "PasswordStore: no libsecret (%s); the password is not kept",
                    SecretFunctions::library().error().c_str());
            m_toldMissing = true;
            return false;
        }
        if (hasSessionBus())
            return true;
        if (!m_toldMissing)
            logger_log(LOGGER_INFO, "PasswordStore: no secret service in this session; the password is not kept");
        m_toldMissing = true;
        return false;
    }
    // The library's error text names the failure, never the secret.
    static bool report(bool ok, GError* error, const char* what)
    {
        // The error is freed here, so callers must not touch it after report().
        if (error != nullptr) {
            logger_log(LOGGER_WARNING, "PasswordStore: could not %s the password: %s", what, error->message);
            SecretFunctions::get()->g_error_free(error);
        }
        return ok;
    }

    // Shared by both reasons for being unavailable, so one backend logs at most one such line.
    bool m_toldMissing = false;
};

} // namespace password_store

std::unique_ptr<PasswordBackend> makeSecretServiceBackend()
{
    return std::make_unique<password_store::SecretServiceBackend>();
}

bool MemoryPasswordBackend::store(const std::string& service, const std::string& account, const std::string& password)
{
    // The newline keeps the two parts apart: "ab" with "c" and "a" with "bc" give different keys.
    // An existing entry is overwritten.
    m_passwords[service + '\n' + account] = password;
    return true;
}

std::string MemoryPasswordBackend::lookup(const std::string& service, const std::string& account)
{
    const auto found = m_passwords.find(service + '\n' + account);
    return found == m_passwords.end() ? std::string() : found->second;
}

PasswordStore::PasswordStore(core::Config& settings) : PasswordStore(settings, makeSecretServiceBackend()) {}

// The backend must not be null, as both password calls dereference it unchecked.
PasswordStore::PasswordStore(core::Config& /*settings*/, std::unique_ptr<PasswordBackend> backend)
    : m_backend(std::move(backend))
{
}

PasswordStore::~PasswordStore() = default;

void PasswordStore::setPassword(const std::string& userName, const std::string& password)
{
    m_backend->store(kServiceName, userName, password);
}

std::string PasswordStore::getPassword(const std::string& userName) const
{
    return m_backend->lookup(kServiceName, userName);
}

} // namespace vdl::utils
