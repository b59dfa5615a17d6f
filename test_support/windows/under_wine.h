// Whether the program runs under Wine, which answers some calls otherwise
// than Windows: the tests of what only Windows shows skip there.
#pragma once

bool running_under_wine();
