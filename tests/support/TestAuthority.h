#pragma once

#include <QString>

// Certificate authorities for the tests of the server's verified encryption: the test server's own (its
// certificate signed by it for 127.0.0.1; scripts/pg-test-server prints its file as
// KZ4_TEST_PG_AUTHORITY) and others made for a test, which signed nothing of the server's.
namespace TestAuthority
{

// The test server's authority file; empty where the server has none.
QString serverAuthority();

// Writes the certificate of a new authority of the test's own to the file (PEM); false, with openssl's
// words in the log, where it could not be made.
bool makeOther(const QString& file);

} // namespace TestAuthority
