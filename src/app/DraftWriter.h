#pragma once

// Writes a copy's drafts on a thread of its own, so that typing never waits for the disk: the newest
// bytes given replace any that still wait, one write at a time, and what was given last is written
// before the writer goes.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class TDraft;

class TDraftWriter {
public:
    // Written is told on the writer's thread how each write went.
    TDraftWriter(TDraft& Draft, std::function<void(bool Written)> Written);
    TDraftWriter(const TDraftWriter&) = delete;
    TDraftWriter& operator=(const TDraftWriter&) = delete;
    ~TDraftWriter();

    void Put(std::string Bytes);
    // Waits until everything put is written; true when the last write succeeded.
    bool Finish();

private:
    void Run();

    TDraft& FDraft;
    std::function<void(bool)> FWritten;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::optional<std::string> FWaiting;
    bool FWriting = false;
    bool FLastWritten = true;
    bool FStopping = false;
    std::thread FThread; // last, so that it starts once everything it uses is there
};
