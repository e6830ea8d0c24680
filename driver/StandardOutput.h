// The process's standard output as a stream, made the first time it is asked for: a run that
// writes no form there sets up no stream (and no locale) at start.
#pragma once

#include <ostream>

namespace cf {

// Writes through C's stdout (so what else is printed there stays in order); flushing the
// stream flushes stdout, and a failed write sets the stream's badbit.
std::ostream& StandardOutputStream();

} // namespace cf
