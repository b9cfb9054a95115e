#pragma once

// Qt keeps what its own dialogs remember (QtProject.conf) in the user's configuration folder, written
// through whatever link stands there, whoever put it there.

// Has Qt keep that state in the folder open at Folder, one of the user's own, for as long as the program
// runs; nowhere when Folder is -1.
void KeepQtStateIn(int Folder);
