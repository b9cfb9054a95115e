#include "app/WinMain.h"

#include "app/FR0010MN.h"
#include "platform/EndSignals.h"
#include "platform/Forms.h"
#include "platform/Mutex.h"
#include "platform/QtJapanese.h"
#include "tax/FR0020TX.h"

#include <cstdlib>

int WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
    HANDLE guard = nullptr;
    try {
        if (!MutexName.empty()) {
            // Another instance holds the name: end at once, quietly, leaving it alone.
            if (OpenMutexA(MUTEX_ALL_ACCESS, FALSE, MutexName.c_str())) {
                return 0;
            }
            guard = CreateMutexA(nullptr, TRUE, MutexName.c_str());
        }
        Application->Initialize();
        SpeakQtInJapanese();
        // Told to end, even while the start-up warning waits for an answer, the program ends at once.
        OnEndSignal(Application, [] {
            if (FrmFR0010MN) {
                FrmFR0010MN->EndBySignal();
                FrmFR0010MN->KeepPlacement();
            }
            std::_Exit(0);
        });
        Application->SetTitle("Kalnor");
        Application->CreateForm(FrmFR0010MN);
        Application->CreateForm(FrmFR0020TX);
        Application->CreateForm(FrmFR0020TXKeigen, ReducedRateSetting);
        // A file to open asks for no sheet from an earlier run: that one waits for a start without one.
        const bool opening = lpCmdLine && *lpCmdLine;
        if (opening) {
            FrmFR0010MN->StartWithQuotationFile(lpCmdLine);
        }
        FrmFR0010MN->StartDraft(!opening);
        FrmFR0010MN->RestorePlacement();
        Application->Run();
        FrmFR0010MN->KeepPlacement();
        FrmFR0010MN->EndDraft();
    } catch (const Exception& failure) {
        Application->ShowException(failure);
    }
    if (guard) {
        ReleaseMutex(guard);
    }
    return 0;
}
