// Standard input, output and error that the process was started without are opened on
// /dev/null before anything else, so that no file vanchart opens takes their numbers and gets
// what was meant for them.
#pragma once

// False when a missing descriptor cannot be put in place (the process should end at once).
bool OpenMissingStandardDescriptors();
