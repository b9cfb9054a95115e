#include "app/WinMain.h"
#include "platform/Forms.h"

#include <cstdio>

const AnsiString MutexName = KALNOR_MUTEX_NAME;

#ifdef __SANITIZE_ADDRESS__
// The session bus library may still hold a message of Qt's accessibility bridge when the program ends:
// not the program's to free, so a sanitized build's leak check leaves it out.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char* argv[]) {
    TApplication application(argc, argv); // takes Qt's own options out of the arguments
    // One argument at most: the quotation file to open.
    if (argc > 2 || (argc == 2 && (argv[1][0] == '-' || argv[1][0] == '\0'))) {
        std::fputs("使い方: kalnor [見積ファイル.tsv]\n", stderr);
        return 2;
    }
    return WinMain(nullptr, nullptr, argc == 2 ? argv[1] : nullptr, 0);
}
