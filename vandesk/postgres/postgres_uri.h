// Telling a server archive's URI from an archive directory, and the URI as any message may show
// it: with its secrets masked. Nothing here connects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether `archive` names a PostgreSQL server (postgresql:// or postgres://) rather than a
// directory.
bool IsPostgresUri(std::string_view archive);

// Whether `text` reads as a libpq key/value string ("dbname=desk password=..."): no URI, but
// holding '=' and white space. Such a text is neither a folder nor a server's URI.
bool LooksLikeKeyValueString(std::string_view text);

// The URI with every secret it carries replaced by "***": the password in the user part
// (postgresql://desk:***@host/db) and the value of every parameter libpq keeps secret
// (password, sslpassword, oauth_client_secret). A key/value string has the values of the same
// settings masked. Masking errs towards hiding: an '@' in an odd place hides more, never less.
// Any other text comes back unchanged.
std::string MaskPassword(std::string_view uri);

// The sign-in passwords of a URI that MaskPassword hides (the user part's and password=),
// percent-decoded, in the order they stand.
std::vector<std::string> UriPasswords(std::string_view uri);
