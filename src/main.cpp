#include "app/WinMain.h"
#include "platform/Forms.h"

#include <cstdio>

const AnsiString MutexName = KALNOR_MUTEX_NAME;

int main(int argc, char* argv[]) {
    TApplication application(argc, argv); // takes Qt's own options out of the arguments
    // One argument at most: the quotation file to open.
    if (argc > 2 || (argc == 2 && (argv[1][0] == '-' || argv[1][0] == '\0'))) {
        std::fputs("使い方: kalnor [見積ファイル.tsv]\n", stderr);
        return 2;
    }
    return WinMain(nullptr, nullptr, argc == 2 ? argv[1] : nullptr, 0);
}
