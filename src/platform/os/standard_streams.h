// Standard input, output and error as open streams, whose bytes reach their reader as the
// program wrote them.
#pragma once

namespace platform::os {

// Makes the standard streams usable before anything else is opened.
//
// On POSIX systems, reopens each of descriptors 0, 1 and 2 that is closed on /dev/null.  A
// program started with one of them closed would otherwise give that number to the first
// file or socket it opens, and what it writes to standard error (a failure report) would
// go into a picture file or the display's connection.
//
// On Windows, joins the console of the program that started this one for the streams it
// was not given, and writes standard output and error in binary mode, so that a report's
// line breaks are the same bytes as on every other system.
void openClosedStandardStreams();

// False when what is written to standard error is seen by nobody: on Windows, a program
// started from the desktop rather than from a console.
bool standardErrorReachesSomething();

}  // namespace platform::os
