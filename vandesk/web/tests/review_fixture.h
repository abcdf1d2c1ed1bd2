// The people and missions the review desk's tests share: the sample missions in memory, each
// awaiting review with its verdict, and four accounts (a reviewer, an approver, one holding
// both roles, an admin) whose passwords the tests type.
#pragma once

#include <string>

#include "vandesk/web/memory_source.h"
#include "vandesk/web/tests/memory_review.h"

inline constexpr const char* REVIEWER = "rita";
inline constexpr const char* APPROVER = "alan";
inline constexpr const char* BOTH = "bea";
inline constexpr const char* ADMIN = "root";
inline constexpr const char* PASSWORD = "correct horse battery";
// A printed name and a reference that a careless page would turn into markup.
inline constexpr const char* HOSTILE_FULL_NAME = "Rita <b>Reviewer</b> & Co";
inline constexpr const char* HOSTILE_REFERENCE = "SHP-1 <script>alert(3)</script>";

// Fills both halves of the archive; false when a password could not be hashed.
bool FillReviewArchive(MemorySource& web, MemoryReview& review);
