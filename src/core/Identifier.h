#pragma once

#include <QString>
#include <QStringView>

namespace lirko {

// A name of the database's catalog (a table, a view, a column), held as the catalog stores it:
// an undelimited name in upper case, a delimited one as written. It becomes statement text only
// through its own quoting rules, so a doubled quote, a dot, a blank or a reserved word in it can
// never be read as another name.
class Identifier {
public:
    Identifier() = default;
    explicit Identifier(QString stored) : name_(std::move(stored)) {}

    // A name as a statement gives it, for a connection whose quote character is `quote`: between
    // quote characters it is taken as written, a doubled quote character standing for one;
    // otherwise as the database stores an undelimited name, in upper case. Without a quote
    // character (dialect 1) nothing is delimited.
    static Identifier fromSql(QStringView text, QStringView quote);
    // Whether the text is one delimited name: between quote characters, every quote character
    // inside doubled.
    static bool isOneDelimitedName(QStringView text, QStringView quote);

    const QString& name() const { return name_; }
    bool isEmpty() const { return name_.isEmpty(); }

    // Delimited always, as the statements of an apply name tables and columns: in the quote
    // character, one inside doubled, a dot part of the name. Bare without a quote character.
    QString quoted(QStringView quote) const;
    // Delimited only where the name would not read the same undelimited (lower case, blanks,
    // other characters, a leading digit, a reserved word), as a user would write it.
    QString sql(QStringView quote) const;
    // Whether the name reads the same undelimited.
    bool isPlain() const;

    friend bool operator==(const Identifier& a, const Identifier& b) { return a.name_ == b.name_; }

private:
    QString name_;
};

} // namespace lirko
