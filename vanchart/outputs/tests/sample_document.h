// The document facts the outputs' tests print with: made at 2026-12-23 05:26:40 in Berlin's
// winter time.
#pragma once

#include "vanchart/outputs/document_facts.h"

inline DocumentFacts SampleDocument() {
  DocumentFacts document{};
  document.madeBy = "vanchart 1.03";
  document.madeAtEpoch = 1798000000;
  document.madeAt = {{2026, 12, 23, 5, 26}, 40};
  document.utcOffsetSeconds = 3600;
  document.zoneAbbreviation = "CET";
  document.timeZone = "Europe/Berlin";
  return document;
}
