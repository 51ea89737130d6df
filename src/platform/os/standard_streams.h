// Standard input, output and error as open descriptors.
#pragma once

namespace platform::os {

// Reopens each of descriptors 0, 1 and 2 that is closed on /dev/null.  A program started
// with one of them closed would otherwise give that number to the first file or socket it
// opens, and what it writes to standard error (a failure report) would go into a picture
// file or the display's connection.
void openClosedStandardStreams();

}  // namespace platform::os
