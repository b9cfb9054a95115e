#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QUndoCommand;
class QUndoStack;

// The test's own record of what the sheet was after each step of the program's undo stack: a snapshot is
// taken whenever the stack gains a step, so that undoing or redoing to a step can be held against what
// the sheet was when that step was made. Step 0 is the sheet when the record began.
class StepHistory {
public:
    using Snapshot = std::vector<std::string>;

    // Sheet gives the sheet now, or nothing while it cannot be told whole (a cell's editor open).
    StepHistory(QUndoStack& stack, std::function<std::optional<Snapshot>()> sheet);
    ~StepHistory();
    StepHistory(const StepHistory&) = delete;
    StepHistory& operator=(const StepHistory&) = delete;

    // The sheet as the step the stack now stands at left it; nothing where it could not be told then and
    // has not been seen since.
    const std::optional<Snapshot>& Expected() const;
    // Records what the sheet is now for the current step, where that was not known.
    void Learn();

private:
    struct Step {
        const QUndoCommand* Command; // the command that led to it; none for the start
        std::optional<Snapshot> Sheet;
    };

    void IndexChanged(int index);

    QUndoStack& FStack;
    std::function<std::optional<Snapshot>()> FSheet;
    std::vector<Step> FSteps;
    QMetaObject::Connection FConnection;
};
