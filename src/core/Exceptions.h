#pragma once

#include <QString>
#include <exception>
#include <string>

namespace lirko {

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

private:
    QString message_;
    QString note_;
    std::string utf8_;
    const void* raiseAddress_;
};

#define LIRKO_DECLARE_ERROR(Name, Base)                                                            \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        const char* className() const noexcept override { return #Name; }                          \
    }

// The silent cancellation: the application object never shows it.
LIRKO_DECLARE_ERROR(EAbort, Exception);
LIRKO_DECLARE_ERROR(EDatabaseError, Exception);
LIRKO_DECLARE_ERROR(EDBClient, EDatabaseError);
LIRKO_DECLARE_ERROR(EConvertError, Exception);
LIRKO_DECLARE_ERROR(EStreamError, Exception);
LIRKO_DECLARE_ERROR(EFOpenError, EStreamError);
LIRKO_DECLARE_ERROR(EFCreateError, EStreamError);

#undef LIRKO_DECLARE_ERROR

// "%s: %s" — a message raised on behalf of a named component.
QString componentMessage(const QString& componentName, const QString& message);

// `Cannot create file "<path>". <reason>`: a file that could not be written, whatever writes it;
// without a reason, `Cannot create file "<path>".`.
[[noreturn]] void failCreate(const QString& path, const QString& reason);
[[noreturn]] void failCreate(const QString& path);

// Qt-style %1 substitution for the system's fixed "%s" texts: each "%s" takes the next argument.
QString formatMessage(const char* format, const QString& arg);

} // namespace lirko
