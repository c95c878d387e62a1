#pragma once

#include <QString>

// Passwords are stored as a salted, slow PBKDF2-HMAC-SHA256 digest in one
// self-describing text: "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and
// key in base64). A reader of the database or a backup cannot reverse it by
// table look-up, and the cost travels with each digest, so raising it later
// leaves older digests readable.
QString HashPassword(const QString& password);

enum class EPasswordCheck
{
    Wrong,
    Right,
    RightButOutdated, // right, but stored in an older form: store HashPassword anew
};

// Checks a password against a stored digest. Besides the form above, the
// unsalted upper-case MD5 of older databases is still accepted (reported as
// outdated, so that its first successful login replaces it).
EPasswordCheck CheckPassword(const QString& password, const QString& stored);

// Sets the iterations of new digests. Tests that create many users lower it;
// the program never does.
void SetPasswordHashIterationsForTesting(int iterations);
