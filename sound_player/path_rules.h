// Which paths the player takes as given: a drive with its root ("C:\..."),
// or a network share ("\\server\..."). Every other path is taken relative
// to the folder of the process's program, never to the current folder,
// which file dialogs change.
#pragma once

bool is_fully_qualified(const char* path);
