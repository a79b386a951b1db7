#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <string>

namespace lirko {

// What kind of failure an error is, for the code that decides what to do about it (ask for a
// connection, offer the conflict's question); the message stays the system's own text.
enum class ErrorKind : std::uint8_t {
    Other,
    ConnectionLost, // the attachment is gone: the server stopped, the network failed
    Login,          // the user name or password was refused
    Conflict,       // another transaction changed the row first
    Lock,           // another transaction holds the row, or a deadlock
    Constraint,     // a key, a foreign key, a CHECK or NOT NULL refused the row
    Conversion,     // a value that its type or size cannot take
    Cancelled,      // stopped by the user
    File,           // a file that could not be read or written
};

// The database's own codes for a failure: the first ISC error code of its status, its SQLCODE
// and its SQLSTATE; zero and empty where the database gave none.
struct DatabaseCodes {
    std::int64_t iscCode = 0;
    int sqlCode = 0;
    QString sqlState = QString();
};

// The root of every error the system raises: a message and the class name the error boxes show.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;

    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }
    virtual const char* className() const noexcept { return "Exception"; }
    // Where the error was raised: the code address inside the raising module.
    const void* raiseAddress() const noexcept { return raiseAddress_; }
    // What the program did about the error on its way, told under the message in the error box;
    // the message itself stays as the system gives it.
    const QString& note() const noexcept { return note_; }
    void setNote(QString note) { note_ = std::move(note); }
    // The failure's kind: as the database told it, else what the error's class stands for.
    ErrorKind kind() const noexcept { return kind_ != ErrorKind::Other ? kind_ : defaultKind(); }
    void setKind(ErrorKind kind) { kind_ = kind; }
    const DatabaseCodes& codes() const noexcept { return codes_; }
    void setCodes(DatabaseCodes codes) { codes_ = std::move(codes); }

protected:
    virtual ErrorKind defaultKind() const noexcept { return ErrorKind::Other; }

private:
    QString message_;
    QString note_;
    ErrorKind kind_ = ErrorKind::Other;
    DatabaseCodes codes_;
    std::string utf8_;
    const void* raiseAddress_;
};

#define LIRKO_DECLARE_ERROR(Name, Base, Kind)                                                      \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        const char* className() const noexcept override { return #Name; }                          \
                                                                                                   \
    protected:                                                                                     \
        ErrorKind defaultKind() const noexcept override { return Kind; }                           \
    }

// The silent cancellation: the application object never shows it.
LIRKO_DECLARE_ERROR(EAbort, Exception, ErrorKind::Cancelled);
LIRKO_DECLARE_ERROR(EDatabaseError, Exception, ErrorKind::Other);
LIRKO_DECLARE_ERROR(EDBClient, EDatabaseError, ErrorKind::Other);
LIRKO_DECLARE_ERROR(EConvertError, Exception, ErrorKind::Conversion);
LIRKO_DECLARE_ERROR(EStreamError, Exception, ErrorKind::File);
LIRKO_DECLARE_ERROR(EFOpenError, EStreamError, ErrorKind::File);
LIRKO_DECLARE_ERROR(EFCreateError, EStreamError, ErrorKind::File);

#undef LIRKO_DECLARE_ERROR

// "%s: %s" — a message raised on behalf of a named component.
QString componentMessage(const QString& componentName, const QString& message);

// `Cannot create file "<path>". <reason>`: a file that could not be written, whatever writes it;
// without a reason, `Cannot create file "<path>".`.
[[noreturn]] void failCreate(const QString& path, const QString& reason);
[[noreturn]] void failCreate(const QString& path);

// `Cannot open file "<path>". <reason>`: a file that could not be read, whatever reads it;
// without a reason, `Cannot open file "<path>".`.
[[noreturn]] void failOpen(const QString& path, const QString& reason);
[[noreturn]] void failOpen(const QString& path);

// The user's cancel: the silent EAbort "Operation aborted".
[[noreturn]] void abortOperation();

// Qt-style %1 substitution for the system's fixed "%s" texts: each "%s" takes the next argument.
QString formatMessage(const char* format, const QString& arg);

} // namespace lirko
