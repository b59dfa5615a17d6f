// Whether the program runs under Wine, which answers some calls otherwise
// than Windows, and the judging of a check by the mark in its row.
#pragma once

bool running_under_wine();

// One check of a table: it must hold. A row whose check Wine is known to
// fail carries what Wine does instead (wine_does, "loads it"), as Wine's
// own conformance tests mark one todo_wine: on Windows it must hold, under
// Wine it is expected not to, and holding there means Wine has changed and
// the mark must go. Prints one line: "ok: ", "FAILED: " or "todo_wine: "
// and what was checked. True when the test may pass.
bool judge_check(bool held, const char* what, const char* wine_does = nullptr);
