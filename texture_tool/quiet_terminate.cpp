// The language run time ends a program with an exception nothing catches
// through its verbose terminate handler, which names the exception's type
// and so brings the demangler and stdio into the program (about a sixth of
// it). The tool catches every exception it can raise; should terminate be
// reached all the same, the program just ends, as the handler would after
// its message.

#include <cstdlib>

namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
