/*
 * Runs one thread that writes through TDraft::Write. FWaiting holds at most one string, so a Put
 * that comes before the thread takes it replaces the earlier bytes. Finish waits on FChanged until
 * nothing waits and nothing is being written.
 */
#include "app/DraftWriter.h"

#include "app/Draft.h"

TDraftWriter::TDraftWriter(TDraft& Draft, std::function<void(bool Written)> Written)
    : FDraft(Draft), FWritten(std::move(Written)), FThread([this] { Run(); }) {}

TDraftWriter::~TDraftWriter() {
    {
        const std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TDraftWriter::Put(std::string Bytes) {
    {
        const std::lock_guard lock(FMutex);
        FWaiting = std::move(Bytes);
    }
    FChanged.notify_all();
}

bool TDraftWriter::Finish() {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return !FWaiting && !FWriting; });
    return FLastWritten;
}

void TDraftWriter::Run() {
    std::unique_lock lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return FWaiting || FStopping; });
        // When stopping, waiting bytes are still written first; the loop returns only with
        // FWaiting empty.
        if (!FWaiting) {
            return;
        }
        const std::string bytes = std::move(*FWaiting);
        FWaiting.reset();
        FWriting = true;
        // The mutex is let go for the disk write, so a Put during it does not block.
        lock.unlock();
        const bool written = FDraft.Write(bytes);
        FWritten(written);
        lock.lock();
        FWriting = false;
        FLastWritten = written;
        FChanged.notify_all();
    }
}
