#include "support/StepHistory.h"

#include <QUndoStack>

StepHistory::StepHistory(QUndoStack& stack, std::function<std::optional<Snapshot>()> sheet)
    : FStack(stack), FSheet(std::move(sheet)) {
    FSteps.push_back({nullptr, FSheet()});
    for (int i = 0; i < FStack.index(); ++i) {
        FSteps.push_back({FStack.command(i), std::nullopt});
    }
    FConnection = QObject::connect(&FStack, &QUndoStack::indexChanged, [this](int index) { IndexChanged(index); });
}

StepHistory::~StepHistory() {
    QObject::disconnect(FConnection);
}

// A command the record does not know at that place is new: the stack deleted what could be redone and
// gained it. (It was made before the stack let go of those, so it cannot have one of their addresses.)
void StepHistory::IndexChanged(int index) {
    if (index == 0) {
        return;
    }
    const QUndoCommand* command = FStack.command(index - 1);
    const auto at = static_cast<std::size_t>(index);
    if (at < FSteps.size() && FSteps[at].Command == command) {
        return; // undone or redone to
    }
    FSteps.resize(at);
    FSteps.push_back({command, FSheet()});
}

const std::optional<StepHistory::Snapshot>& StepHistory::Expected() const {
    return FSteps[static_cast<std::size_t>(FStack.index())].Sheet;
}

void StepHistory::Learn() {
    std::optional<Snapshot>& known = FSteps[static_cast<std::size_t>(FStack.index())].Sheet;
    if (!known) {
        known = FSheet();
    }
}
