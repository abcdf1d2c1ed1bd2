// The start-up banner that both tools print: version line, maker and year lines, the port and
// the two drivers' ID strings.
#pragma once

// Prints the banner. Ends the process with exit code 1 when the sub-driver's ID cannot be read
// (a length byte over 50). PortNumber and PortType must already hold the default port.
void PrintBanner(const char* versionLine);
