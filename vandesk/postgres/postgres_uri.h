// Telling a server archive's URI from an archive directory, and the URI as any message may show
// it: with its password masked. Nothing here connects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether `archive` names a PostgreSQL server (postgresql:// or postgres://) rather than a
// directory.
bool IsPostgresUri(std::string_view archive);

// The URI with every password it carries replaced by "***": the one in the user part
// (postgresql://desk:***@host/db) and a password=… parameter. Masking errs towards hiding: an
// '@' in an odd place hides more, never less. Text that is no URI comes back unchanged.
std::string MaskPassword(std::string_view uri);

// The passwords that MaskPassword hides, percent-decoded, in the order they stand.
std::vector<std::string> UriPasswords(std::string_view uri);
