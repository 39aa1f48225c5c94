#pragma once

#include <QString>

// What a connection string comes to, decided on what libpq itself resolves of it: the
// string, then the service file's entry it names (PGSERVICE, PGSERVICEFILE,
// ~/.pg_service.conf, the system's pg_service.conf), then the environment (PGHOST,
// PGSSLMODE, PGPASSWORD, ...), as libpq reads each. A service file with an LDAP line
// is refused.
struct ConnectionFacts {
    QString effective; // the string libpq is given
    QString passwordFrom; // where its password comes from, to be told
    QString warning; // one line, when the settings allow a connection that does not verify
    // Why it was refused, where it was.
    // Directory: a service file that would have libpq ask an LDAP server.
    enum class Refusal { None, Unreadable, Password, WeakTls, Directory } refusal = Refusal::None;
};

// The connection string as the program uses it. A host on the network gets
// sslmode=verify-full where nothing says otherwise, or says verify-ca without naming the
// authority's root; an explicit weaker mode (disable, allow, prefer, require) for such a
// host is refused unless `weakTlsAllowed` (Database/AllowWeakTls in the settings). Time
// outs and keepalives are added. False with the reason when it cannot be parsed, holds a
// password (in the string, the service file or PGPASSWORD: passwords come from libpq's
// password file or a client certificate, never from the settings or the environment),
// or asks for a weak mode not allowed.
bool EffectiveConnection(
    const QString& conninfo, bool weakTlsAllowed, ConnectionFacts* facts, QString* why);
// The same where only the string matters (weak modes refused).
bool EffectiveConnection(const QString& conninfo, QString* effective, QString* why);
