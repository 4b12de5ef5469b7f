#pragma once
// Failures of the dataset layer.
//
// DatabaseError carries the database's message, its native code and the failing SQL text.
// The SQL never carries a secret: drivers redact the password of SET ROLE before building one.
// Abort is silent: it only means "stop this operation" and is never shown to the user.

#include <stdexcept>
#include <string>

namespace db {

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(std::string message, int nativeCode = 0, std::string sql = {})
        : std::runtime_error(message), m_message(std::move(message)), m_nativeCode(nativeCode),
          m_sql(std::move(sql))
    {
    }
    const std::string& message() const { return m_message; }
    int nativeCode() const { return m_nativeCode; }
    const std::string& sql() const { return m_sql; }

private:
    std::string m_message;
    int m_nativeCode;
    std::string m_sql;
};

class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Throws Abort: stops the current operation without any message.
[[noreturn]] inline void abortOperation() { throw Abort(); }

// Replaces whatever follows IDENTIFIED BY (the password of "SET ROLE <role> IDENTIFIED BY
// <password>", however spaced or commented) with "***", so a statement can be shown or kept in
// an error. Any other text is returned unchanged.
std::string redactSecrets(const std::string& sql);

} // namespace db
