// Korvala's self-test under Windows or wine: over the sample folder (the one
// korvala_sample makes) it drives its own controls by their messages, as the
// user's clicks and keys would, and reads the results back from the
// controls; it prints "N passed, N failed".
#pragma once

namespace korvala {

class Win32Dialog;

// Runs the cases, closes the window (which saves) and checks the file.
// Returns the number of failed checks.
int runSelfTest(Win32Dialog& dialog, const char* folder);

}  // namespace korvala
