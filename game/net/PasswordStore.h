// The multiplayer password, kept in the desktop's secret service (the keychain) under the service
// name "VandrelMultiplayer" and the user name as the account. Nothing is kept here: each call goes
// to the store. Without a secret service (a headless run, CI) nothing is kept and the log-in
// screen asks again. The password is never written to the settings, a plain file or a log line.
#pragma once

#include "core/Forward.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace vdl::utils {

// Where passwords go: the secret service, or memory for tests.
class PasswordBackend {
public:
    virtual ~PasswordBackend() = default;
    // False when nothing could be kept.
    virtual bool store(const std::string& service, const std::string& account, const std::string& password) = 0;
    // The stored password, or "" when there is none.
    virtual std::string lookup(const std::string& service, const std::string& account) = 0;
};

// The desktop secret service through libsecret. When the session has no message bus, every
// call fails at once (nothing is started on the program's behalf).
std::unique_ptr<PasswordBackend> makeSecretServiceBackend();

// Passwords held in memory for the object's lifetime.
class MemoryPasswordBackend final : public PasswordBackend {
public:
    bool store(const std::string& service, const std::string& account, const std::string& password) override;
    std::string lookup(const std::string& service, const std::string& account) override;

private:
    std::unordered_map<std::string, std::string> m_passwords; // service + '\n' + account
};

class PasswordStore {
public:
    static constexpr const char* kServiceName = "VandrelMultiplayer";

    // Over the desktop secret service. The settings are never read for the password, nor written.
    explicit PasswordStore(core::Config& settings);
    PasswordStore(core::Config& settings, std::unique_ptr<PasswordBackend> backend);
    ~PasswordStore();
    PasswordStore(const PasswordStore&) = delete;
    PasswordStore& operator=(const PasswordStore&) = delete;

    void setPassword(const std::string& userName, const std::string& password);
    // "" when the store has none.
    std::string getPassword(const std::string& userName) const;
    // Keeps the passwords elsewhere from now on (a run whose composition is built for tests).
    void setBackend(std::unique_ptr<PasswordBackend> backend) { m_backend = std::move(backend); }

private:
    std::unique_ptr<PasswordBackend> m_backend;
};

} // namespace vdl::utils
